#include "filemgr/fileops.h"

#include "filemgr/messages.h"

#include "host/drives.h"
#include "host/filestat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace kelmar {
namespace {

constexpr size_t kCopyBufferSize = 61440;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Closes now; false when the close reported a write error.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

ssize_t ReadSome(int fd, char* data, size_t length)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, length);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

}  // namespace

bool CopyOneFile(const std::string& source, const std::string& destination)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferSize]);
    if (!buffer) {
        ShowStop("Unable to get memory for file copy");
        return false;
    }
    const std::optional<std::string> hostSource = host::DosToHost(source);
    FileDescriptor in(hostSource ? ::open(hostSource->c_str(), O_RDONLY | O_CLOEXEC) : -1);
    if (!in.ok()) {
        ShowStop("Unable to open " + source);
        return false;
    }
    const std::optional<std::string> hostDestination = host::DosToHost(destination);
    FileDescriptor out(hostDestination
                           ? ::open(hostDestination->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                           : -1);
    if (!out.ok()) {
        ShowStop("Unable to create " + destination);
        return false;
    }
    for (;;) {
        const ssize_t got = ReadSome(in.get(), buffer.get(), kCopyBufferSize);
        if (got == 0)
            break;
        if (got < 0 || !WriteAll(out.get(), buffer.get(), static_cast<size_t>(got))) {
            ShowStop("Error copying file " + source + " to " + destination);
            return false;
        }
    }
    if (!out.Close()) {
        ShowStop("Error copying file " + source + " to " + destination);
        return false;
    }
    const std::optional<host::FileStatus> status = host::GetHostFileStatus(*hostSource);
    return status && host::SetHostFileModTime(*hostDestination, status->mtime);
}

}  // namespace kelmar
