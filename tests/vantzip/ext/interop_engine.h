#pragma once
// Short calls of DZIP and DUNZIP for the outside tests, recording what the engine says.

#include "vantzip/vantzip.h"

#include <string>
#include <vector>

namespace vantzip::exttest {

// What the message procedure was told during one engine call.
struct EngineMessage {
    int kind;
    int code;
    std::string text;
};
struct EngineCall {
    int result = -1;
    std::vector<EngineMessage> messages;
    std::string Describe() const;
};

// DZIP add (function 4, quiet) of the items with paths; encrypted when password is not empty.
EngineCall AddFiles(const std::string& dosArchive, const std::vector<std::string>& items, int level = 6,
                    bool recurse = true, const std::string& password = {});

struct Listing {
    EngineCall call;  // of the count; a failing next-entry call is appended as a message
    std::vector<ZIPENTRYINFO> entries;
};
// DUNZIP count, then one next-entry call per entry.
Listing ListArchive(const std::string& dosArchive);
// DUNZIP extract of every entry ("*.*", recursive, overwrite without asking); testOnly checks.
EngineCall ExtractArchive(const std::string& dosArchive, const std::string& dosDestination,
                          const std::string& password = {}, bool testOnly = false);
EngineCall TestArchive(const std::string& dosArchive, const std::string& password = {});

}  // namespace vantzip::exttest
