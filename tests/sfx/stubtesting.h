#pragma once
// Helpers of the stub's tests: scripted overwrite answers and a small archive of c:\src.

#include "sfx/sfxarchive.h"

#include "host/testing/tempdrives.h"

#include <deque>
#include <string>
#include <vector>

namespace kelmar::sfx::testing {

// Answers overwrite questions from a script; a question without an answer fails the test.
class ScriptedOverwrites {
public:
    std::deque<OverwriteAnswer> answers;
    std::vector<std::string> asked;

    OverwriteAnswer Next(const std::string& hostPath);
};

// c:\<name> written by the engine from c:\src\*.txt, names without paths, encrypted when a
// password is given; returns its host path.
std::string MakeTextZip(const host::testing::TempDrives& drives, const std::string& name,
                        const std::string& password = {});

}  // namespace kelmar::sfx::testing
