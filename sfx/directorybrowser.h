#pragma once
// The Browse dialog's directory walk: the current directory, its subdirectories with ".." to go
// up, the drives of the drive table, and a typed path.

#include <string>
#include <vector>

namespace kelmar::sfx {

struct DriveChoice {
    char letter = 0;
    std::string hostDir;
    std::string label;  // "c: /"
};

class DirectoryBrowser {
public:
    // Starts at start, or at the nearest existing directory above it.
    explicit DirectoryBrowser(const std::string& start);

    const std::string& Current() const { return m_current; }
    // ".." (unless at "/") and then the subdirectories, sorted by name.
    std::vector<std::string> Entries() const;
    // Goes into a name of Entries(); false when it is not a directory any more.
    bool Open(const std::string& entry);
    // Goes to a typed directory; false (and nothing changes) when it is not one.
    bool GoTo(const std::string& path);

    std::vector<DriveChoice> Drives() const;
    // The drive whose directory holds the current one (the longest prefix); -1 when none.
    int CurrentDriveIndex() const;
    bool ChooseDrive(std::size_t index);

private:
    std::string m_current;
};

}  // namespace kelmar::sfx
