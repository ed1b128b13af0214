#pragma once

#include <cstdint>
#include <string>

namespace kelmar {

// Bytes in the directory tree at a DOS path (files of every level, hidden and
// system ones when ShowHiddenFiles is set). An empty drive root counts 1, so
// that it is not mistaken for "nothing to copy". -1 when the directory cannot
// be searched.
int64_t TreeSize(const std::string& directory);

}  // namespace kelmar
