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

// The last component of a host path.
std::string_view LastComponent(std::string_view hostPath);

// stat, falling back to lstat for a dangling symbolic link.
bool StatFollowing(const std::string& hostPath, struct stat& st);

}  // namespace host
