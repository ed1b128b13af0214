#include "host/filestat.h"

#include "host/drives.h"
#include "host/statattrs.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace host {

std::optional<FileStatus> GetHostFileStatus(const std::string& hostPath)
{
    struct stat st {};
    if (!StatFollowing(hostPath, st))
        return std::nullopt;
    const std::string_view name = LastComponent(hostPath);
    FileStatus status;
    status.isDirectory = S_ISDIR(st.st_mode);
    status.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    status.attributes = AttributesFromStat(st, name, hostPath);
    status.mtime = static_cast<int64_t>(st.st_mtime);
    return status;
}

std::optional<FileStatus> GetFileStatus(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    if (!hostPath)
        return std::nullopt;
    return GetHostFileStatus(*hostPath);
}

bool SetHostFileModTime(const std::string& hostPath, int64_t mtime)
{
    const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    return ::utimensat(AT_FDCWD, hostPath.c_str(), times, 0) == 0;
}

bool SetFileModTime(std::string_view dosPath, int64_t mtime)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    return hostPath && SetHostFileModTime(*hostPath, mtime);
}

bool PathExists(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    struct stat st {};
    return hostPath && ::lstat(hostPath->c_str(), &st) == 0;
}

bool MakeDirectory(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    return hostPath && ::mkdir(hostPath->c_str(), 0777) == 0;
}

}  // namespace host
