/*
 * Helpers for walking directory trees given as DOS paths, which are turned into host paths where
 * the file system itself must be asked. Search and TreeMask choose what a walk sees, and
 * IsWalkableDirectory decides where it descends.
 */
#include "filemgr/diskwalk.h"

#include "host/drives.h"
#include "appcore/settings.h"

#include <sys/stat.h>

#include <filesystem>

namespace kelmar::diskwalk {

std::string LastComponent(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '\\') trimmed.pop_back();
    const size_t slash = trimmed.rfind('\\');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::optional<std::vector<host::DirEntry>> Search(const std::string& directory, uint16_t mask)
{
    return host::FindFiles(host::JoinDos(directory, "*.*"), mask);
}

uint16_t TreeMask()
{
    const uint16_t hidden = CurrentSettings().FileManager.ShowHiddenFiles ? kHiddenFileMask : 0;
    return host::kAttrReadOnly | host::kAttrDirectory | hidden;
}

bool IsSymlink(const std::string& dosPath)
{
    const std::optional<std::string> hostPath = host::DosToHost(dosPath);
    if (!hostPath) return false;
    std::error_code error;
    // Examines the link itself, not its target. With the error argument a missing path does not
    // throw and simply counts as no link.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(*hostPath, error));
}

bool IsWalkableDirectory(const std::string& directory, const host::DirEntry& entry)
{
    if ((entry.attributes & host::kAttrDirectory) == 0) return false;
    // A link to a directory may lead out of the tree or round in a circle.
    return !IsSymlink(host::JoinDos(directory, entry.name));
}

std::string HostDirectoryOf(const std::string& hostPath)
{
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool IsSameOrInside(const std::string& target, const std::string& tree)
{
    const std::optional<std::string> hostTarget = host::DosToHost(target);
    const std::optional<std::string> hostTree = host::DosToHost(tree);
    struct stat treeInfo {};
    if (!hostTarget || !hostTree || ::stat(hostTree->c_str(), &treeInfo) != 0) return false;
    std::string path = host::NormaliseHostPath(*hostTarget);
    for (;;) {
        struct stat info {};
        // Levels that do not exist yet fail stat and the climb goes on: for tree /a/b and target
        // /a/b/new/x, the match comes at the third step. Inode numbers are unique only within a
        // device, hence both are compared.
        if (::stat(path.c_str(), &info) == 0 && info.st_dev == treeInfo.st_dev && info.st_ino == treeInfo.st_ino)
            return true;
        // HostDirectoryOf returns these two unchanged, so without this exit the loop would never
        // end.
        if (path == "/" || path == ".") return false;
        path = HostDirectoryOf(path);
    }
}

}  // namespace kelmar::diskwalk
