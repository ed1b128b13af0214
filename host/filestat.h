#pragma once
// File status, modification times and the few directory services built on them, on DOS paths
// resolved through the current drive table (the Host variants take host paths).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct FileStatus {
    uint64_t size = 0;
    uint16_t attributes = 0;  // DOS attribute bits, as dirsearch.h maps them
    int64_t mtime = 0;        // seconds since the epoch
    bool isDirectory = false;
};

std::optional<FileStatus> GetFileStatus(std::string_view dosPath);
std::optional<FileStatus> GetHostFileStatus(const std::string& hostPath);

// Sets the modification time (and the access time to the same value).
bool SetFileModTime(std::string_view dosPath, int64_t mtime);
bool SetHostFileModTime(const std::string& hostPath, int64_t mtime);

// Whether a file or directory of that name exists.
bool PathExists(std::string_view dosPath);

// Creates one directory level; false when it exists already or cannot be made.
bool MakeDirectory(std::string_view dosPath);

}  // namespace host
