#pragma once
// Repair: a damaged archive rebuilt from its local headers into a new archive, the damaged one
// kept as it is, and the user told what was recovered and what was lost.

#include <cstddef>
#include <string>
#include <vector>

namespace kelmar {

// Repairs the archive at dosIn into dosOut (DOS paths) with the session's decryption password
// to check encrypted entries, and reports the outcome in one message box. False when nothing
// was written: the same file given twice, a path off the drives, or the engine failing.
bool RepairArchive(const std::string& dosIn, const std::string& dosOut);

// The name the new archive is offered: "name.zip" becomes "name-repaired.zip".
std::string RepairedArchiveName(const std::string& fileName);

// The report of a repair that wrote its archive: recovered count, then the lost and the
// unchecked entries, a line each.
std::string RepairReportText(const std::string& dosOut, std::size_t recovered, const std::vector<std::string>& lost,
                             const std::vector<std::string>& unchecked);

}  // namespace kelmar
