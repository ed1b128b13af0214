/*
 * Writes one archive as a chain of files of the same name, one per removable disk. begin opens the
 * first volume, write fills the room measured on it, and nextDisk completes the volume and asks
 * for another disk when the room is used up. Each volume grows under a temporary name and gets the
 * archive's name only in closeVolume. A recorded error stops further writing, and finish must be
 * called at the end to complete the last volume.
 */
#include "volume_span.h"

#include "host/drives.h"
#include "host/freespace.h"
#include "zip/format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vantzip {

namespace {

// Output is gathered to about this size before it goes to the disk.
constexpr std::size_t kFlushSize = 1 << 20;
// On a real file system blocks and metadata take some of what statvfs calls free.
constexpr uint64_t kRealDiskReserve = 64 * 1024;
// A disk with less room than this cannot hold even a header: another one is asked for.
constexpr uint64_t kMinimumRoom = 1024;
constexpr int kMaxAsks = 1000;

bool hasSimulatedCapacity(const std::string& dosDrive)
{
    const host::Drive* drive = host::CurrentDrives()->Find(host::DriveLetterOf(dosDrive));
    return drive && drive->capacity.has_value();
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::unique_ptr<SpanningOutput> SpanningOutput::begin(SpanTarget target, SpanCallbacks callbacks, int& error)
{
    std::unique_ptr<SpanningOutput> out(new SpanningOutput(std::move(target), std::move(callbacks)));
    if (!out->openVolume()) {
        error = out->m_error;
        return nullptr;
    }
    // The first disk starts with the spanning signature; finish() turns it into the "not split"
    // marker when everything fits on this disk.
    std::string signature;
    zip::FieldWriter(signature).u32(zip::kDataDescriptorSignature);
    if (!out->write(signature.data(), signature.size())) {
        error = out->m_error;
        return nullptr;
    }
    error = 0;
    return out;
}

SpanningOutput::~SpanningOutput()
{
    // Only a volume still being written has an open descriptor, so this drops the unfinished
    // temporary and leaves completed disks alone.
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(temporaryName().c_str());
    }
}

std::string SpanningOutput::temporaryName() const
{
    // Placed beside the final name, so that the rename in closeVolume stays within one directory.
    return m_target.archiveHostPath + ".kvspan";
}

bool SpanningOutput::fail(int error)
{
    // The first error is kept, so that a later failure can't hide a cancel or the real cause.
    if (m_error == 0) m_error = error;
    return false;
}

bool SpanningOutput::cancelled() const
{
    return m_error == ECANCELED;
}

bool SpanningOutput::wipeDisk()
{
    // Checked before anything is deleted, so a target on any other kind of drive is refused with
    // its files intact.
    if (!host::IsRemovableDrive(host::DriveLetterOf(m_target.dosDrive))) return fail(EPERM);
    if (m_callbacks.wiping && m_callbacks.wiping()) return fail(ECANCELED);
    std::error_code ec;
    // remove_all takes links away without following them, so nothing outside the drive goes.
    for (const auto& entry : std::filesystem::directory_iterator(m_target.driveHostDir, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
        if (ec) return fail(ec.value());
    }
    return !ec || fail(ec.value());
}

bool SpanningOutput::openVolume()
{
    // Wiping comes first so that the space it frees counts in the room measured below.
    if (m_target.wipe && !wipeDisk()) return false;
    int64_t free = host::FreeSpace(m_target.dosDrive);
    if (free < 0) return fail(EIO);
    uint64_t reserve = hasSimulatedCapacity(m_target.dosDrive) ? 0 : kRealDiskReserve;
    // On a real disk 1,457,664 free bytes leave 1,392,128 after the reserve; the clamp to 0 keeps
    // the unsigned subtraction from wrapping when less than the reserve is free.
    m_room = uint64_t(free) > reserve ? uint64_t(free) - reserve : 0;
    if (m_room < kMinimumRoom) return fail(ENOSPC);
    m_fd = ::open(temporaryName().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) return fail(errno);
    m_offset = 0;
    return true;
}

bool SpanningOutput::flush()
{
    const char* p = m_buffer.data();
    std::size_t n = m_buffer.size();
    while (n > 0) {
        ssize_t put = ::write(m_fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        // A write that stores nothing is treated as a full disk, since retrying it might never
        // end.
        if (put <= 0) return fail(put < 0 ? errno : ENOSPC);
        p += put;
        n -= std::size_t(put);
    }
    m_buffer.clear();
    return true;
}

bool SpanningOutput::closeVolume()
{
    if (!flush()) return false;
    // The data is forced out before the rename, so the final name isn't given to contents still
    // waiting to be stored.
    if (::fsync(m_fd) != 0) return fail(errno);
    int fd = m_fd;
    // Cleared before the close, so that the destructor can't close the same descriptor again if a
    // later step fails.
    m_fd = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temporaryName().c_str(), m_target.archiveHostPath.c_str()) != 0) return fail(errno);
    struct stat st {};
    if (::stat(m_target.archiveHostPath.c_str(), &st) != 0) return fail(errno);
    m_lastInode = uint64_t(st.st_ino);
    m_lastDevice = uint64_t(st.st_dev);
    return true;
}

bool SpanningOutput::nextDisk()
{
    if (!closeVolume()) return false;
    ++m_disk;
    for (int asked = 0; asked < kMaxAsks; ++asked) {
        // m_disk counts from 0 and the question from 1, so the first change asks for disk 2.
        if (!m_callbacks.askForDisk || !m_callbacks.askForDisk(m_disk + 1)) return fail(ECANCELED);
        // The volume just finished is still there: the disk was not changed.
        struct stat st {};
        if (::stat(m_target.archiveHostPath.c_str(), &st) == 0 && uint64_t(st.st_ino) == m_lastInode &&
            uint64_t(st.st_dev) == m_lastDevice)
            continue;
        if (!isDirectory(m_target.driveHostDir)) continue;
        if (openVolume()) return true;
        if (m_error != ENOSPC) return false;
        m_error = 0;  // a full disk: ask for another one
    }
    return fail(EIO);
}

bool SpanningOutput::write(const void* data, std::size_t n)
{
    if (m_error != 0 || m_finished) return false;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // The change is put off until a byte needs room, so data that exactly fills a disk asks
        // for no further one. With 10 bytes of room, 25 bytes are split into 10 here and 15 on the
        // next disk.
        if (m_room == 0 && !nextDisk()) return false;
        std::size_t take = std::size_t(std::min<uint64_t>(n, m_room));
        m_buffer.append(p, take);
        m_room -= take;
        m_offset += take;
        p += take;
        n -= take;
        if (m_buffer.size() >= kFlushSize && !flush()) return false;
    }
    return true;
}

// For data that must not cross disks: with 100 bytes left and n = 300, this disk is closed short
// and the next one is tried. It reserves nothing, so the write has to follow directly. EFBIG means
// that even the new disk is too small.
bool SpanningOutput::keepTogether(std::size_t n)
{
    if (m_error != 0) return false;
    if (n <= m_room) return true;
    if (!nextDisk()) return false;
    return n <= m_room || fail(EFBIG);
}

bool SpanningOutput::finish()
{
    // A repeated call after success returns true without touching the disk.
    if (m_finished || m_error != 0) return m_finished && m_error == 0;
    // The signature may still be in the buffer; if it were flushed after the pwrite, it would
    // overwrite the marker.
    if (!flush()) return false;
    if (m_disk == 0) {
        std::string marker;
        zip::FieldWriter(marker).u32(zip::kSpanMarkerSignature);
        if (::pwrite(m_fd, marker.data(), marker.size(), 0) != ssize_t(marker.size())) return fail(errno);
    }
    if (!closeVolume()) return false;
    m_finished = true;
    return true;
}

}  // namespace vantzip
