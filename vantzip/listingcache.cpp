#include "listingcache.h"

#include "dospaths.h"
#include "enginecall.h"
#include "zip/volume_input.h"

#include "host/drives.h"

#include <sys/stat.h>

namespace vantzip {

namespace {

// One engine call at a time (EngineCallGuard), so the single slot needs no lock of its own.
Listing& slot()
{
    static Listing listing;
    return listing;
}

// Numbered pieces named without their number are watched through the last piece, which holds
// the directory (the last disk of a split set is the named file itself).
bool statOf(const std::string& path, uint64_t& size, int64_t& mtimeNs, uint64_t& inode)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && ::stat(zip::volumeFiles(path).back().c_str(), &st) != 0) return false;
    size = uint64_t(st.st_size);
    mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    inode = uint64_t(st.st_ino);
    return true;
}

}  // namespace

Listing* currentListing(const std::string& hostPath)
{
    Listing& l = slot();
    if (!l.archive || l.hostPath != hostPath) return nullptr;
    uint64_t size = 0, inode = 0;
    int64_t mtime = 0;
    if (!statOf(hostPath, size, mtime, inode) || size != l.size || mtime != l.mtimeNs || inode != l.inode) {
        l = Listing{};
        return nullptr;
    }
    l.checkedAt = std::chrono::steady_clock::now();
    return &l;
}

Listing* currentListingOfRecord(const std::optional<std::string>& recordPath, bool continuing)
{
    Listing& l = slot();
    if (!l.archive || !recordPath || recordPath->empty()) return nullptr;
    const auto dos = absoluteDosPath(*recordPath);
    if (!dos || *dos != l.archive->dosPath || host::DosToHost(*dos) != l.hostPath) return nullptr;
    if (continuing && std::chrono::steady_clock::now() - l.checkedAt < kListingRecheck) return &l;
    return currentListing(l.hostPath);
}

Listing& keepListing(std::shared_ptr<OpenArchive> archive)
{
    Listing& l = slot();
    l = Listing{};
    l.hostPath = archive->hostPath;
    statOf(l.hostPath, l.size, l.mtimeNs, l.inode);
    l.checkedAt = std::chrono::steady_clock::now();
    l.archive = std::move(archive);
    return l;
}

void forgetListing(const std::string& hostPath)
{
    (void)hostPath;
    slot() = Listing{};
}

}  // namespace vantzip
