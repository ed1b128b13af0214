#pragma once
// The central directory of the archive last listed, kept so that successive "next entry" calls
// are served without reading the archive again. It is read again when the file changes.

#include "archiveopen.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vantzip {

struct Listing {
    std::string hostPath;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    std::shared_ptr<OpenArchive> archive;
    std::size_t next = 0;  // position of the next "next entry" call
};

// The listing of hostPath when it is still current, else null.
Listing* currentListing(const std::string& hostPath);
// Keeps archive as the current listing, positioned at its first entry.
Listing& keepListing(std::shared_ptr<OpenArchive> archive);

}  // namespace vantzip
