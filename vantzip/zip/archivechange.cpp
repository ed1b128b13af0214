#include "archivechange.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantzip::zip {

namespace {

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new, empty, private file in dir; returns its descriptor and sets path.
int createTempFile(const std::string& dir, const std::string& base, std::string& path) {
    std::string pattern = dir + "/." + base + ".vz-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd >= 0) path.assign(buf.data());
    return fd;
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

ZipError errnoToError(int err) {
    return err == ENOSPC || err == EDQUOT || err == EFBIG ? ZipError::DiskFull : ZipError::Write;
}

bool copyFileContents(int from, int to, int& err) {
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

std::unique_ptr<ArchiveChange> ArchiveChange::begin(const std::string& archivePath,
                                                    const std::string& workDirectory, ZipError& error) {
    std::unique_ptr<ArchiveChange> change(new ArchiveChange());
    // Write beside the file a link points at, so the rename replaces the file and keeps the link.
    char real[PATH_MAX];
    change->m_archivePath = ::realpath(archivePath.c_str(), real) ? std::string(real) : archivePath;
    struct stat st{};
    if (::stat(change->m_archivePath.c_str(), &st) == 0) {
        change->m_mode = st.st_mode & 0777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        change->m_mode = 0666 & ~mask;
    }
    std::string dir = workDirectory.empty() ? directoryOf(change->m_archivePath) : workDirectory;
    change->m_fd = createTempFile(dir, baseNameOf(change->m_archivePath), change->m_tempPath);
    if (change->m_fd < 0) {
        error = errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
        return nullptr;
    }
    change->m_output = std::make_unique<FileOutput>(change->m_fd);
    error = ZipError::None;
    return change;
}

void ArchiveChange::limitSize(uint64_t maxBytes) { m_output->limitSize(maxBytes); }

ArchiveChange::~ArchiveChange() {
    m_output.reset();
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

ZipError ArchiveChange::commit() {
    if (!m_output->finish()) return errnoToError(m_output->lastError());
    ::fchmod(m_fd, m_mode);
    ZipError e = moveIntoPlace();
    if (e == ZipError::None) m_committed = true;
    return e;
}

ZipError ArchiveChange::moveIntoPlace() {
    if (::rename(m_tempPath.c_str(), m_archivePath.c_str()) == 0) {
        syncDirectory(directoryOf(m_archivePath));
        return ZipError::None;
    }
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
        if (ok) err = errno;
        ::unlink(besidePath.c_str());
        return errnoToError(err);
    }
    syncDirectory(directoryOf(m_archivePath));
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    return ZipError::None;
}

}  // namespace vantzip::zip
