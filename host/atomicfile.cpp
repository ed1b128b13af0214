/*
 * Reads whole files and replaces whole files, reporting failure as std::nullopt or false.
 * WriteFileAtomically resolves a link, creates the parent folder, picks the mode, fills a
 * temporary file beside the target and renames it over the target. A failure on that path unlinks
 * the temporary file and leaves the old contents; the in-place fallback has no such guarantee.
 */
#include "host/atomicfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// write may take only part of the data, so the view shrinks by what was taken until nothing is
// left.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t NewFileMode()
{
    // umask can be read only by setting it, so the old value goes straight back. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a write should replace: the target of a symbolic link, else the path itself.
std::string ReplacedPath(const std::string& hostPath)
{
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        // A link that cannot be resolved, such as a dangling one, falls through to the path
        // itself.
        if (::realpath(hostPath.c_str(), resolved) != nullptr) return resolved;
    }
    return hostPath;
}

// Overwrites an existing file through its own descriptor: the new contents, then the length cut.
bool WriteInPlace(const std::string& target, std::string_view contents)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // The length is cut only after the new bytes are written; without the cut, a shorter text
    // would keep the old tail.
    const bool written =
        WriteAll(fd, contents) && ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

}  // namespace

std::optional<FileText> ReadWholeFile(const std::string& hostPath)
{
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileText{};
        return std::nullopt;
    }
    FileText result{true, {}};
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // A directory ends here: it opens for reading, but read fails.
            return std::nullopt;
        }
        if (got == 0) break;
        result.contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

bool WriteFileAtomically(const std::string& hostPath, std::string_view contents)
{
    const std::string target = ReplacedPath(hostPath);
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }

    mode_t mode = NewFileMode();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        // A folder we may not create files in, holding a file we may write: the portable case.
        const bool folderClosed = errno == EACCES || errno == EPERM;
        return folderClosed && ::access(target.c_str(), W_OK) == 0 && WriteInPlace(target, contents);
    }
    // mkstemp creates the file with mode 0600, so the final mode is set here. The data is synced
    // before rename gives it the target's name.
    const bool written = WriteAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace host
