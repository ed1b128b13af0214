#pragma once
// Opening an archive named by a command record and reading its central directory once.

#include "reporter.h"
#include "zip/byteio.h"
#include "zip/centraldir.h"

#include <memory>
#include <string>

namespace vantzip {

struct OpenArchive {
    std::string dosPath;
    std::string hostPath;
    std::unique_ptr<zip::ArchiveInput> input;
    zip::CentralDirectory cd;
    std::string nameCodePage;  // the code page the names were decoded with; empty: the default
};

enum class OpenFailure {
    None,
    NoPath,  // the record names no archive, or its drive is not mapped
    NotFound,
    Unreadable,
    NotZip,   // no end record at all
    Damaged,  // an end record, but the structure does not hold
    Truncated,
};

// Resolves the record's archive path without opening it.
bool resolveArchivePath(const std::optional<std::string>& recordPath, std::string& dosPath, std::string& hostPath);

// Opens the archive; on failure `out` holds what could be read.
OpenFailure openArchive(const std::optional<std::string>& recordPath, OpenArchive& out);

// The warnings of a readable archive: preamble, garbage at the end, empty.
void reportArchiveWarnings(const OpenArchive& archive, Reporter& reporter);

}  // namespace vantzip
