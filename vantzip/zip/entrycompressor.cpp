/*
 * Turns one source into a finished entry held in memory: read, checksum, compress, then encrypt.
 * The CRC and size are taken from the plain bytes, and compression comes before encryption because
 * encrypted data hardly shrinks. Errors travel in the entry's error field, so a caller must look
 * at it before using the data. The work is kept in locals, but the progress callback in the
 * options is called on whichever thread runs the entry.
 */
#include "entrycompressor.h"

#include "centraldir.h"
#include "codec.h"
#include "crc32.h"
#include "dostime.h"
#include "format.h"
#include "methods.h"
#include "winzipaes.h"
#include "zipcrypto.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip::zip {

namespace {

// Reads at most limit + 1 bytes, so that a file that grew past the limit is noticed.
ZipError readWholeFile(const std::string& path, uint64_t expected, uint64_t limit, std::string& out)
{
    // O_NOFOLLOW makes the open fail if the last path component has become a symlink since the
    // candidates were collected.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return ZipError::Read;
    out.clear();
    // The spare byte lets an unchanged file finish without growing the buffer: a 10-byte file gets
    // 11 bytes, the first read returns 10 and the next returns 0.
    out.resize(std::size_t(std::min(expected, limit)) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == out.size()) {
            if (out.size() > limit) break;
            // The file is larger than expected: the buffer doubles, but never beyond limit + 1,
            // where a full buffer proves the file too big.
            out.resize(std::size_t(std::min<uint64_t>(uint64_t(out.size()) * 2, limit + 1)));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ZipError::Read;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got > limit) return ZipError::Read;
    out.resize(got);
    return ZipError::None;
}

ZipError readLinkTarget(const std::string& path, std::string& out)
{
    out.assign(4096, '\0');
    ssize_t n = ::readlink(path.c_str(), out.data(), out.size());
    // readlink cuts a long target without an error, so a completely filled buffer counts as a
    // failure and 4095 bytes is the longest target accepted.
    if (n < 0 || std::size_t(n) >= out.size()) return ZipError::Read;
    out.resize(std::size_t(n));
    return ZipError::None;
}

// Compresses with the options' method; false when the result would not be smaller.
bool compressWhole(const uint8_t* in, std::size_t n, const CompressOptions& options, std::string& out)
{
    if (options.method == kMethodDeflated) return deflateBuffer(in, n, options.level, out);
    std::unique_ptr<Compressor> c = makeCompressor(options.method, options.level);
    out.clear();
    // Empty input fails the size test, since no output is smaller than 0 bytes, and is then
    // stored.
    return c && c->feed(in, n, true, out) && out.size() < n;
}

}  // namespace

// Encrypts entry.data in place and leaves it as header, ciphertext, authentication code. The code
// is taken after encryption because it covers the ciphertext. On failure the data may already be
// changed, so the entry must not be written.
ZipError encryptWithAes(PreparedEntry& entry, const std::string& password, uint8_t strength)
{
    WinZipAes aes;
    std::string header = aesHeader(aes, password, strength);
    if (header.empty() || !aes.encrypt(reinterpret_cast<uint8_t*>(entry.data.data()), entry.data.size()))
        return ZipError::Memory;
    uint8_t code[kAesAuthCodeLen];
    if (!aes.authCode(code)) return ZipError::Memory;
    entry.data.insert(0, header);
    entry.data.append(reinterpret_cast<const char*>(code), sizeof code);
    // The extra field has to record entry.method before the next line replaces it; for Deflate it
    // keeps 8 while the entry shows 99.
    entry.extra += makeAesExtra({kAesVersion1, strength, entry.method});
    entry.method = kMethodWinZipAes;
    entry.flags |= kFlagEncrypted;
    entry.versionNeeded = std::max(entry.versionNeeded, versionNeededFor(kMethodWinZipAes));
    return ZipError::None;
}

bool fitsInMemory(const EntrySource& source)
{
    return source.isDirectory || source.isSymlink || source.size <= kWholeBufferLimit;
}

PreparedEntry prepareEntry(const EntrySource& source, const CompressOptions& options)
{
    PreparedEntry out;
    out.source = source;
    DosDateTime dt = toDosDateTime(source.mtime);
    out.dosDate = dt.date;
    out.dosTime = dt.time;
    if (needsUtf8Flag(source.storedName)) out.flags |= kFlagUtf8;
    auto progress = [&](int p) { return !options.progress || options.progress(p); };
    if (!progress(0)) {
        out.error = ZipError::Cancelled;
        return out;
    }
    if (source.isDirectory) {
        out.method = kMethodStored;
        if (!progress(100)) out.error = ZipError::Cancelled;
        return out;
    }
    std::string plain;
    out.error = source.isSymlink ? readLinkTarget(source.hostPath, plain)
                                 : readWholeFile(source.hostPath, source.size, kWholeBufferLimit, plain);
    if (out.error != ZipError::None) return out;
    out.uncompressedSize = plain.size();
    // This must precede the move of plain into out.data below, which also ends the use of bytes.
    out.crc32 = crc32Update(0, plain.data(), plain.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
    if (options.level > 0 && compressWhole(bytes, plain.size(), options, out.data)) {
        out.method = options.method;
        out.flags |= methodFlags(options.method);
        out.versionNeeded = std::max(out.versionNeeded, versionNeededFor(options.method));
    } else {
        // Reached for level 0 and when compression failed or saved nothing; the assignment also
        // drops whatever the attempt left in out.data.
        out.method = kMethodStored;
        out.data = std::move(plain);
    }
    if (options.password && options.aesStrength) {
        out.error = encryptWithAes(out, *options.password, options.aesStrength);
    } else if (options.password) {
        ZipCrypto crypto(*options.password);
        // The header goes through the cipher first because the key state runs on from it into the
        // data. Its check byte is the CRC's top byte, 0xAA for 0xAABBCCDD, which lets a reader
        // reject most wrong passwords early.
        std::string header = crypto.makeHeader(uint8_t(out.crc32 >> 24), options.seed);
        crypto.encrypt(reinterpret_cast<uint8_t*>(out.data.data()), out.data.size());
        out.data.insert(0, header);
        out.flags |= kFlagEncrypted;
    }
    if (!progress(100)) out.error = ZipError::Cancelled;
    return out;
}

}  // namespace vantzip::zip
