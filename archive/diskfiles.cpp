/*
 * Supports replacing a file in one step: CreateFileBeside opens a temporary in the target's
 * directory, WriteAll fills it, Close reports late errors, and SyncDirectoryOf follows the
 * caller's rename.
 */
#include "archive/diskfiles.h"

#include "vantzip/vantzip.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelmar {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool FileDescriptor::Close()
{
    // Forgotten before closing, so that the destructor does not close the same number again.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as an error, or the loop might not end.
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int CreateFileBeside(const std::filesystem::path& target, std::string& temporary)
{
    vantzip::removeStaleChangeFiles(target.parent_path().string());
    const std::string name = "." + target.filename().string() + ".vz-" + std::to_string(::getpid()) + "-XXXXXX";
    temporary = (target.parent_path() / name).string();
    // mkostemp replaces the X's in place, so temporary then holds the real name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

void SyncDirectoryOf(const std::filesystem::path& file)
{
    FileDescriptor dir(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace kelmar
