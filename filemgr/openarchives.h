#pragma once

#include <string>
#include <vector>

namespace kelmar {

// The open archive windows as the file operations see them: before a file or
// directory is deleted they ask about archives open from it and close those
// windows. The shell implements it and installs it at start-up.
class OpenArchives {
public:
    virtual ~OpenArchives() = default;
    // Paths of the open archive documents, ordinary ones first, then self-extracting ones.
    virtual std::vector<std::string> OpenArchivePaths() const = 0;
    // Closes the window of the archive document with that path.
    virtual void CloseArchive(const std::string& path) = 0;
};

// Not owned; null uninstalls. Without one no archive counts as open.
void SetOpenArchives(OpenArchives* archives);
OpenArchives* GetOpenArchives();

// The open archives that are the file at dosPath, and those anywhere below the directory at
// dosDirectory. Files are compared as the file system knows them (device and inode), so A.ZIP
// is not a.zip, and one file reached through a second mount or a linked folder is found.
std::vector<std::string> OpenArchivesAt(const std::string& dosPath);
std::vector<std::string> OpenArchivesBelow(const std::string& dosDirectory);

}  // namespace kelmar
