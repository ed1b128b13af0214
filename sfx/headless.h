#pragma once
// The self-extractor without a window: list, test or extract, messages on the error stream,
// the overwrite question on the terminal.

#include "sfx/commandline.h"
#include "sfx/sfxarchive.h"

#include <iosfwd>

namespace kelmar::sfx {

struct Terminal {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool interactive = false;  // the input is a terminal that can answer questions
};

// Runs a List, Test or Extract command on the archive; returns the exit status.
int RunHeadless(const StubCommand& command, SfxArchive& archive, Terminal& terminal);

// What a program without a window does with its command line: runs the command on the archive
// appended to this program, or prints why the arguments were refused, or the usage (status 0
// when asked for, 2 otherwise).
int RunWithoutWindow(const ParsedCommandLine& parsed, const std::string& programName, Terminal& terminal);

}  // namespace kelmar::sfx
