#pragma once
// Free space of a drive.

#include <cstdint>
#include <string_view>

namespace host {

// Free bytes on the drive named by the path's first character ("a:\..." or just "a:"), or -1
// when the drive is unmapped or cannot be read. A drive with a simulated capacity has that
// capacity minus the bytes stored below its directory (never below 0); others report the host
// file system's space available to the user.
int64_t FreeSpace(std::string_view dosPath);

}  // namespace host
