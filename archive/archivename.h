#pragma once
// The check every new or renamed archive name goes through.

#include <string>

namespace kelmar {

// Lower-cases path, fileName and title, gives the name the ".ZIP" (or, wantExe, ".EXE")
// extension (asking before changing another one), and makes sure the directory exists (asking
// before creating it). directory receives the drive and directory of path without a trailing
// backslash (kept for a drive root). False when the user said No or the directory is unusable.
bool CheckArchiveName(std::string& path, std::string& fileName, std::string title, std::string extension,
                      std::string& directory, bool wantExe);

}  // namespace kelmar
