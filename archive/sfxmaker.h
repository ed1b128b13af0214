#pragma once
// Making a self-extracting program: the stub followed by the archive, with the archive's offsets
// moved up by the stub's length so that the stub, or any ZIP reader, finds the entries inside the
// larger file.
//
// The program is written to a hidden temporary file beside the target and renamed over it only
// when it is complete, so a failure leaves neither a partial target nor a changed archive. Each
// failure is reported once (caption "Kelmar", exclamation icon). Paths are host paths.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmar {

// Where the end-of-central-directory record of the ZIP data in the open file (of size bytes)
// starts, or -1. Searched backwards from the end; a candidate counts only when its comment ends
// the file and its central directory lies where the record says, so "PK\5\6" inside the comment
// cannot pass for it.
int64_t FindEndRecord(int fd, uint64_t size);

// Where the first local file header signature "PK\3\4" at or after from starts, or -1.
int64_t FindFirstLocalHeader(int fd, uint64_t from);

// Moves every offset of the ZIP data in the file up by shift, the length of the program written
// in front of it: each central header's local-header offset and the central directory's offset
// (also in the zip64 records). Checks first that the directory lies shift bytes behind where the
// records say, so nothing inside the program in front can mislead it. False on failure; a
// failure to write has no message of its own.
bool FixOffsets(const std::string& path, uint64_t shift);

// Writes stub and then the archive into target, fixes the offsets and makes target executable
// (0755 less the umask). An existing target is replaced only on success.
bool WriteSelfExtractingFile(const std::string& archivePath, const std::string& targetPath, std::string_view stub);

}  // namespace kelmar
