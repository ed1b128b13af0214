/*
 * Builds a self-extracting file: a program stub followed by a copy of a ZIP archive, with the
 * archive's offsets raised by the stub's length. WriteSelfExtractingFile writes both parts into a
 * temporary file, closes it, lets FixOffsets correct it, and renames it over the target last.
 * FixOffsets finds the end record by FindEndRecord and leaves the rest to ShiftOffsets, which
 * reads and changes the central directory and end records in memory before writing any back. The
 * functions that read and shift the records return a Fault, which ShiftOffsets reports in one
 * place.
 */
#include "archive/sfxmaker.h"

#include "archive/diskfiles.h"
#include "host/prompter.h"
#include "host/dispatch.h"
#include "strings/sfxmakertexts.h"
#include "vantzip/zip/format.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {

namespace {

using namespace vantzip::zip;  // the format's signatures, record lengths and field reads

constexpr std::size_t kCopyBlock = 30000;

using Bytes = std::vector<unsigned char>;

void Put32(unsigned char* p, uint32_t v)
{
    // Lowest byte first, as ZIP stores numbers: 0x04034b50 becomes 50 4b 03 04.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void Put64(unsigned char* p, uint64_t v)
{
    Put32(p, static_cast<uint32_t>(v));
    Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

bool ReadAt(int fd, uint64_t offset, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, uint64_t offset, const Bytes& data)
{
    const unsigned char* p = data.data();
    std::size_t size = data.size();
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        offset += static_cast<uint64_t>(put);
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

std::optional<Bytes> ReadBlock(int fd, uint64_t offset, std::size_t size)
{
    // The whole size is allocated before reading, so a size taken from the file must be checked
    // against the file first, as ShiftOffsets does with directorySize.
    Bytes data(size);
    if (!ReadAt(fd, offset, data.data(), size)) return std::nullopt;
    return data;
}

bool SignatureAt(int fd, uint64_t offset, uint32_t signature)
{
    unsigned char bytes[4];
    return ReadAt(fd, offset, bytes, 4) && get32(bytes) == signature;
}

// Whether the zip64 end records sit in front of the end record at eocd.
bool HasZip64Locator(int fd, uint64_t eocd)
{
    // The locator has a fixed length and ends where the end record begins; the comparison keeps
    // the subtraction from wrapping below zero.
    return eocd >= kZip64LocatorLen && SignatureAt(fd, eocd - kZip64LocatorLen, kZip64EndOfCentralDirLocatorSignature);
}

// Whether the end record at eocd has its central directory where it says: directly in front of it
// (or of the zip64 records), beginning with a central header.
bool DirectoryFits(int fd, uint64_t eocd, const unsigned char* record)
{
    // The counts in this record may be mere 0xFFFF or 0xFFFFFFFF markers under zip64, so the
    // position is left for ShiftOffsets to check.
    if (HasZip64Locator(fd, eocd)) return true;
    const uint16_t entries = get16(record + 10);
    // Only the size is used, since the recorded offset may not count the stub yet.
    const uint32_t size = get32(record + 12);
    if (size > eocd) return false;
    if (entries == 0) return size == 0;
    return SignatureAt(fd, eocd - size, kCentralFileHeaderSignature);
}

// The records at the end of the ZIP data, as read and as they will be written.
struct EndRecords {
    uint64_t endRecordAt = 0;
    Bytes endRecord;
    // The locator and zip64 fields below are filled only when this is set.
    bool zip64 = false;
    uint64_t locatorAt = 0;
    Bytes locator;
    uint64_t zip64EndAt = 0;
    Bytes zip64End;
    uint64_t entries = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;  // as recorded
};

enum class Fault { None, StructureError, MultiVolume, TooLarge };

void ReportFault(Fault fault)
{
    switch (fault) {
        case Fault::StructureError:
            host::ExclamationBox(kSfxStructureError);
            return;
        case Fault::MultiVolume:
            host::ExclamationBox(kSfxMultiVolume);
            return;
        case Fault::TooLarge:
            host::ExclamationBox(kSfxTooLarge);
            return;
        case Fault::None:
            return;
    }
}

Fault ReadZip64Records(int fd, uint64_t shift, EndRecords& records)
{
    records.zip64 = true;
    records.locatorAt = records.endRecordAt - kZip64LocatorLen;
    auto locator = ReadBlock(fd, records.locatorAt, kZip64LocatorLen);
    if (!locator) return Fault::StructureError;
    records.locator = *locator;
    // The disk holding the zip64 end record must be 0, and the number of disks 0 or 1.
    if (get32(records.locator.data() + 4) != 0 || get32(records.locator.data() + 16) > 1) return Fault::MultiVolume;
    // Recorded from the start of the ZIP data: 5000 with a 30000-byte stub is found at 35000.
    records.zip64EndAt = get64(records.locator.data() + 8) + shift;
    auto end = ReadBlock(fd, records.zip64EndAt, kZip64EndOfCentralDirLen);
    if (!end || get32(end->data()) != kZip64EndOfCentralDirSignature) return Fault::StructureError;
    records.zip64End = *end;
    const unsigned char* z = records.zip64End.data();
    if (get32(z + 16) != 0 || get32(z + 20) != 0) return Fault::MultiVolume;
    records.entries = get64(z + 32);
    records.directorySize = get64(z + 40);
    records.directoryOffset = get64(z + 48);
    return Fault::None;
}

Fault ReadEndRecords(int fd, uint64_t eocd, uint64_t shift, EndRecords& records)
{
    records.endRecordAt = eocd;
    auto record = ReadBlock(fd, eocd, kEndOfCentralDirLen);
    if (!record) return Fault::StructureError;
    records.endRecord = *record;
    const unsigned char* r = records.endRecord.data();
    // Asked first, because under zip64 the fields read below can be markers and not values.
    if (HasZip64Locator(fd, eocd)) return ReadZip64Records(fd, shift, records);
    // A single archive is disk 0 and keeps its directory there; any other number is part of a set.
    if (get16(r + 4) != 0 || get16(r + 6) != 0) return Fault::MultiVolume;
    records.entries = get16(r + 10);
    records.directorySize = get32(r + 12);
    records.directoryOffset = get32(r + 16);
    return Fault::None;
}

// The local-header offset of the central header at header (of length bytes) moved up by shift.
Fault ShiftLocalOffset(unsigned char* header, std::size_t length, uint64_t shift)
{
    const uint32_t offset = get32(header + 42);
    if (offset != kMax32) {
        // A sum of exactly kMax32 is refused as well, because it would be read as the marker for a
        // zip64 offset. An offset of 1000 with a shift of 30000 becomes 31000.
        if (uint64_t(offset) + shift >= kMax32) return Fault::TooLarge;
        Put32(header + 42, static_cast<uint32_t>(offset + shift));
        return Fault::None;
    }
    // The offset is in the zip64 extra field, after the sizes that are there too.
    std::size_t skip = (get32(header + 24) == kMax32 ? 8 : 0) + (get32(header + 20) == kMax32 ? 8 : 0);
    const std::size_t extraStart = kCentralFileHeaderLen + get16(header + 28);
    const std::size_t extraEnd = std::min(length, extraStart + get16(header + 30));
    for (std::size_t at = extraStart; at + 4 <= extraEnd;) {
        const uint16_t id = get16(header + at), size = get16(header + at + 2);
        // With both sizes marked, skip is 16, so the offset lies 20 bytes into the field, past its
        // 4-byte head. The field must be long enough and end within the header's extra data.
        if (id == kExtraZip64 && skip + 8 <= size && at + 4 + size <= extraEnd) {
            unsigned char* field = header + at + 4 + skip;
            Put64(field, get64(field) + shift);
            return Fault::None;
        }
        // The 4 bytes of id and length move the walk on even when a field is empty.
        at += 4 + std::size_t(size);
    }
    return Fault::StructureError;
}

Fault ShiftDirectory(Bytes& directory, uint64_t entries, uint64_t shift)
{
    std::size_t at = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        // at stays at or below the directory's size, so the subtraction does not wrap.
        if (directory.size() - at < kCentralFileHeaderLen) return Fault::StructureError;
        unsigned char* header = directory.data() + at;
        if (get32(header) != kCentralFileHeaderSignature) return Fault::StructureError;
        // A 10-byte name, no extra data and no comment make 46 + 10 = 56 bytes to the next header.
        const std::size_t length =
            kCentralFileHeaderLen + std::size_t(get16(header + 28)) + get16(header + 30) + get16(header + 32);
        if (directory.size() - at < length) return Fault::StructureError;
        if (Fault fault = ShiftLocalOffset(header, length, shift); fault != Fault::None) return fault;
        at += length;
    }
    return Fault::None;
}

Fault ShiftEndRecords(EndRecords& records, uint64_t shift)
{
    unsigned char* r = records.endRecord.data() + 16;
    if (get32(r) != kMax32) {
        const uint64_t moved = uint64_t(get32(r)) + shift;
        // With zip64 the 32-bit field can give way to the marker, as zip64End carries the full
        // offset; without it there is nowhere to put a larger value.
        if (moved >= kMax32 && !records.zip64) return Fault::TooLarge;
        Put32(r, moved >= kMax32 ? kMax32 : static_cast<uint32_t>(moved));
    }
    if (records.zip64) {
        Put64(records.locator.data() + 8, get64(records.locator.data() + 8) + shift);
        Put64(records.zip64End.data() + 48, records.directoryOffset + shift);
    }
    return Fault::None;
}

// Reads, checks and shifts the central directory and the end records, then writes them back;
// nothing is written unless every record could be shifted.
bool ShiftOffsets(int fd, uint64_t eocd, uint64_t shift)
{
    EndRecords records;
    Fault fault = ReadEndRecords(fd, eocd, shift, records);
    // The directory ends where the next record starts, the zip64 end record if there is one.
    const uint64_t directoryEnd = records.zip64 ? records.zip64EndAt : eocd;
    // Position and record must agree: directoryEnd 35200 and size 200 put the start at 35000,
    // which is a recorded 5000 plus a shift of 30000. The size is compared first so that the
    // subtraction does not wrap.
    if (fault == Fault::None && (records.directorySize > directoryEnd ||
                                 directoryEnd - records.directorySize != records.directoryOffset + shift ||
                                 (records.entries > 0 && FindFirstLocalHeader(fd, shift) < 0)))
        fault = Fault::StructureError;
    std::optional<Bytes> directory;
    if (fault == Fault::None) {
        directory = ReadBlock(fd, directoryEnd - records.directorySize, records.directorySize);
        if (!directory) fault = Fault::StructureError;
    }
    if (fault == Fault::None) fault = ShiftDirectory(*directory, records.entries, shift);
    if (fault == Fault::None) fault = ShiftEndRecords(records, shift);
    if (fault != Fault::None) {
        ReportFault(fault);
        return false;
    }
    const uint64_t directoryAt = directoryEnd - records.directorySize;
    // The writes stop at the first failure and can leave a half-changed file;
    // WriteSelfExtractingFile works on its temporary, which is then removed.
    return WriteAt(fd, directoryAt, *directory) && WriteAt(fd, records.endRecordAt, records.endRecord) &&
           (!records.zip64 ||
            (WriteAt(fd, records.locatorAt, records.locator) && WriteAt(fd, records.zip64EndAt, records.zip64End)));
}

mode_t ProgramMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 gives 0755, 077 gives 0700; mkostemp made the file without execute permission.
    return 0755 & ~mask;
}

// Removes the temporary file unless it was kept.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : m_path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!m_kept) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return m_path; }
    // To be called once the rename has succeeded, when the temporary name no longer exists.
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_kept = false;
};

bool WriteStub(int fd, std::string_view stub)
{
    // A stub of 70000 bytes goes out in pieces of 30000, 30000 and 10000, with waiting messages
    // handled after each.
    for (std::size_t at = 0; at < stub.size(); at += kCopyBlock) {
        if (!WriteAll(fd, stub.data() + at, std::min(kCopyBlock, stub.size() - at))) {
            host::ExclamationBox(kSfxReadError);
            return false;
        }
        host::DispatchWaitingMessages();
    }
    return true;
}

// Reads and writes at the current file positions, so the archive lands behind the stub only if
// WriteStub ran before on the same descriptor.
bool CopyArchive(int from, int to, char* buffer)
{
    for (;;) {
        const ssize_t got = ::read(from, buffer, kCopyBlock);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            host::ExclamationBox(kSfxReadError);
            return false;
        }
        if (got == 0) return true;
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) {
            host::ExclamationBox(kSfxWriteError);
            return false;
        }
        host::DispatchWaitingMessages();
    }
}

}  // namespace

int64_t FindEndRecord(int fd, uint64_t size)
{
    if (size < kEndOfCentralDirLen) return -1;
    // The end record is followed only by its comment, so it starts within this many bytes of the
    // end.
    const uint64_t tailLength = std::min(size, kEndOfCentralDirLen + kMaxCommentLen);
    const uint64_t tailStart = size - tailLength;
    auto tail = ReadBlock(fd, tailStart, tailLength);
    if (!tail) return -1;
    for (uint64_t i = tailLength - kEndOfCentralDirLen + 1; i-- > 0;) {
        const unsigned char* record = tail->data() + i;
        if (get32(record) != kEndOfCentralDirSignature) continue;
        const uint64_t at = tailStart + i;
        // The signature can also occur inside a comment, so the comment length must reach the end
        // of the file exactly: at 970 in 1000 bytes it must be 8.
        if (get16(record + 20) == size - at - kEndOfCentralDirLen && DirectoryFits(fd, at, record))
            return static_cast<int64_t>(at);
    }
    return -1;
}

int64_t FindFirstLocalHeader(int fd, uint64_t from)
{
    // Blocks overlap by three bytes, so a signature across a block boundary is seen.
    Bytes block(1 << 16);
    for (uint64_t at = from;;) {
        ssize_t got = ::pread(fd, block.data(), block.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 4) return -1;
        for (std::size_t i = 0; i + 4 <= std::size_t(got); ++i)
            if (get32(block.data() + i) == kLocalFileHeaderSignature) return static_cast<int64_t>(at + i);
        at += static_cast<uint64_t>(got) - 3;
    }
}

// Raises the offsets by shift and must run once per file: after a nonzero shift the recorded
// offsets no longer match a second one, and the position check refuses it.
bool FixOffsets(const std::string& path, uint64_t shift)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size == 0) {
        host::ExclamationBox(kSfxEmptyWorkingFile);
        return false;
    }
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0) {
        host::ExclamationBox(kSfxCannotOpenDestination);
        return false;
    }
    const int64_t eocd = FindEndRecord(file.get(), static_cast<uint64_t>(st.st_size));
    if (eocd < 0) {
        host::ExclamationBox(kSfxNoEmbeddedZip);
        return false;
    }
    const bool shifted = ShiftOffsets(file.get(), static_cast<uint64_t>(eocd), shift);
    const bool synced = shifted && ::fsync(file.get()) == 0;
    // Close comes first so that it runs, and its result counts, even when an earlier step failed.
    return file.Close() && synced;
}

bool WriteSelfExtractingFile(const std::string& archivePath, const std::string& targetPath, std::string_view stub)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBlock]);
    if (!buffer) {
        host::ExclamationBox(kSfxNoBuffer);
        return false;
    }
    FileDescriptor archive(::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (archive.get() < 0 || ::fstat(archive.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        host::ExclamationBox(kSfxCannotOpenZip);
        return false;
    }
    if (st.st_size == 0) {
        host::ExclamationBox(kSfxEmptyZip);
        return false;
    }
    std::string temporaryPath;
    FileDescriptor out(CreateFileBeside(targetPath, temporaryPath));
    if (out.get() < 0) {
        host::ExclamationBox(kSfxCannotOpenExe);
        return false;
    }
    // From here every early return removes the temporary file, and the target stays as it was.
    TemporaryFile temporary(temporaryPath);
    host::WaitCursor wait;
    if (!WriteStub(out.get(), stub) || !CopyArchive(archive.get(), out.get(), buffer.get())) return false;
    // The order matters: the mode is set while the descriptor is open, FixOffsets opens the closed
    // file by its path, and the rename replaces the target only when all before it succeeded.
    const bool complete = ::fchmod(out.get(), ProgramMode()) == 0 && out.Close() &&
                          FixOffsets(temporary.Path(), stub.size()) &&
                          ::rename(temporary.Path().c_str(), targetPath.c_str()) == 0;
    if (!complete) {
        host::ExclamationBox(kSfxWriteError);
        return false;
    }
    temporary.Keep();
    // After the rename, since it is the directory's new entry that has to reach the disk.
    SyncDirectoryOf(targetPath);
    return true;
}

}  // namespace kelmar
