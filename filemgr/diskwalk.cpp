#include "filemgr/diskwalk.h"

#include "host/drives.h"
#include "appcore/settings.h"

#include <filesystem>

namespace kelmar::diskwalk {

std::string Join(const std::string& directory, const std::string& name)
{
    if (!directory.empty() && directory.back() == '\\')
        return directory + name;
    return directory + "\\" + name;
}

std::string LastComponent(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '\\')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('\\');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::optional<std::vector<host::DirEntry>> Search(const std::string& directory, uint16_t mask)
{
    return host::FindFiles(Join(directory, "*.*"), mask);
}

uint16_t TreeMask()
{
    const uint16_t hidden = CurrentSettings().FileManager.ShowHiddenFiles ? kHiddenFileMask : 0;
    return host::kAttrReadOnly | host::kAttrDirectory | hidden;
}

bool IsSymlink(const std::string& dosPath)
{
    const std::optional<std::string> hostPath = host::DosToHost(dosPath);
    if (!hostPath)
        return false;
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(*hostPath, error));
}

bool IsWalkableDirectory(const std::string& directory, const host::DirEntry& entry)
{
    if ((entry.attributes & host::kAttrDirectory) == 0)
        return false;
    // A link to a directory may lead out of the tree or round in a circle.
    return !IsSymlink(Join(directory, entry.name));
}

}  // namespace kelmar::diskwalk
