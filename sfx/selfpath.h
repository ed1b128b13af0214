#pragma once
// Where the running self-extractor is, and host paths made absolute.

#include <string>

namespace kelmar::sfx {

// The host path of this program's file: the target of /proc/self/exe. When that name cannot be
// opened any more (the file was renamed or deleted while running), /proc/self/exe itself, which
// still opens the file that runs.
std::string OwnProgramPath();

// Where the window proposes to extract: the directory holding this program, or the current
// directory when the program's file has no name any more.
std::string ProposedDestination();

// The path made absolute against the current directory and normalised.
std::string AbsolutePath(const std::string& path);

}  // namespace kelmar::sfx
