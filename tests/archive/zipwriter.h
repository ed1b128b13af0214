#pragma once
// Writes small stored (uncompressed) ZIP files with exactly the entry names given, so that tests
// can hold names no archiver of ours would write (backslashes, a file and a directory of one
// name).

#include <string>
#include <vector>

namespace kelmar::testing {

struct StoredEntry {
    std::string name;  // as stored; a trailing "/" makes a directory entry
    std::string data;
};

// Writes the archive to a host path; false when the file cannot be written.
bool WriteStoredZip(const std::string& hostPath, const std::vector<StoredEntry>& entries);

}  // namespace kelmar::testing
