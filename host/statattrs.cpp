#include "host/statattrs.h"

#include "host/dirsearch.h"

#include <unistd.h>

namespace host {

uint16_t AttributesFromStat(const struct stat& st, std::string_view name, const std::string& hostPath)
{
    uint16_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrDirectory;
    else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        attributes |= kAttrArchive;
    else
        attributes |= kAttrSystem;
    if (!name.empty() && name.front() == '.')
        attributes |= kAttrHidden;
    // Read-only: the user cannot write it, or nobody may (so that root, who may write anything,
    // still sees write-protected files as such).
    const bool noWriteBits = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (!S_ISLNK(st.st_mode) && (noWriteBits || ::access(hostPath.c_str(), W_OK) != 0))
        attributes |= kAttrReadOnly;
    return attributes;
}

std::string_view LastComponent(std::string_view hostPath)
{
    const std::size_t slash = hostPath.rfind('/');
    return slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
}

bool StatFollowing(const std::string& hostPath, struct stat& st)
{
    return ::stat(hostPath.c_str(), &st) == 0 || ::lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace host
