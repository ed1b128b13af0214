#pragma once

#include "host/dirsearch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmar::diskwalk {

// The last component of a DOS path (after the last backslash).
std::string LastComponent(const std::string& path);

// Searches directory\*.* with the mask; std::nullopt when it cannot be read.
std::optional<std::vector<host::DirEntry>> Search(const std::string& directory, uint16_t mask);

// Read-only, directories and the hidden-and-system mask of ShowHiddenFiles.
uint16_t TreeMask();

// Whether the DOS path names a symbolic link (followed by no tree walk here).
bool IsSymlink(const std::string& dosPath);

// Whether a search entry is a directory that a tree walk descends into.
bool IsWalkableDirectory(const std::string& directory, const host::DirEntry& entry);

// The directory part of a host path ("/" for a file in the root, "." for a bare name).
std::string HostDirectoryOf(const std::string& hostPath);

// Whether the DOS path target names the directory tree or lies below it, by device
// and inode (links followed), also when its last levels do not exist yet.
bool IsSameOrInside(const std::string& target, const std::string& tree);

}  // namespace kelmar::diskwalk
