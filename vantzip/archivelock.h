#pragma once
// One change of an archive at a time, across processes: an exclusive flock on the archive file
// for the length of the change. An archive that does not exist yet is created empty so that it
// can be locked (an empty file counts as a new archive), and removed again if the change left
// it empty.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vantzip {

enum class LockFailure {
    None,
    Busy,       // another change held the archive for longer than the wait allowed
    Cancelled,  // the wait was cancelled
    NotLocked,  // the file cannot be opened to be locked (it cannot be changed either)
};

// What to lock when the archive file does not exist.
enum class WhenMissing { Create, LockNothing };

class ArchiveLock {
public:
    // Waits up to `wait` for the lock on hostPath, calling `keepWaiting` between tries (false
    // cancels). On NotLocked the caller may go on: opening the archive will fail with its reason.
    static std::unique_ptr<ArchiveLock> acquire(const std::string& hostPath, WhenMissing missing,
                                                std::chrono::milliseconds wait,
                                                const std::function<bool()>& keepWaiting, LockFailure& failure);
    ~ArchiveLock();
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

private:
    ArchiveLock(int fd, std::string path, bool created) : m_fd(fd), m_path(std::move(path)), m_created(created) {}
    int m_fd;
    std::string m_path;
    bool m_created;  // this lock created the file
};

// How long a change waits for another one of the same archive to finish.
constexpr std::chrono::milliseconds kArchiveLockWait{5000};

}  // namespace vantzip
