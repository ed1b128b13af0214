/*
 * Keeps a current directory and lets a user walk through the host's file system from it, by entry,
 * by path or by drive. Open and ChooseDrive both end in GoTo, which changes m_current only after
 * checking that the target is a directory, so a failed move leaves the position as it was.
 * Listings and drives are read afresh on each call.
 */
#include "sfx/directorybrowser.h"

#include "sfx/selfpath.h"

#include "host/drives.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace kelmar::sfx {

namespace {

// stat follows symbolic links, so a link to a directory counts as one.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/usr/lib" gives "/usr", and "/usr" gives "/", never an empty string.
std::string Parent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string Child(const std::string& dir, const std::string& name)
{
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool Covers(const std::string& dir, const std::string& path)
{
    if (dir == "/") return true;
    // The match must end at a path separator: "/mnt/c" covers "/mnt/c/docs" but not "/mnt/cd".
    return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

}  // namespace

DirectoryBrowser::DirectoryBrowser(const std::string& start) : m_current(AbsolutePath(start.empty() ? "." : start))
{
    while (m_current != "/" && !IsDirectory(m_current)) m_current = Parent(m_current);
}

std::vector<std::string> DirectoryBrowser::Entries() const
{
    std::vector<std::string> names;
    // If the directory cannot be opened the list holds at most "..", which still offers a way out.
    if (DIR* dir = ::opendir(m_current.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && IsDirectory(Child(m_current, name))) names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    // Added after sorting, so that it stays first.
    if (m_current != "/") names.insert(names.begin(), "..");
    return names;
}

bool DirectoryBrowser::Open(const std::string& entry)
{
    return GoTo(entry == ".." ? Parent(m_current) : Child(m_current, entry));
}

bool DirectoryBrowser::GoTo(const std::string& path)
{
    const std::string target = AbsolutePath(path);
    if (!IsDirectory(target)) return false;
    m_current = target;
    return true;
}

std::vector<DriveChoice> DirectoryBrowser::Drives() const
{
    std::vector<DriveChoice> choices;
    for (const host::Drive& drive : host::CurrentDrives()->Drives()) {
        const char lower = char(drive.letter - 'A' + 'a');
        choices.push_back({drive.letter, drive.hostDir, std::string(1, lower) + ": " + drive.hostDir});
    }
    return choices;
}

int DirectoryBrowser::CurrentDriveIndex() const
{
    const auto drives = Drives();
    int best = -1;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        if (!Covers(drives[i].hostDir, m_current)) continue;
        // The longest directory wins: with drives on "/" and "/mnt/c", the path "/mnt/c/docs"
        // belongs to the second. Equal lengths keep the earlier drive, and -1 means that none
        // covers the path.
        if (best < 0 || drives[i].hostDir.size() > drives[std::size_t(best)].hostDir.size()) best = int(i);
    }
    return best;
}

bool DirectoryBrowser::ChooseDrive(std::size_t index)
{
    const auto drives = Drives();
    return index < drives.size() && GoTo(drives[index].hostDir);
}

}  // namespace kelmar::sfx
