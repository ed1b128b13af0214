#pragma once
// The central directory of the archive last listed, kept so that successive "next entry" calls
// are served without reading the archive again. It is read again when the file changes (which a
// listing in progress notices within kListingRecheck).

#include "archiveopen.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vantzip {

struct Listing {
    std::string hostPath;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    std::shared_ptr<OpenArchive> archive;
    std::size_t next = 0;                             // position of the next "next entry" call
    std::chrono::steady_clock::time_point checkedAt;  // when the file was last seen unchanged
};

// How long a listing in progress goes on without looking at the file again.
constexpr std::chrono::milliseconds kListingRecheck{50};

// The listing of hostPath when it is still current, else null.
Listing* currentListing(const std::string& hostPath);
// The listing of a record path when it is still current, else null. The record's absolute DOS
// path is compared with the kept one, so no level of the path is looked up on the disk again
// (the kept host path is spelled as the DOS path maps it, and the file is still there as such).
// With continuing (a "next entry" call going on with the listing), a file seen unchanged less
// than kListingRecheck ago is not looked at again.
Listing* currentListingOfRecord(const std::optional<std::string>& recordPath, bool continuing);
// Keeps archive as the current listing, positioned at its first entry.
Listing& keepListing(std::shared_ptr<OpenArchive> archive);

}  // namespace vantzip
