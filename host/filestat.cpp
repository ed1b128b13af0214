/*
 * Answers questions about files by turning DOS paths into host paths through the current drive
 * table and then asking the file system. A path on an unmapped drive fails like a missing file,
 * with an empty result or false. SameFile is the exception: it then compares the two texts. The
 * functions keep no state of their own, so each answer reflects the disk at the time of the call.
 */
#include "host/filestat.h"

#include "host/drives.h"
#include "host/statattrs.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace host {

std::optional<FileStatus> GetHostFileStatus(const std::string& hostPath)
{
    struct stat st {};
    if (!StatFollowing(hostPath, st)) return std::nullopt;
    const std::string_view name = LastComponent(hostPath);
    FileStatus status;
    status.isDirectory = S_ISDIR(st.st_mode);
    // Only regular files report a size; directories, devices and the like give 0.
    status.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    status.attributes = AttributesFromStat(st, name, hostPath);
    status.mtime = static_cast<int64_t>(st.st_mtime);
    return status;
}

std::optional<FileStatus> GetFileStatus(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    if (!hostPath) return std::nullopt;
    return GetHostFileStatus(*hostPath);
}

bool SetHostFileModTime(const std::string& hostPath, int64_t mtime)
{
    // The first element is the access time and the second the modification time, both on a whole
    // second. The flags value 0 makes utimensat follow symbolic links.
    const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    return ::utimensat(AT_FDCWD, hostPath.c_str(), times, 0) == 0;
}

bool SetFileModTime(std::string_view dosPath, int64_t mtime)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    return hostPath && SetHostFileModTime(*hostPath, mtime);
}

std::optional<FileIdentity> GetHostFileIdentity(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> GetFileIdentity(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    if (!hostPath) return std::nullopt;
    return GetHostFileIdentity(*hostPath);
}

namespace {

// name is a view into the path given to SplitLast, so that string must outlive this struct;
// directory is a copy.
struct SplitHostPath {
    std::string directory;
    std::string_view name;
};

SplitHostPath SplitLast(const std::string& hostPath)
{
    const std::string_view name = LastComponent(hostPath);
    // The directory keeps its trailing slash: "/x/y.txt" splits into "/x/" and "y.txt". A bare
    // name gets "." so that there is a directory to look up.
    const std::size_t directoryLength = hostPath.size() - name.size();
    return {directoryLength == 0 ? std::string(".") : hostPath.substr(0, directoryLength), name};
}

}  // namespace

bool SameFile(std::string_view dosPathA, std::string_view dosPathB)
{
    const std::optional<std::string> a = DosToHost(dosPathA);
    const std::optional<std::string> b = DosToHost(dosPathB);
    if (!a || !b) return dosPathA == dosPathB;
    const std::optional<FileIdentity> fileA = GetHostFileIdentity(*a);
    const std::optional<FileIdentity> fileB = GetHostFileIdentity(*b);
    // When just one of the files exists, the empty optional differs from the filled one and the
    // answer is false.
    if (fileA || fileB) return fileA == fileB;
    const SplitHostPath splitA = SplitLast(*a);
    const SplitHostPath splitB = SplitLast(*b);
    if (splitA.name != splitB.name) return false;
    const std::optional<FileIdentity> directoryA = GetHostFileIdentity(splitA.directory);
    const std::optional<FileIdentity> directoryB = GetHostFileIdentity(splitB.directory);
    // If the first directory does not exist either, only the spelling of the two directories is
    // left to compare.
    return directoryA ? directoryA == directoryB : splitA.directory == splitB.directory;
}

bool PathExists(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    struct stat st {};
    // lstat does not follow a final symbolic link, so a dangling link counts as existing here
    // although GetFileIdentity finds nothing for it.
    return hostPath && ::lstat(hostPath->c_str(), &st) == 0;
}

bool MakeDirectory(std::string_view dosPath)
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    return hostPath && ::mkdir(hostPath->c_str(), 0777) == 0;
}

}  // namespace host
