#pragma once
// Reading the end records and central directory of an archive.
//
// The end record is searched backwards from the end of the input; a candidate counts only when
// its central directory is where it says (so a comment containing "PK\5\6" is not mistaken for
// it). Archives behind a prefix (a self-extracting stub) are read both when the writer adjusted
// the offsets for the prefix and when it did not: the difference between where the central
// directory is and where the end record says it is gets added to every offset.

#include "byteio.h"
#include "entry.h"
#include "errors.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantzip::zip {

struct CentralDirectory {
    CentralDirectory() = default;
    CentralDirectory(CentralDirectory&&) = default;  // the entries' texts stay where they are
    CentralDirectory& operator=(CentralDirectory&&) = default;
    CentralDirectory(const CentralDirectory&) = delete;
    CentralDirectory& operator=(const CentralDirectory&) = delete;

    std::vector<ZipEntry> entries;  // in central directory order
    std::string comment;            // archive comment bytes
    uint64_t centralDirOffset = 0;  // logical, adjusted
    uint64_t centralDirSize = 0;
    uint64_t endRecordOffset = 0;   // where the (zip64 or classic) end records start
    uint64_t prefixLength = 0;      // bytes before the first local header (or the directory)
    uint64_t offsetAdjustment = 0;  // added to every recorded offset
    uint64_t trailingGarbage = 0;   // bytes after the end record and its comment
    bool zip64 = false;
    bool multiVolume = false;  // the end record names more than one disk
    // What the entries' texts view: their bytes as the archive holds them, one after the other
    // in blocks that never move, and the decoded names that differ.
    std::vector<std::unique_ptr<char[]>> texts;
    std::deque<std::string> decodedNames;
};

struct CentralDirResult {
    ZipError error = ZipError::None;
    bool endRecordFound = false;  // false: this is not a ZIP file at all
};

CentralDirResult readCentralDirectory(ArchiveInput& input, CentralDirectory& out);

// Decodes a stored name: UTF-8 when it is valid UTF-8 (flag set or not); otherwise code page 437
// when a DOS or Windows system wrote it, and the bytes as written when another system did.
std::string decodeEntryName(std::string_view raw, uint16_t flags, uint8_t hostSystem = 0);
bool namesUseCodePage437(uint8_t hostSystem);

// True when decodeEntryName gives the bytes back unchanged whatever system wrote them, and no
// code page applies to them (plain ASCII without NUL), so they need no copy.
bool decodesToItself(std::string_view raw);

// Whether a new entry of this name gets the UTF-8 flag: it has non-ASCII bytes that are UTF-8.
bool needsUtf8Flag(const std::string& name);

}  // namespace vantzip::zip
