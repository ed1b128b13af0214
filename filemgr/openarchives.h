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

}  // namespace kelmar
