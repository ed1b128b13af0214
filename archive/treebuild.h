#pragma once
// Building an archive's tree from the engine's entry listing.

#include "archive/zipnode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantzip {
struct ZIPENTRYINFO;
}

namespace kelmar {

// Where the listing comes from: the bridge's CountEntries and NextEntryInfo in the program,
// a recorded listing in tests.
class ArchiveListing {
public:
    virtual ~ArchiveListing() = default;
    // Number of entries, or a negative value when the archive cannot be listed.
    virtual int64_t CountEntries(const std::string& archivePath, bool wantMessages) = 0;
    virtual bool NextEntryInfo(const std::string& archivePath, vantzip::ZIPENTRYINFO& info) = 0;
};

// The listing of the engine bridge.
ArchiveListing& EngineListing();

// The root of the archive's tree; `complete` is 0 when the listing stopped early or a name was
// refused. Entries below a file of the archive (a link, then a name through it) are left out and
// named in one message.
std::unique_ptr<ZIPNODE> BuildFromArchive(const std::string& archivePath);
std::unique_ptr<ZIPNODE> BuildFromArchive(const std::string& archivePath, ArchiveListing& listing);

// Inserts one listed entry below root; false when it cannot be placed: a part of its directory
// is a file, or (after the message) a name without "/" between its directories.
bool InsertEntry(ZIPNODE* root, std::string_view entryName, uint64_t size, uint64_t compressedSize,
                 std::string_view dateText, uint16_t flags);

// Turns every run of blanks into one blank.
std::string SqueezeBlanks(std::string_view text);

}  // namespace kelmar
