/*
 * Adds up file sizes through a directory tree by recursion. One directory that cannot be searched
 * turns the whole result into -1, so a partial sum is never returned.
 */
#include "filemgr/diskqueries.h"

#include "filemgr/diskwalk.h"

#include "host/drives.h"

namespace kelmar {
namespace {

bool IsDriveRoot(const std::string& directory)
{
    return directory.size() <= 3 && directory.size() >= 2 && directory[1] == ':';
}

int64_t SumTree(const std::string& directory)
{
    const auto found = diskwalk::Search(directory, diskwalk::TreeMask());
    if (!found) return -1;
    int64_t total = 0;
    for (const host::DirEntry& entry : *found) {
        if ((entry.attributes & host::kAttrDirectory) == 0) {
            total += static_cast<int64_t>(entry.size);
            continue;
        }
        if (!diskwalk::IsWalkableDirectory(directory, entry)) continue;
        const int64_t below = SumTree(host::JoinDos(directory, entry.name));
        if (below < 0) return -1;
        total += below;
    }
    return total;
}

}  // namespace

int64_t TreeSize(const std::string& directory)
{
    const auto found = diskwalk::Search(directory, diskwalk::TreeMask());
    if (!found) return -1;
    // Looks at the root's own entries, not at the sum: a drive that holds just empty directories
    // still gives 0.
    if (found->empty() && IsDriveRoot(directory)) return 1;
    return SumTree(directory);
}

}  // namespace kelmar
