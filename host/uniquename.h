#pragma once
// Unique names for temporary files and directories.

#include <string>
#include <string_view>

namespace host {

// A DOS path dosDir\prefix followed by characters chosen so that nothing of that name exists
// yet; empty when dosDir is unmapped or no such name could be found.
std::string UniqueName(std::string_view dosDir, std::string_view prefix);

// Creates a new directory dosDir\prefix... (mkdtemp, mode 0700) and returns its DOS path, or
// an empty string.
std::string MakeUniqueDirectory(std::string_view dosDir, std::string_view prefix);

}  // namespace host
