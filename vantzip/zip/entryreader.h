#pragma once
// Reading one entry's data: local header, decryption, inflation and the checks.
//
// The sizes of the central directory are limits: an entry that inflates to more than its
// declared size, or whose compressed data runs past its region, fails. Memory use is a few
// fixed buffers whatever the declared sizes say.

#include "byteio.h"
#include "entry.h"
#include "errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantzip::zip {

// Receives the decoded bytes; returns false to stop (a write failure or a cancel).
using EntrySink = std::function<bool(const uint8_t* data, std::size_t n)>;
// Progress of the current entry in percent (0-100); returns false to cancel.
using EntryProgress = std::function<bool(int percent)>;

struct LocalHeaderInfo {
    uint64_t dataOffset = 0;    // first byte after the local header (the encryption header, if any)
    uint64_t headerLength = 0;  // 30 + name + extra
    bool zip64Extra = false;    // the local header carries a zip64 field
};

// Reads and checks the local header of an entry (signature, region).
ZipError readLocalHeader(ArchiveInput& input, const ZipEntry& entry, LocalHeaderInfo& out);

struct ReadOptions {
    std::optional<std::string> password;  // for encrypted entries
    EntryProgress progress;               // may be empty
};

// Decodes the entry into sink, checking size and CRC. A sink returning false gives Write unless
// the progress callback cancelled (Cancelled).
ZipError readEntry(ArchiveInput& input, const ZipEntry& entry, const ReadOptions& options, const EntrySink& sink);

}  // namespace vantzip::zip
