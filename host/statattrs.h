#pragma once
// DOS attribute bits of a host entry from its status (shared by directory search and file status).

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace host {

// st is the status with symbolic links followed (lstat's for a dangling link); name is the
// entry's last component.
uint16_t AttributesFromStat(const struct stat& st, std::string_view name, const std::string& hostPath);

// The same for the entry `name` of the open directory dirFd.
uint16_t AttributesFromStatAt(const struct stat& st, int dirFd, const char* name);

// The last component of a host path.
std::string_view LastComponent(std::string_view hostPath);

// stat, falling back to lstat for a dangling symbolic link.
bool StatFollowing(const std::string& hostPath, struct stat& st);
// The same for the entry `name` of the open directory dirFd (no path lookup from the root).
bool StatFollowingAt(int dirFd, const char* name, struct stat& st);

}  // namespace host
