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

// A file as the file system knows it: two paths name one file when device and inode agree (a
// second mount, a bind mount or a symbolic link on the way), whatever their spelling.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path names, symbolic links followed; nothing when it does not exist.
std::optional<FileIdentity> GetFileIdentity(std::string_view dosPath);
std::optional<FileIdentity> GetHostFileIdentity(const std::string& hostPath);

// Whether two DOS paths name one file. Paths that do not exist (yet) are one file when their
// directories are one directory and their last components are the same bytes.
bool SameFile(std::string_view dosPathA, std::string_view dosPathB);

// Whether a file or directory of that name exists.
bool PathExists(std::string_view dosPath);

// Creates one directory level; false when it exists already or cannot be made.
bool MakeDirectory(std::string_view dosPath);

}  // namespace host
