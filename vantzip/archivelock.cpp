/*
 * Takes an exclusive flock on an archive by polling. acquire() opens or creates the file, tries
 * the lock until the deadline or a cancel, and starts over when the path names another file by
 * then. The destructor removes a file that this lock created if it is still empty, then closes the
 * descriptor, which releases the lock.
 */
#include "archivelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vantzip {

namespace {

constexpr std::chrono::milliseconds kRetryInterval{20};

// Opens the archive for locking, creating it empty when it does not exist; -1 when it cannot.
int openForLocking(const std::string& path, WhenMissing missing, bool& created)
{
    // Another process can create or remove the file between the two opens, so the pair is retried,
    // at most 100 times. O_EXCL makes created true only for the process that really made the file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT || missing == WhenMissing::LockNothing) {
            created = false;
            return fd;
        }
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            created = fd >= 0;
            return fd;
        }
    }
    return -1;
}

// Whether the path still names the file that fd has open (a change replaces the file by a new one).
bool stillNamesFile(const std::string& path, int fd)
{
    struct stat byPath {
    }, byFd{};
    return ::stat(path.c_str(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev &&
           byPath.st_ino == byFd.st_ino;
}

bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::unique_ptr<ArchiveLock> ArchiveLock::acquire(const std::string& hostPath, WhenMissing missing,
                                                  std::chrono::milliseconds wait,
                                                  const std::function<bool()>& keepWaiting, LockFailure& failure)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        bool created = false;
        int fd = openForLocking(hostPath, missing, created);
        if (fd < 0 || !isRegularFile(fd)) {
            if (fd >= 0) ::close(fd);
            failure = LockFailure::NotLocked;
            return nullptr;
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                ::close(fd);
                failure = LockFailure::NotLocked;
                return nullptr;
            }
            // Tested after a failed try, so a wait of 0 still makes one attempt. A passed deadline
            // gives Busy without asking keepWaiting.
            const bool late = std::chrono::steady_clock::now() >= deadline;
            if (late || (keepWaiting && !keepWaiting())) {
                ::close(fd);
                failure = late ? LockFailure::Busy : LockFailure::Cancelled;
                return nullptr;
            }
            std::this_thread::sleep_for(kRetryInterval);
        }
        // The flock belongs to the open file, not to the path: a lock on a replaced file would not
        // hold back anyone who opens the new one.
        if (stillNamesFile(hostPath, fd)) {
            failure = LockFailure::None;
            return std::unique_ptr<ArchiveLock>(new ArchiveLock(fd, hostPath, created));
        }
        // The change we waited for replaced or removed the file: lock the one there now.
        ::close(fd);
    }
}

ArchiveLock::~ArchiveLock()
{
    // Unlinking before the close keeps the file locked until its name is gone; a waiter then fails
    // stillNamesFile and starts over.
    struct stat st {};
    if (m_created && stillNamesFile(m_path, m_fd) && ::fstat(m_fd, &st) == 0 && st.st_size == 0)
        ::unlink(m_path.c_str());
    ::close(m_fd);
}

}  // namespace vantzip
