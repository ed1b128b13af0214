#pragma once
// Whole-file reads and atomic whole-file writes on host paths.

#include <optional>
#include <string>
#include <string_view>

namespace host {

struct FileText {
    bool exists = false;   // false: there is no such file
    std::string contents;  // empty unless exists
};

// std::nullopt: the file exists (or may exist) but cannot be read.
std::optional<FileText> ReadWholeFile(const std::string& hostPath);

// Writes contents to a temporary file beside hostPath and renames it over hostPath, so that
// readers see the old or the new contents, never a mix. Creates missing parent directories.
// The file keeps the mode of the file it replaces (a new one gets 0666 less the umask). A
// symbolic link at hostPath is followed: its target is replaced. When the folder allows no new
// file but the file itself is writable, the file is overwritten in place instead.
bool WriteFileAtomically(const std::string& hostPath, std::string_view contents);

}  // namespace host
