#pragma once
// The checks the Add command runs on the names chosen in its dialog before adding them: whether
// any passes the include and exclude lists, and which are already in the archive.

#include <string>
#include <vector>

namespace kelmar {

// True when no name (relative to directory) passes the add filter; then "No files to add!" has
// been shown.
bool NothingPassesAddFilter(const std::string& directory, const std::vector<std::string>& names);

// Drops the names whose entries are already in the archive (asking first when AddOverwrite is
// Prompt) and answers whether the add may go on. Dropped names are removed from names.
bool CheckExistingNames(const std::string& archivePath, const std::string& directory, std::vector<std::string>& names,
                        bool saveFullPath, bool noPaths, const std::string& verifyBase);

}  // namespace kelmar
