/*
 * Reports free space in one of two ways, depending on the drive found in the current table. A
 * drive with a simulated capacity is measured by adding up the files below its directory on each
 * call, so the cost grows with the tree. Other drives take a single statvfs query.
 */
#include "host/freespace.h"

#include "host/drives.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sys/statvfs.h>

namespace host {

namespace {

// Bytes of every regular file below dir; std::nullopt when dir cannot be read.
std::optional<int64_t> StoredBytes(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Subdirectories that may not be read are passed over, so their files are not counted.
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return std::nullopt;
    int64_t total = 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        std::error_code entryError;
        // is_regular_file follows links, so the second test is needed to leave out links to files.
        if (it->is_regular_file(entryError) && !it->is_symlink(entryError)) {
            const uintmax_t size = it->file_size(entryError);
            if (!entryError) total += static_cast<int64_t>(size);
        }
    }
    return total;
}

int64_t HostFreeSpace(const std::string& dir)
{
    struct statvfs info {};
    if (::statvfs(dir.c_str(), &info) != 0) return -1;
    // The product saturates at the largest int64_t instead of overflowing.
    const uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t blocks = info.f_bavail;
    const uint64_t blockSize = info.f_frsize;
    // Dividing first tests the product without computing it; a block size of 0 skips the division
    // and gives 0.
    if (blockSize != 0 && blocks > max / blockSize) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(blocks * blockSize);
}

}  // namespace

int64_t FreeSpace(std::string_view dosPath)
{
    if (dosPath.empty()) return -1;
    // Holding the shared pointer keeps the table, and the drive pointer into it, alive if the
    // current table is replaced meanwhile.
    std::shared_ptr<const DriveTable> drives = CurrentDrives();
    const Drive* drive = drives->Find(dosPath.front());
    if (drive == nullptr) return -1;
    if (!drive->capacity) return HostFreeSpace(drive->hostDir);
    std::optional<int64_t> stored = StoredBytes(drive->hostDir);
    if (!stored) return -1;
    // A capacity of 1457664 with 1000000 bytes stored leaves 457664.
    return *stored >= *drive->capacity ? 0 : *drive->capacity - *stored;
}

}  // namespace host
