/*
 * Replaces an archive by writing a locked temporary file and renaming it over the old one. begin()
 * clears leftovers of dead processes, creates the file and wraps it in an output; the caller
 * writes to that, and commit() finishes it and moves it into place. If the rename crosses file
 * systems, the data is first copied to a second temporary file beside the archive. The destructor
 * removes the temporary file unless the commit succeeded.
 */
#include "archivechange.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantzip::zip {

namespace {

// "a.zip" gives ".", "/a.zip" gives "/" and "/x/a.zip" gives "/x", so the result can always be
// opened as a directory.
std::string directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// createTempFile() writes this marker and ownerOfTempName() searches for it; the two must agree,
// or leftovers are no longer recognised.
constexpr const char* kTempMarker = ".vz-";

// Creates a new, empty, private file ".BASE.vz-PID-XXXXXX" in dir and locks it for as long as
// it is open, so that a cleanup can tell a live change's file from one a killed change left.
int createTempFile(const std::string& dir, const std::string& base, std::string& path)
{
    std::string pattern = dir + "/." + base + kTempMarker + std::to_string(::getpid()) + "-XXXXXX";
    // mkostemp() replaces the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return fd;
    ::flock(fd, LOCK_EX | LOCK_NB);
    path.assign(buf.data());
    return fd;
}

// The process id in a temporary file's name ".BASE.vz-PID-XXXXXX", or 0 when it has no such form.
pid_t ownerOfTempName(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.') return 0;
    auto marker = name.rfind(kTempMarker);
    // A position below 2 would leave no archive name between the leading dot and the marker.
    if (marker == std::string::npos || marker < 2) return 0;
    std::size_t pos = marker + std::char_traits<char>::length(kTempMarker);
    auto dash = name.find('-', pos);
    // There must be at least one digit, and exactly six characters after the dash, as mkostemp()
    // fills them in.
    if (dash == std::string::npos || dash == pos || name.size() - dash - 1 != 6) return 0;
    pid_t pid = 0;
    for (std::size_t i = pos; i < dash; ++i) {
        // The limit is tested before each multiplication, so the result has at most nine digits
        // and fits a 32-bit pid_t.
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Signal 0 sends nothing and just checks. A process of another user fails with EPERM, not ESRCH,
// and so counts as alive.
bool processIsGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the file when its process is gone and nobody holds its lock.
bool removeIfStale(int dirFd, const std::string& name)
{
    pid_t owner = ownerOfTempName(name);
    // Zero must be refused here, since kill(0, 0) would address our own process group.
    if (owner <= 0 || !processIsGone(owner)) return false;
    // The name alone proves little: a link is not followed, and a FIFO does not block the open.
    // The regular-file test below rejects what remains.
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    bool removed = stale && ::unlinkat(dirFd, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

void syncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

ZipError errnoToError(int err)
{
    return err == ENOSPC || err == EDQUOT || err == EFBIG ? ZipError::DiskFull : ZipError::Write;
}

// Copies from the start, whatever the source's position, which after writing is usually its end.
// The final fsync puts the data on disk before the caller renames the copy.
bool copyFileContents(int from, int to, int& err)
{
    if (::lseek(from, 0, SEEK_SET) != 0) {
        err = errno;
        return false;
    }
    std::vector<char> buf(1 << 20);
    while (true) {
        ssize_t n = ::read(from, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t put = ::write(to, buf.data() + done, std::size_t(n - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                // A write that takes nothing is treated as a full disk, so the loop cannot spin.
                err = put < 0 ? errno : ENOSPC;
                return false;
            }
            done += put;
        }
    }
    if (::fsync(to) != 0) {
        err = errno;
        return false;
    }
    return true;
}

}  // namespace

int removeStaleChangeFiles(const std::string& directory, const std::string& archiveName)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return 0;
    // For "a.zip" this is ".a.zip.vz-". An empty prefix matches every name, and removeIfStale()
    // then does the choosing.
    const std::string prefix = archiveName.empty() ? std::string() : "." + archiveName + kTempMarker;
    int removed = 0;
    while (const dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (removeIfStale(::dirfd(dir), name)) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::unique_ptr<ArchiveChange> ArchiveChange::begin(const std::string& archivePath, const std::string& workDirectory,
                                                    ZipError& error)
{
    std::unique_ptr<ArchiveChange> change(new ArchiveChange());
    // Write beside the file a link points at, so the rename replaces the file and keeps the link.
    char real[PATH_MAX];
    // realpath() fails for an archive that does not exist yet; the path is then used as given.
    change->m_archivePath = ::realpath(archivePath.c_str(), real) ? std::string(real) : archivePath;
    struct stat st {};
    if (::stat(change->m_archivePath.c_str(), &st) == 0) {
        change->m_mode = st.st_mode & 0777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. With 022 a new
        // archive gets 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        change->m_mode = 0666 & ~mask;
    }
    std::string dir = workDirectory.empty() ? directoryOf(change->m_archivePath) : workDirectory;
    const std::string base = baseNameOf(change->m_archivePath);
    removeStaleChangeFiles(directoryOf(change->m_archivePath), base);
    // Leftovers can lie in both places, because moveIntoPlace() may create its copy beside the
    // archive.
    if (dir != directoryOf(change->m_archivePath)) removeStaleChangeFiles(dir, base);
    change->m_fd = createTempFile(dir, base, change->m_tempPath);
    if (change->m_fd < 0) {
        error = errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
        return nullptr;
    }
    change->m_output = std::make_unique<FileOutput>(change->m_fd);
    error = ZipError::None;
    return change;
}

void ArchiveChange::limitSize(uint64_t maxBytes)
{
    m_output->limitSize(maxBytes);
}

ArchiveChange::~ArchiveChange()
{
    // The output was built on m_fd, so it goes before the descriptor is closed.
    m_output.reset();
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

// The mode is set before the rename because mkostemp() creates the file readable by its owner
// alone. On failure m_committed stays false, so the destructor removes the new file.
ZipError ArchiveChange::commit()
{
    if (!m_output->finish()) return errnoToError(m_output->lastError());
    ::fchmod(m_fd, m_mode);
    ZipError e = moveIntoPlace();
    if (e == ZipError::None) m_committed = true;
    return e;
}

ZipError ArchiveChange::moveIntoPlace()
{
    if (::rename(m_tempPath.c_str(), m_archivePath.c_str()) == 0) {
        syncDirectory(directoryOf(m_archivePath));
        return ZipError::None;
    }
    // Just a move between file systems is worth the copy; other errors end here.
    if (errno != EXDEV) return ZipError::Write;
    // The work directory is on another file system: copy beside the archive, then rename.
    std::string besidePath;
    int fd = createTempFile(directoryOf(m_archivePath), baseNameOf(m_archivePath), besidePath);
    if (fd < 0) return errnoToError(errno);
    int err = 0;
    bool ok = copyFileContents(m_fd, fd, err);
    ::fchmod(fd, m_mode);
    ::close(fd);
    if (!ok || ::rename(besidePath.c_str(), m_archivePath.c_str()) != 0) {
        // Taken before unlink() can change errno; a failed copy has already set err.
        if (ok) err = errno;
        ::unlink(besidePath.c_str());
        return errnoToError(err);
    }
    syncDirectory(directoryOf(m_archivePath));
    ::unlink(m_tempPath.c_str());
    // An empty path tells the destructor that nothing is left to remove.
    m_tempPath.clear();
    return ZipError::None;
}

}  // namespace vantzip::zip
