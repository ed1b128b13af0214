#pragma once
// Compressing one entry: the unit of work an add performs for each new file. It only reads the
// source and produces bytes, so several can run at once on worker threads; the writer then
// appends the results in order.

#include "errors.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace vantzip::zip {

// What a new entry is made from.
struct EntrySource {
    std::string hostPath;    // file to read (empty for a directory entry)
    std::string storedName;  // name in the archive, "/" between levels, trailing "/" for directories
    uint64_t size = 0;       // size found when the candidates were collected
    std::time_t mtime = 0;
    uint32_t unixMode = 0;  // full st_mode (type and permission bits)
    uint8_t dosAttributes = 0;
    bool isDirectory = false;
    bool isSymlink = false;  // stored as a link: the data is the link's target
};

struct CompressOptions {
    int level = 5;        // 0 stores
    uint16_t method = 8;  // Deflate; BZip2, LZMA, XZ and Zstandard on request
    std::optional<std::string> password;
    uint8_t aesStrength = 0;  // with a password: WinZip AES of 1, 2, 3 (128, 192, 256 bits); 0 traditional
    uint64_t seed = 0;        // for the encryption header's random bytes
    std::function<bool(int percent)> progress;  // returns false to cancel; may be empty
};

// Files up to this size are compressed in memory as a whole; larger ones are streamed.
constexpr uint64_t kWholeBufferLimit = 32ull << 20;

// A finished entry, ready to be written: everything the local and central headers need.
struct PreparedEntry {
    EntrySource source;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    uint32_t crc32 = 0;
    uint64_t uncompressedSize = 0;
    std::string data;   // compressed (and encrypted) bytes
    std::string extra;  // extra fields beyond the timestamp (the AES field)
    uint16_t versionNeeded = 20;
    ZipError error = ZipError::None;
};

// Reads and compresses a source that is a directory, a link or a file of at most
// kWholeBufferLimit bytes. Safe to call from any thread.
PreparedEntry prepareEntry(const EntrySource& source, const CompressOptions& options);

bool fitsInMemory(const EntrySource& source);

// Encrypts compressed data with WinZip AES (AE-1, the CRC kept): the entry's method becomes 99
// and the real one goes into the AES extra field.
ZipError encryptWithAes(PreparedEntry& entry, const std::string& password, uint8_t strength);

}  // namespace vantzip::zip
