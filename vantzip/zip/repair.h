#pragma once
// Rebuilding a damaged archive from its local headers, as `zip -FF` does: the input is scanned
// for local headers, each entry's data is found (through its sizes, or its data descriptor when
// the sizes follow the data) and checked, and the intact entries are copied unchanged into a new
// archive with a new central directory. The damaged archive is only read.

#include "errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantzip::zip {

struct RepairReport {
    std::vector<std::string> recovered;  // names of the entries in the new archive
    std::vector<std::string> lost;       // entries found whose data is damaged or cut short
    std::vector<std::string> unchecked;  // encrypted entries kept without the password to check them
};

struct RepairOptions {
    std::optional<std::string> password;  // to check encrypted entries
};

// Writes the new archive to outPath (through a new file renamed into place when complete).
// outPath must differ from inPath. None when at least the scan and the writing worked.
ZipError repairArchive(const std::string& inPath, const std::string& outPath, const RepairOptions& options,
                       RepairReport& report);

}  // namespace vantzip::zip
