#pragma once

#include "host/dirsearch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmar::diskwalk {

// dir + "\" + name without doubling the backslash of a drive root.
std::string Join(const std::string& directory, const std::string& name);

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

}  // namespace kelmar::diskwalk
