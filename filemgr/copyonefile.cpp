/*
 * Copies one file between DOS paths so that the destination appears complete or not at all.
 * CopyOneFile translates both paths, refuses sources that are not regular files and copies onto
 * themselves, then streams the contents into a TemporaryCopy that is renamed into place at the
 * end. Links to directories take a separate path and are recreated as links. Each failure shows
 * its message here, so callers need just the result.
 */
#include "filemgr/fileops.h"

#include "filemgr/diskwalk.h"

#include "host/drives.h"
#include "host/prompter.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>

namespace kelmar {
namespace {

constexpr size_t kCopyBufferSize = 61440;

// Owns one descriptor and closes it on destruction; a negative value stands for none. It cannot be
// copied, as two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Closes now; false when the close reported a write error.
    bool Close()
    {
        const int fd = m_fd;
        // Cleared before closing, so the destructor does not close the number again after it may
        // have been given to another file.
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A write may take fewer bytes than asked, so the rest is retried from where it stopped: 1000
// bytes with 600 written leaves 400. An interrupted call is repeated, while a result of 0 counts
// as failure and prevents an endless loop.
bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Repeats a read interrupted by a signal. Otherwise it returns what read gave: a count, 0 at the
// end of the file, or a negative value on error.
ssize_t ReadSome(int fd, char* data, size_t length)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, length);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Device and inode together identify a file, so two different paths to it are recognised; an inode
// number alone can recur on another device.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string HostNameOf(const std::string& hostPath)
{
    const size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// A new hidden file beside destination that the copy is written to; renamed over
// destination only once complete, so a failed copy never leaves a partial file there.
class TemporaryCopy {
public:
    // For /d/a.txt the template is /d/.a.txt.kc-XXXXXX, and mkstemp replaces the X's inside m_path
    // itself. The file lies in the destination's directory because rename cannot cross file
    // systems.
    explicit TemporaryCopy(const std::string& hostDestination)
        : m_path(diskwalk::HostDirectoryOf(hostDestination) + "/." + HostNameOf(hostDestination) + ".kc-XXXXXX"),
          m_fd(::mkstemp(m_path.data()))
    {
        if (m_fd.ok()) ::fcntl(m_fd.get(), F_SETFD, FD_CLOEXEC);
    }
    ~TemporaryCopy()
    {
        if (m_created && !m_renamed) ::unlink(m_path.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    bool ok() const { return m_fd.ok(); }
    int fd() const { return m_fd.get(); }
    // Gives the copy the source's mode bits and times, writes it out and puts it in place.
    bool Finish(const struct stat& source, const std::string& hostDestination)
    {
        // Access time first, then modification time, the order futimens expects. They are set
        // after the contents are written, since a later write would change the modification time
        // again.
        const timespec times[2] = {source.st_atim, source.st_mtim};
        // The mask 0777 keeps the permission bits and drops set-user-ID, set-group-ID and sticky.
        // The sync comes before the rename, so a write error shows while the old destination is
        // still intact.
        if (::fchmod(m_fd.get(), source.st_mode & 0777) != 0 || ::futimens(m_fd.get(), times) != 0 ||
            ::fsync(m_fd.get()) != 0)
            return false;
        if (!m_fd.Close()) return false;
        // Replaces an existing destination in one step. On failure m_renamed stays false and the
        // destructor removes the temporary file.
        m_renamed = ::rename(m_path.c_str(), hostDestination.c_str()) == 0;
        return m_renamed;
    }

private:
    std::string m_path;
    // Must stay declared after m_path, whose buffer mkstemp fills in, and before m_created, which
    // reads it: members are initialised in declaration order.
    FileDescriptor m_fd;
    // Remembered separately because Finish closes the descriptor, after which ok() is false
    // although the file may still have to be unlinked.
    bool m_created = m_fd.ok();
    bool m_renamed = false;
};

// The buffer must hold kCopyBufferSize bytes. An empty source succeeds at once with nothing
// written.
bool CopyContents(int in, int out, char* buffer)
{
    for (;;) {
        const ssize_t got = ReadSome(in, buffer, kCopyBufferSize);
        if (got == 0) return true;
        if (got < 0 || !WriteAll(out, buffer, static_cast<size_t>(got))) return false;
    }
}

// A link to a directory is copied as a link with the same target; the tree behind it is not.
bool CopyDirectoryLink(const std::string& hostSource, const std::string& hostDestination)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(hostSource.c_str(), target.data(), target.size());
    // readlink cuts a long target short without an error, so a result that fills the buffer may be
    // incomplete and is refused.
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return false;
    // readlink writes no terminator; the returned length is what ends the string.
    target.resize(static_cast<size_t>(length));
    ::unlink(hostDestination.c_str());
    return ::symlink(target.c_str(), hostDestination.c_str()) == 0;
}

// lstat looks at the link itself and stat at what it leads to. A dangling link or a link to a file
// gives false, and CopyOneFile then goes on to open it, following the link.
bool IsDirectoryLink(const std::string& hostPath)
{
    struct stat link {};
    struct stat target {};
    return ::lstat(hostPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(hostPath.c_str(), &target) == 0 &&
           S_ISDIR(target.st_mode);
}

}  // namespace

bool CopyOneFile(const std::string& source, const std::string& destination)
{
    // The nothrow form gives null instead of throwing, which lets a lack of memory end in a
    // message.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferSize]);
    if (!buffer) {
        host::StopBox(NumberedMessage(kMsgNoMemoryForCopy));
        return false;
    }
    const std::optional<std::string> hostSource = host::DosToHost(source);
    const std::optional<std::string> hostDestination = host::DosToHost(destination);
    if (hostSource && hostDestination && IsDirectoryLink(*hostSource)) {
        if (CopyDirectoryLink(*hostSource, *hostDestination)) return true;
        host::StopBox(NumberedMessage(kMsgUnableToCreate, destination));
        return false;
    }
    // Non-blocking: opening a FIFO must not wait for a writer; only regular files are read.
    FileDescriptor in(hostSource ? ::open(hostSource->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1);
    struct stat sourceInfo {};
    if (!in.ok() || ::fstat(in.get(), &sourceInfo) != 0) {
        host::StopBox(NumberedMessage(kMsgUnableToOpen, source));
        return false;
    }
    // Checked on the open descriptor, so it holds for the very file that is read, even if the path
    // has since come to name another.
    if (!S_ISREG(sourceInfo.st_mode)) {
        host::StopBox(NumberedMessage(kMsgNotRegularFile, source));
        return false;
    }
    struct stat destinationInfo {};
    // stat follows links, so a destination that is a hard or symbolic link to the source is caught
    // too. A destination that does not exist yet fails the stat and passes.
    if (hostDestination && ::stat(hostDestination->c_str(), &destinationInfo) == 0 &&
        SameFile(sourceInfo, destinationInfo)) {
        host::StopBox(NumberedMessage(kMsgCopyOntoItself, source));
        return false;
    }
    std::optional<TemporaryCopy> out;
    if (hostDestination) out.emplace(*hostDestination);
    if (!out || !out->ok()) {
        host::StopBox(NumberedMessage(kMsgUnableToCreate, destination));
        return false;
    }
    // Finish runs only after the whole contents are written. On failure of either, leaving the
    // function destroys out, which removes the temporary file.
    if (!CopyContents(in.get(), out->fd(), buffer.get()) || !out->Finish(sourceInfo, *hostDestination)) {
        host::StopBox("Error copying file " + source + " to " + destination);
        return false;
    }
    return true;
}

}  // namespace kelmar
