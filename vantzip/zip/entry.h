#pragma once
// One entry of an archive as its central directory describes it. The texts are views of the
// CentralDirectory that read the entry, which holds them all in one block: an entry lives as long
// as its directory.

#include "winzipaes.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace vantzip::zip {

struct ZipEntry {
    std::string_view name;        // decoded to UTF-8 ("/" between levels, trailing "/" for a directory)
    std::string_view rawName;     // the bytes the archive holds
    std::string_view rawExtra;    // central extra fields without the zip64 field (kept when copying)
    std::string_view rawComment;  // entry comment bytes
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;  // logical offset in the input, prefix adjustment applied
    // End of the region this entry may occupy: the next entry's local header or the central
    // directory. Data running past it overlaps something else.
    uint64_t regionEnd = 0;
    // From the NTFS field, the extended timestamp or the old Unix field, the most precise present.
    std::optional<std::time_t> modificationTime;
    std::optional<AesField> aes;  // WinZip AES encrypted (method 99)
    uint32_t crc32 = 0;
    uint32_t diskStart = 0;
    uint32_t externalAttributes = 0;
    uint32_t modificationNanos = 0;  // below the second, from the NTFS field
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint16_t internalAttributes = 0;

    bool isDirectory() const { return !name.empty() && name.back() == '/'; }
    bool isEncrypted() const { return (flags & 0x0001) != 0; }
    // The method the data is compressed with (for AES entries the one inside the encryption).
    uint16_t dataMethod() const { return aes ? aes->method : method; }
    bool hasUnixMode() const { return (versionMadeBy >> 8) == 3 && (externalAttributes >> 16) != 0; }
    uint32_t unixMode() const { return externalAttributes >> 16; }
    bool isSymlink() const { return hasUnixMode() && (unixMode() & 0170000) == 0120000; }
    uint8_t dosAttributes() const { return uint8_t(externalAttributes & 0xFF); }
    // The entry's time as a host time_t (the extended timestamp when present, else the DOS time).
    std::time_t mtime() const;
};

}  // namespace vantzip::zip
