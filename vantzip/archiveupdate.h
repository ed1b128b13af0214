#pragma once
// Writing the new state of an archive: the entries kept from the old one (copied raw), the new
// ones (compressed here), the comment, all into a new file that replaces the old one at the end.

#include "archiveopen.h"
#include "reporter.h"
#include "volume_span.h"
#include "zip/entrycompressor.h"

#include <optional>
#include <string>
#include <vector>

namespace vantzip {

struct PlannedEntry {
    const zip::ZipEntry* kept = nullptr;       // copy this entry of the old archive, or
    const zip::EntrySource* source = nullptr;  // store this file
};

struct ArchiveUpdate {
    std::string archiveHostPath;
    const OpenArchive* existing = nullptr;  // null when the archive is new
    std::vector<PlannedEntry> entries;
    std::string comment;
    std::string workDirectory;  // host path; empty: beside the archive
    int level = 5;
    uint16_t method = 8;  // of new entries (Deflate)
    std::optional<std::string> password;
    uint8_t aesStrength = 0;             // WinZip AES for new encrypted entries; 0 traditional
    std::optional<SpanTarget> spanning;  // written across removable disks instead of a new file
    // When given: each disk file (not directory) stored, once the new archive is in place.
    std::vector<StoredFile>* storedFiles = nullptr;
};

// Writes and commits the update; returns a DZIP result code. The old archive stays as it was
// unless 0 is returned.
int writeArchiveUpdate(const ArchiveUpdate& update, Reporter& reporter);

}  // namespace vantzip
