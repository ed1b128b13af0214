/*
 * Writes a zip archive front to back to m_out. Entries are copied raw from another archive, taken
 * already compressed from memory, or read from a file and compressed on the way. Each path writes
 * local header and data first and adds its CentralRecord to m_central after that, so an entry that
 * fails midway leaves bytes behind but no directory record. finish() comes last and turns
 * m_central into the central directory and end records. keepTogether() may move to another disk,
 * so it goes before offset() and disk() are read.
 */
#include "zipwriter.h"

#include "parallel_deflate.h"

#include "centraldir.h"
#include "codec.h"
#include "crc32.h"
#include "dostime.h"
#include "entryreader.h"
#include "format.h"
#include "methods.h"
#include "winzipaes.h"
#include "zipcrypto.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace vantzip::zip {

namespace {

constexpr uint16_t kMadeByUnix = (uint16_t(kHostUnix) << 8) | 30;
// A streamed entry whose size comes this close to 4 GiB gets zip64 sizes: deflate may expand
// incompressible data a little, and the header is written before the sizes are known.
constexpr uint64_t kStreamZip64Threshold = 0xFFFFFFFFull - (0xFFFFFFFFull >> 8);

// The values go in the order given; the format wants uncompressed size, compressed size, header
// offset. An empty list gives a bare 4-byte header with size 0, which writeCentralRecord() extends
// with a disk number.
std::string zip64Extra(const std::vector<uint64_t>& values)
{
    std::string out;
    FieldWriter w(out);
    w.u16(kExtraZip64).u16(uint16_t(values.size() * 8));
    for (uint64_t v : values) w.u64(v);
    return out;
}

}  // namespace

std::string newEntryExtra(std::time_t mtime)
{
    std::string out;
    FieldWriter(out).u16(kExtraExtendedTimestamp).u16(5);
    out.push_back(char(1));  // modification time present
    FieldWriter(out).u32(uint32_t(std::clamp<std::time_t>(mtime, 0, std::time_t(kMax32))));  // unsigned: to 2106
    return out;
}

// Maps m_out's last error, so call it directly after the m_out call that failed. A full disk, a
// file size limit and an exhausted quota all count as DiskFull.
ZipError ZipWriter::failure() const
{
    int err = m_out.lastError();
    return err == ENOSPC || err == EFBIG || err == EDQUOT ? ZipError::DiskFull : ZipError::Write;
}

ZipError ZipWriter::writeBytes(const std::string& bytes)
{
    return m_out.write(bytes.data(), bytes.size()) ? ZipError::None : failure();
}

ZipError ZipWriter::writeLocalHeader(const CentralRecord& rec, bool zip64, bool streamed)
{
    std::string h;
    FieldWriter w(h);
    std::string extra = rec.extra;
    // A local zip64 field holds both sizes even when one is small. A streamed entry has zeros
    // here, as its real sizes follow in the data descriptor. The field goes into a copy of the
    // extra data, since writeCentralRecord() builds its own.
    if (zip64) extra += zip64Extra({streamed ? 0 : rec.uncompressedSize, streamed ? 0 : rec.compressedSize});
    w.u32(kLocalFileHeaderSignature)
        .u16(zip64 ? std::max(kVersionZip64, rec.versionNeeded) : rec.versionNeeded)
        .u16(rec.flags)
        .u16(rec.method);
    w.u16(rec.dosTime).u16(rec.dosDate).u32(streamed ? 0 : rec.crc32);
    w.u32(zip64 ? kMax32 : uint32_t(rec.compressedSize)).u32(zip64 ? kMax32 : uint32_t(rec.uncompressedSize));
    w.u16(uint16_t(rec.rawName.size())).u16(uint16_t(extra.size())).bytes(rec.rawName).bytes(extra);
    if (!m_out.keepTogether(h.size())) return failure();
    return writeBytes(h);
}

// Takes the current offset and disk as the entry's position, so the local header must be the next
// thing written.
ZipWriter::CentralRecord ZipWriter::recordFor(const EntrySource& source) const
{
    CentralRecord rec;
    rec.rawName = source.storedName;
    rec.extra = newEntryExtra(source.mtime);
    rec.versionMadeBy = kMadeByUnix;
    rec.versionNeeded = kVersionDefault;
    DosDateTime dt = toDosDateTime(source.mtime);
    rec.dosDate = dt.date;
    rec.dosTime = dt.time;
    rec.externalAttributes = (source.unixMode << 16) | source.dosAttributes;
    rec.localHeaderOffset = m_out.offset();
    rec.disk = m_out.disk();
    if (needsUtf8Flag(source.storedName)) rec.flags |= kFlagUtf8;
    return rec;
}

ZipError ZipWriter::copyPrefix(ArchiveInput& input, uint64_t length)
{
    InputCursor cur(input, 0, length);
    std::string buf;
    while (cur.remaining() > 0) {
        buf.resize(std::size_t(std::min<uint64_t>(cur.remaining(), 1 << 16)));
        if (!cur.read(buf.data(), buf.size())) return ZipError::Truncated;
        ZipError e = writeBytes(buf);
        if (e != ZipError::None) return e;
    }
    return ZipError::None;
}

// Moves an entry without decoding it: local header and data go over as raw bytes, whatever the
// method or encryption. The central record repeats the source's values except for offset and disk,
// which come from the output.
ZipError ZipWriter::copyEntry(ArchiveInput& input, const ZipEntry& entry)
{
    LocalHeaderInfo local;
    ZipError e = readLocalHeader(input, entry, local);
    if (e != ZipError::None) return e;
    CentralRecord rec;
    rec.rawName = entry.rawName;
    rec.extra = entry.rawExtra;
    rec.comment = entry.rawComment;
    rec.versionMadeBy = entry.versionMadeBy;
    rec.versionNeeded = entry.versionNeeded;
    rec.flags = entry.flags;
    rec.method = entry.method;
    rec.dosTime = entry.dosTime;
    rec.dosDate = entry.dosDate;
    rec.crc32 = entry.crc32;
    rec.compressedSize = entry.compressedSize;
    rec.uncompressedSize = entry.uncompressedSize;
    rec.internalAttributes = entry.internalAttributes;
    rec.externalAttributes = entry.externalAttributes;
    if (!m_out.keepTogether(std::size_t(local.headerLength))) return failure();
    rec.localHeaderOffset = m_out.offset();
    rec.disk = m_out.disk();
    InputCursor cur(input, entry.localHeaderOffset, local.dataOffset + entry.compressedSize);
    std::string buf;
    uint64_t copied = 0;
    while (cur.remaining() > 0) {
        buf.resize(std::size_t(std::min<uint64_t>(cur.remaining(), 1 << 16)));
        if (!cur.read(buf.data(), buf.size())) return ZipError::Truncated;
        if ((e = writeBytes(buf)) != ZipError::None) return e;
        copied += buf.size();
        if (copyProgress && !copyProgress(copied)) return ZipError::Cancelled;
    }
    if (entry.flags & kFlagDataDescriptor) {
        // Written afresh from the central directory: the original may lack its signature.
        std::string d;
        FieldWriter w(d);
        w.u32(kDataDescriptorSignature).u32(entry.crc32);
        // The width follows the local header copied above, not the sizes: a reader that finds a
        // zip64 field there expects 8-byte sizes.
        if (local.zip64Extra)
            w.u64(entry.compressedSize).u64(entry.uncompressedSize);
        else
            w.u32(uint32_t(entry.compressedSize)).u32(uint32_t(entry.uncompressedSize));
        if ((e = writeBytes(d)) != ZipError::None) return e;
    }
    m_central.push_back(std::move(rec));
    return ZipError::None;
}

ZipWriter::WrittenData ZipWriter::lastWritten() const
{
    if (m_central.empty()) return {};
    return {m_central.back().crc32, m_central.back().uncompressedSize};
}

ZipError ZipWriter::addPrepared(const PreparedEntry& entry)
{
    // Reserves room for the header before recordFor() notes the offset; a disk change inside
    // writeLocalHeader() would make that offset wrong. Of the 64 spare bytes the timestamp takes 9
    // and a zip64 field 20, which leaves 35 for entry.extra.
    if (!m_out.keepTogether(kLocalFileHeaderLen + entry.source.storedName.size() + 64)) return failure();
    CentralRecord rec = recordFor(entry.source);
    rec.extra += entry.extra;
    rec.versionNeeded = std::max(rec.versionNeeded, entry.versionNeeded);
    // Replaces what recordFor() set, so entry.flags must already carry the UTF-8 bit when the name
    // needs it.
    rec.flags = entry.flags;
    rec.method = entry.method;
    rec.dosDate = entry.dosDate;
    rec.dosTime = entry.dosTime;
    rec.crc32 = entry.crc32;
    rec.compressedSize = entry.data.size();
    rec.uncompressedSize = entry.uncompressedSize;
    // The limit itself counts as too big, because 0xFFFFFFFF is the marker for a size kept in the
    // zip64 field.
    bool zip64 = rec.compressedSize >= kMax32 || rec.uncompressedSize >= kMax32;
    ZipError e = writeLocalHeader(rec, zip64, false);
    if (e == ZipError::None) e = writeBytes(entry.data);
    if (e != ZipError::None) return e;
    if (zip64) rec.versionNeeded = std::max(rec.versionNeeded, kVersionZip64);
    m_central.push_back(std::move(rec));
    return ZipError::None;
}

// Compresses a file straight into the archive. The header goes out before sizes and CRC are known,
// so they follow in a data descriptor and are then filled into the record for the central
// directory.
ZipError ZipWriter::addStreamed(const EntrySource& source, const CompressOptions& options)
{
    // With O_NOFOLLOW a path whose last part is a symbolic link fails with Read instead of
    // archiving the link's target.
    int fd = ::open(source.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return ZipError::Read;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (!m_out.keepTogether(kLocalFileHeaderLen + source.storedName.size() + 64)) return failure();
    CentralRecord rec = recordFor(source);
    rec.flags |= kFlagDataDescriptor;
    const uint16_t method = options.level > 0 ? options.method : kMethodStored;
    rec.method = method;
    rec.flags |= methodFlags(method);
    rec.versionNeeded = std::max(rec.versionNeeded, versionNeededFor(method));
    std::unique_ptr<WinZipAes> aes = options.password && options.aesStrength ? std::make_unique<WinZipAes>() : nullptr;
    if (aes) {
        // The real method moves into the AES field and the record gets the AES method; the local
        // variable keeps the real one for pumpStream(). AE-1 fits because the descriptor and
        // central record do store the CRC.
        rec.extra += makeAesExtra({kAesVersion1, options.aesStrength, method});
        rec.method = kMethodWinZipAes;
        rec.versionNeeded = std::max(rec.versionNeeded, versionNeededFor(kMethodWinZipAes));
    }
    if (options.password) rec.flags |= kFlagEncrypted;
    // Fixed before reading, since the header needs it. The threshold is 0xFF000000, 16 MiB below 4
    // GiB; a file that grows past it while being read is stopped in pumpStream().
    const bool zip64 = source.size >= kStreamZip64Threshold;
    ZipError e = writeLocalHeader(rec, zip64, true);
    if (e != ZipError::None) return e;
    StreamedData data;
    if ((e = pumpStream(fd, source, options, {rec, method, aes.get(), zip64}, data)) != ZipError::None) return e;
    if (!zip64 && (data.written >= kMax32 || data.size >= kMax32)) return ZipError::Read;  // grew while being read
    if ((e = writeDataDescriptor(data, zip64)) != ZipError::None) return e;
    rec.crc32 = data.crc32;
    rec.compressedSize = data.written;
    rec.uncompressedSize = data.size;
    if (zip64) rec.versionNeeded = std::max(rec.versionNeeded, kVersionZip64);
    m_central.push_back(std::move(rec));
    if (options.progress && !options.progress(100)) return ZipError::Cancelled;
    return ZipError::None;
}

// Reads the file in pieces of up to 1 MiB and runs each through CRC, compression, encryption and
// output. data.written also counts the encryption header and authentication code, because the
// entry's compressed size covers them.
ZipError ZipWriter::pumpStream(int fd, const EntrySource& source, const CompressOptions& options,
                               const StreamCoding& coding, StreamedData& data)
{
    ZipError e = ZipError::None;
    std::unique_ptr<ZipCrypto> crypto;
    if (coding.aes) {
        std::string header = aesHeader(*coding.aes, *options.password, options.aesStrength);
        if (header.empty()) return ZipError::Memory;
        if ((e = writeBytes(header)) != ZipError::None) return e;
        data.written += header.size();
    } else if (options.password) {
        crypto = std::make_unique<ZipCrypto>(*options.password);
        std::string header = crypto->makeHeader(uint8_t(coding.record.dosTime >> 8), options.seed);
        if ((e = writeBytes(header)) != ZipError::None) return e;
        data.written += header.size();
    }
    // Large entries are deflated block by block on worker threads, in one stream; the other
    // methods compress in their own library's stream.
    std::unique_ptr<ParallelDeflateStream> deflater;
    std::unique_ptr<Compressor> compressor;
    if (coding.method == kMethodDeflated) {
        deflater = std::make_unique<ParallelDeflateStream>(options.level);
        if (!deflater->ok()) return ZipError::Memory;
    } else if (coding.method != kMethodStored) {
        compressor = makeCompressor(coding.method, options.level);
        if (!compressor) return ZipError::Memory;
    }
    std::vector<uint8_t> in(1 << 20);
    std::string out;
    int lastPercent = -1;
    while (true) {
        ssize_t n = ::read(fd, in.data(), in.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ZipError::Read;
        // End of file still makes one pass with n = 0, so that the compressor can flush its tail
        // and the authentication code gets written. An empty file has just this pass.
        const bool last = n == 0;
        data.crc32 = crc32Update(data.crc32, in.data(), std::size_t(n));
        data.size += uint64_t(n);
        if (data.size > source.size && !coding.zip64 && data.size >= kStreamZip64Threshold) return ZipError::Read;
        out.clear();
        if (deflater) {
            if (!deflater->feed(in.data(), std::size_t(n), last, out)) return ZipError::Memory;
        } else if (compressor) {
            if (!compressor->feed(in.data(), std::size_t(n), last, out)) return ZipError::Memory;
        } else {
            out.assign(reinterpret_cast<const char*>(in.data()), std::size_t(n));
        }
        if (crypto) crypto->encrypt(reinterpret_cast<uint8_t*>(out.data()), out.size());
        if (coding.aes && !coding.aes->encrypt(reinterpret_cast<uint8_t*>(out.data()), out.size()))
            return ZipError::Memory;
        // Appended after the encryption step, so the code itself is not encrypted.
        if (coding.aes && last) {
            uint8_t code[kAesAuthCodeLen];
            if (!coding.aes->authCode(code)) return ZipError::Memory;
            out.append(reinterpret_cast<const char*>(code), sizeof code);
        }
        if ((e = writeBytes(out)) != ZipError::None) return e;
        data.written += out.size();
        // Held at 99 until addStreamed() reports 100 with the entry complete. With 3 MiB read of a
        // 4 MiB source it is 75.
        const int percent = source.size ? int(std::min<uint64_t>(data.size * 100 / source.size, 99)) : 0;
        if (options.progress && percent != lastPercent) {
            lastPercent = percent;
            if (!options.progress(percent)) return ZipError::Cancelled;
        }
        if (last) return ZipError::None;
    }
}

// zip64 must be the choice made for the local header, because readers take the width from there:
// 24 bytes with it, 16 without.
ZipError ZipWriter::writeDataDescriptor(const StreamedData& data, bool zip64)
{
    std::string d;
    FieldWriter w(d);
    w.u32(kDataDescriptorSignature).u32(data.crc32);
    if (zip64)
        w.u64(data.written).u64(data.size);
    else
        w.u32(uint32_t(data.written)).u32(uint32_t(data.size));
    return writeBytes(d);
}

// Only values too big for their fixed field go into the zip64 field; the fixed field then holds
// all ones, which tells the reader what to look for. An offset of 5 GiB alone gives one 8-byte
// value, and the sizes stay in place.
ZipError ZipWriter::writeCentralRecord(const CentralRecord& rec)
{
    std::vector<uint64_t> big;
    if (rec.uncompressedSize >= kMax32) big.push_back(rec.uncompressedSize);
    if (rec.compressedSize >= kMax32) big.push_back(rec.compressedSize);
    if (rec.localHeaderOffset >= kMax32) big.push_back(rec.localHeaderOffset);
    std::string extra = rec.extra;
    std::string z = big.empty() ? std::string() : zip64Extra(big);
    if (rec.disk >= kMax16) {
        if (z.empty()) z = zip64Extra({});
        FieldWriter(z).u32(rec.disk);
        // zip64Extra() counted the 8-byte values only. With one value z is now 4 + 8 + 4 = 16
        // bytes, so the size becomes 12. It is 28 at most, so the low byte is enough.
        z[2] = char(uint8_t(z.size() - 4));
    }
    extra = z + extra;
    uint16_t needed = z.empty() ? rec.versionNeeded : std::max<uint16_t>(rec.versionNeeded, kVersionZip64);
    std::string h;
    FieldWriter w(h);
    w.u32(kCentralFileHeaderSignature).u16(rec.versionMadeBy).u16(needed).u16(rec.flags).u16(rec.method);
    w.u16(rec.dosTime).u16(rec.dosDate).u32(rec.crc32);
    w.u32(rec.compressedSize >= kMax32 ? kMax32 : uint32_t(rec.compressedSize));
    w.u32(rec.uncompressedSize >= kMax32 ? kMax32 : uint32_t(rec.uncompressedSize));
    w.u16(uint16_t(rec.rawName.size())).u16(uint16_t(extra.size())).u16(uint16_t(rec.comment.size()));
    w.u16(rec.disk >= kMax16 ? kMax16 : uint16_t(rec.disk)).u16(rec.internalAttributes).u32(rec.externalAttributes);
    w.u32(rec.localHeaderOffset >= kMax32 ? kMax32 : uint32_t(rec.localHeaderOffset));
    w.bytes(rec.rawName).bytes(extra).bytes(rec.comment);
    if (!m_out.keepTogether(h.size())) return failure();
    return writeBytes(h);
}

// Writes the central directory and the end records, so the entries must all be in by now. A
// comment over the limit is refused before anything is written.
ZipError ZipWriter::finish(const std::string& comment)
{
    if (comment.size() > kMaxCommentLen) return ZipError::Structure;
    // A volume output starts the central directory on a disk that holds all of it (at most
    // 32 bytes of zip64 field per record).
    uint64_t directoryBytes = kZip64EndOfCentralDirLen + kZip64LocatorLen + kEndOfCentralDirLen + comment.size();
    for (const auto& rec : m_central)
        directoryBytes += kCentralFileHeaderLen + rec.rawName.size() + rec.extra.size() + rec.comment.size() + 32;
    // The reservation covers the tail too, so the disk numbers and recordOffset taken below still
    // hold when the tail is written.
    if (!m_out.keepTogether(std::size_t(directoryBytes))) return failure();
    uint32_t cdDisk = m_out.disk();
    uint64_t cdOffset = m_out.offset();
    uint64_t start = cdOffset;
    for (const auto& rec : m_central) {
        ZipError e = writeCentralRecord(rec);
        if (e != ZipError::None) return e;
    }
    uint64_t cdSize = m_out.offset() - start;  // single-disk view; a volume output keeps its own count
    uint32_t thisDisk = m_out.disk();
    uint64_t count = m_central.size();
    bool zip64 = count >= kMax16 || cdSize >= kMax32 || cdOffset >= kMax32 || thisDisk >= kMax16;
    std::string tail;
    FieldWriter w(tail);
    if (zip64) {
        uint64_t recordOffset = m_out.offset();
        w.u32(kZip64EndOfCentralDirSignature).u64(kZip64EndOfCentralDirLen - 12);
        w.u16(kMadeByUnix).u16(kVersionZip64).u32(thisDisk).u32(cdDisk).u64(count).u64(count);
        w.u64(cdSize).u64(cdOffset);
        // The locator gives the disk and offset of the zip64 record, then the number of disks.
        // Disks count from 0, so a last disk of 2 means 3.
        w.u32(kZip64EndOfCentralDirLocatorSignature).u32(thisDisk).u64(recordOffset).u32(thisDisk + 1);
    }
    w.u32(kEndOfCentralDirSignature);
    w.u16(thisDisk >= kMax16 ? kMax16 : uint16_t(thisDisk)).u16(cdDisk >= kMax16 ? kMax16 : uint16_t(cdDisk));
    w.u16(count >= kMax16 ? kMax16 : uint16_t(count)).u16(count >= kMax16 ? kMax16 : uint16_t(count));
    w.u32(cdSize >= kMax32 ? kMax32 : uint32_t(cdSize)).u32(cdOffset >= kMax32 ? kMax32 : uint32_t(cdOffset));
    w.u16(uint16_t(comment.size())).bytes(comment);
    if (!m_out.keepTogether(tail.size())) return failure();
    return writeBytes(tail);
}

}  // namespace vantzip::zip
