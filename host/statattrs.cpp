#include "host/statattrs.h"

#include "host/dirsearch.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// writeDenied asks the file system whether the user may not write the entry.
template <typename WriteDenied>
uint16_t Attributes(const struct stat& st, std::string_view name, WriteDenied writeDenied)
{
    uint16_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrDirectory;
    else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        attributes |= kAttrArchive;
    else
        attributes |= kAttrSystem;
    if (!name.empty() && name.front() == '.') attributes |= kAttrHidden;
    // Read-only: the user cannot write it, or nobody may (so that root, who may write anything,
    // still sees write-protected files as such).
    const bool noWriteBits = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (!S_ISLNK(st.st_mode) && (noWriteBits || writeDenied())) attributes |= kAttrReadOnly;
    return attributes;
}

}  // namespace

uint16_t AttributesFromStat(const struct stat& st, std::string_view name, const std::string& hostPath)
{
    return Attributes(st, name, [&] { return ::access(hostPath.c_str(), W_OK) != 0; });
}

uint16_t AttributesFromStatAt(const struct stat& st, int dirFd, const char* name)
{
    return Attributes(st, name, [&] { return ::faccessat(dirFd, name, W_OK, 0) != 0; });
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

bool StatFollowingAt(int dirFd, const char* name, struct stat& st)
{
    return ::fstatat(dirFd, name, &st, 0) == 0 || ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace host
