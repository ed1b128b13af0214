#pragma once
// Writing an archive: local headers and data in order, then the central directory and the end
// records. Zip64 fields are written exactly where a size, offset or count needs them.

#include "byteio.h"
#include "entry.h"
#include "entrycompressor.h"
#include "errors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantzip::zip {

class WinZipAes;

class ZipWriter {
public:
    explicit ZipWriter(ArchiveOutput& output) : m_out(output) {}

    // Copies the first `length` bytes of input unchanged (a self-extracting stub).
    ZipError copyPrefix(ArchiveInput& input, uint64_t length);
    // Appends an entry of another archive without recompressing it.
    ZipError copyEntry(ArchiveInput& input, const ZipEntry& entry);
    // Appends an entry that prepareEntry() made.
    ZipError addPrepared(const PreparedEntry& entry);
    // Compresses a large file straight into the output (sizes follow in a data descriptor).
    ZipError addStreamed(const EntrySource& source, const CompressOptions& options);
    // Writes the central directory and the end records; the output is finished by the caller.
    ZipError finish(const std::string& comment);

    std::size_t entryCount() const { return m_central.size(); }
    // CRC and size of the data of the entry written last, as read from its source.
    struct WrittenData {
        uint32_t crc32 = 0;
        uint64_t size = 0;
    };
    WrittenData lastWritten() const;
    // Called with the bytes of raw copies, so a caller can report progress; may be empty.
    std::function<bool(uint64_t bytesCopied)> copyProgress;

private:
    struct CentralRecord {
        std::string rawName;
        std::string extra;  // without zip64 field
        std::string comment;
        uint16_t versionMadeBy = 0;
        uint16_t versionNeeded = 0;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint16_t dosTime = 0;
        uint16_t dosDate = 0;
        uint32_t crc32 = 0;
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
        uint32_t disk = 0;
        uint16_t internalAttributes = 0;
        uint32_t externalAttributes = 0;
        uint64_t localHeaderOffset = 0;
    };
    // What a streamed entry's pump read (size, CRC) and wrote (encryption header included).
    struct StreamedData {
        uint32_t crc32 = 0;
        uint64_t size = 0;
        uint64_t written = 0;
    };
    // How a streamed entry's data is coded: its compression method and, for WinZip AES, the cipher.
    struct StreamCoding {
        const CentralRecord& record;
        uint16_t method;
        WinZipAes* aes;
        bool zip64;
    };
    ZipError pumpStream(int fd, const EntrySource& source, const CompressOptions& options, const StreamCoding& coding,
                        StreamedData& data);
    ZipError writeDataDescriptor(const StreamedData& data, bool zip64);
    ZipError writeBytes(const std::string& bytes);
    ZipError writeLocalHeader(const CentralRecord& rec, bool zip64, bool streamed);
    ZipError writeCentralRecord(const CentralRecord& rec);
    CentralRecord recordFor(const EntrySource& source) const;
    ZipError failure() const;

    ArchiveOutput& m_out;
    std::vector<CentralRecord> m_central;
};

// The extra fields a new entry gets in its headers (extended timestamp).
std::string newEntryExtra(std::time_t mtime);

}  // namespace vantzip::zip
