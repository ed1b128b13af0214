/*
 * Reads an entry in chunks from the archive to a sink: the local header gives the data's position,
 * then each chunk is decrypted, decompressed and passed on with a running CRC and byte count.
 * Sizes, method and CRC come from the central directory's entry, not from the local header. The
 * final checks run after the last chunk, so the sink may have received every byte before an error
 * is returned, and the caller must then discard its output.
 */
#include "entryreader.h"

#include "methods.h"
#include "crc32.h"
#include "format.h"
#include "winzipaes.h"
#include "zipcrypto.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vantzip::zip {

ZipError readLocalHeader(ArchiveInput& input, const ZipEntry& entry, LocalHeaderInfo& out)
{
    // This offset value stands for an entry whose local header lies on another volume.
    if (entry.localHeaderOffset == UINT64_MAX) return ZipError::MultiVolume;
    uint8_t h[kLocalFileHeaderLen];
    if (!input.readAt(entry.localHeaderOffset, h, sizeof h)) return ZipError::Truncated;
    if (get32(h) != kLocalFileHeaderSignature) return ZipError::Structure;
    // The local name and extra lengths can differ from the central ones, so the data offset must
    // be worked out from these two.
    uint16_t nameLen = get16(h + 26), extraLen = get16(h + 28);
    out.headerLength = kLocalFileHeaderLen + nameLen + extraLen;
    out.dataOffset = entry.localHeaderOffset + out.headerLength;
    out.zip64Extra = false;
    if (extraLen) {
        std::string extra(extraLen, '\0');
        if (!input.readAt(entry.localHeaderOffset + kLocalFileHeaderLen + nameLen, extra.data(), extraLen))
            return ZipError::Truncated;
        const auto* b = reinterpret_cast<const uint8_t*>(extra.data());
        // Each field is a 2-byte id, a 2-byte size and the content, so a field with 8 bytes of
        // content moves i by 12. A tail shorter than 4 bytes is ignored.
        for (std::size_t i = 0; i + 4 <= extra.size(); i += 4 + get16(b + i + 2))
            if (get16(b + i) == kExtraZip64) out.zip64Extra = true;
    }
    // The first test keeps the unsigned subtraction from wrapping. With regionEnd 1000 and data at
    // 940, 60 compressed bytes fit and 61 do not.
    if (out.dataOffset > entry.regionEnd || entry.compressedSize > entry.regionEnd - out.dataOffset) {
        // Past the end of the input it is truncation; otherwise it runs into other data.
        return out.dataOffset + entry.compressedSize > input.size() ? ZipError::Truncated : ZipError::Overlap;
    }
    return ZipError::None;
}

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Holds the state of one entry's decoding and is good for a single run, since the counters, CRC
// and ciphers are not reset. It keeps references to the entry, options and sink, which must
// outlive it.
class EntryDecoder {
public:
    EntryDecoder(const ZipEntry& entry, const ReadOptions& options, const EntrySink& sink)
        : m_entry(entry), m_options(options), m_sink(sink)
    {
    }

    ZipError run(ArchiveInput& input, uint64_t dataOffset)
    {
        uint64_t remaining = m_entry.compressedSize;
        uint64_t pos = dataOffset;
        // Moves pos past the encryption header and shrinks remaining to the ciphertext, so it has
        // to come before the buffer is sized and the loop starts.
        ZipError e = startDecryption(input, pos, remaining);
        if (e != ZipError::None) return e;
        m_decoder = makeDecompressor(m_entry.dataMethod(), m_entry.flags, m_entry.uncompressedSize);
        if (!report(0)) return ZipError::Cancelled;
        std::vector<uint8_t> in(std::size_t(std::min<uint64_t>(remaining, kChunk)));
        while (remaining > 0) {
            std::size_t n = std::size_t(std::min<uint64_t>(remaining, kChunk));
            if (!input.readAt(pos, in.data(), n)) return ZipError::Truncated;
            if (m_crypto) m_crypto->decrypt(in.data(), n);
            if (m_aes && !m_aes->decrypt(in.data(), n)) return ZipError::Memory;
            pos += n;
            remaining -= n;
            // Without a decompressor the bytes are already the content and go straight to emit.
            e = m_decoder ? decodeChunk(in.data(), n) : emit(in.data(), n);
            if (e != ZipError::None) return e;
            if (m_ended && remaining > 0) return ZipError::SizeMismatch;  // data after the stream's end
        }
        // pos now stands just behind the ciphertext, where the authentication code is stored. The
        // code is checked only here because it covers all of the ciphertext.
        if (m_aes && (e = checkAuthCode(input, pos)) != ZipError::None) return e;
        // Some streams have no end mark that the decoder reports, so mayEndHere decides whether
        // stopping at this point is acceptable.
        if (m_decoder && !m_ended && !m_decoder->mayEndHere())
            return m_entry.compressedSize == 0 ? ZipError::SizeMismatch : ZipError::Truncated;
        if (m_produced != m_entry.uncompressedSize) return ZipError::SizeMismatch;
        if (checksCrc() && m_crc != m_entry.crc32) return ZipError::BadCrc;
        // 100 is reported only here, after every check has passed; emit holds it back.
        if (!report(100)) return ZipError::Cancelled;
        return ZipError::None;
    }

private:
    // Reads the encryption header and sets up decryption; pos and remaining then cover the
    // encrypted data alone.
    ZipError startDecryption(ArchiveInput& input, uint64_t& pos, uint64_t& remaining)
    {
        if (!m_entry.isEncrypted()) return ZipError::None;
        if (m_entry.aes) return startAes(input, pos, remaining);
        // A missing password gives the same error as a wrong one. The length test also keeps the
        // subtraction below from wrapping.
        if (!m_options.password || remaining < kEncryptionHeaderLen) return ZipError::BadPassword;
        m_crypto = std::make_unique<ZipCrypto>(*m_options.password);
        uint8_t header[kEncryptionHeaderLen];
        if (!input.readAt(pos, header, sizeof header)) return ZipError::Truncated;
        // The check compares a single byte, so about one wrong password in 256 gets through and
        // shows up later as damaged data or a bad CRC. The call also advances the keys over the
        // header, which decrypting the data depends on.
        if (!m_crypto->checkHeader(header, encryptionCheckByte(m_entry.flags, m_entry.crc32, m_entry.dosTime)))
            return ZipError::BadPassword;
        pos += kEncryptionHeaderLen;
        remaining -= kEncryptionHeaderLen;
        return ZipError::None;
    }

    // Derives the keys from password and salt, then compares the two-byte verifier. A wrong
    // password can match it by chance, in which case the authentication code catches it at the
    // end.
    ZipError startAes(ArchiveInput& input, uint64_t& pos, uint64_t& remaining)
    {
        uint8_t strength = m_entry.aes->strength;
        std::size_t saltLen = aesSaltLength(strength);
        // A salt length of 0 marks a strength that is not known.
        if (!saltLen) return ZipError::UnsupportedMethod;
        if (remaining < aesOverhead(strength)) return ZipError::Truncated;
        if (!m_options.password) return ZipError::BadPassword;
        // 16 bytes is the longest salt, used by AES-256.
        uint8_t header[16 + kAesVerifierLen];
        if (!input.readAt(pos, header, saltLen + kAesVerifierLen)) return ZipError::Truncated;
        m_aes = std::make_unique<WinZipAes>();
        uint8_t verifier[kAesVerifierLen];
        if (!m_aes->start(*m_options.password, strength, header, verifier)) return ZipError::Memory;
        if (std::memcmp(verifier, header + saltLen, kAesVerifierLen) != 0) return ZipError::BadPassword;
        pos += saltLen + kAesVerifierLen;
        // The overhead includes the trailing authentication code, which pos has not passed. For
        // AES-256 with 128 stored bytes, pos moves by 18 and remaining becomes 100, leaving the
        // last 10 for checkAuthCode.
        remaining -= aesOverhead(strength);
        return ZipError::None;
    }

    ZipError checkAuthCode(ArchiveInput& input, uint64_t pos)
    {
        uint8_t stored[kAesAuthCodeLen], computed[kAesAuthCodeLen];
        if (!input.readAt(pos, stored, sizeof stored)) return ZipError::Truncated;
        if (!m_aes->authCode(computed)) return ZipError::Memory;
        return std::memcmp(stored, computed, sizeof stored) == 0 ? ZipError::None : ZipError::BadAuthCode;
    }

    // AE-2 entries carry no CRC; their authentication code stands for it.
    bool checksCrc() const { return !m_entry.aes || m_entry.aes->version != kAesVersion2; }

    // Calls the callback only when the percentage changes, so many small chunks do not flood it.
    // The initial -1 lets 0 through.
    bool report(int percent)
    {
        if (!m_options.progress) return true;
        if (percent == m_lastPercent) return true;
        m_lastPercent = percent;
        if (!m_options.progress(percent)) {
            m_cancelled = true;
            return false;
        }
        return true;
    }

    ZipError emit(const uint8_t* data, std::size_t n)
    {
        // Checked before the sink is called, so it never receives more than the declared size. The
        // subtraction cannot wrap because this same test keeps m_produced within that size.
        if (n > m_entry.uncompressedSize - m_produced) return ZipError::SizeMismatch;
        m_crc = crc32Update(m_crc, data, n);
        m_produced += n;
        if (!m_sink(data, n)) return m_cancelled ? ZipError::Cancelled : ZipError::Write;
        uint64_t total = m_entry.uncompressedSize;
        // 50 of 200 bytes gives 25.
        int percent = total ? int(m_produced * 100 / total) : 100;
        if (percent < 100 && !report(percent)) return ZipError::Cancelled;
        return ZipError::None;
    }

    // Feeds one input chunk to the decoder until it is used up and no output is pending. Output is
    // emitted before the status is examined, so bytes produced along with an error or the end
    // still reach the sink.
    ZipError decodeChunk(const uint8_t* data, std::size_t n)
    {
        uint8_t out[kChunk];
        while (true) {
            std::size_t consumed = 0, produced = 0;
            auto status = m_decoder->decode(data, n, consumed, out, sizeof out, produced);
            data += consumed;
            n -= consumed;
            if (produced) {
                ZipError e = emit(out, produced);
                if (e != ZipError::None) return e;
            }
            if (status == Decompressor::Status::DataError) return ZipError::BadCrc;
            if (status == Decompressor::Status::MemoryError) return ZipError::Memory;
            if (status == Decompressor::Status::End) {
                m_ended = true;
                // Input left in this chunk after the stream's end is an error; run makes the same
                // check for chunks not yet read.
                return n == 0 ? ZipError::None : ZipError::SizeMismatch;
            }
            // A full output buffer may mean more is waiting, even with no input left. A chunk that
            // expands to 150000 bytes fills it twice and then yields 18928, and that short round
            // ends the loop.
            if (n == 0 && produced < sizeof out) return ZipError::None;   // wants more input
            if (consumed == 0 && produced == 0) return ZipError::BadCrc;  // stuck: the data is damaged
        }
    }

    const ZipEntry& m_entry;
    const ReadOptions& m_options;
    const EntrySink& m_sink;
    std::unique_ptr<ZipCrypto> m_crypto;
    std::unique_ptr<WinZipAes> m_aes;
    std::unique_ptr<Decompressor> m_decoder;
    uint64_t m_produced = 0;
    uint32_t m_crc = 0;
    int m_lastPercent = -1;
    bool m_ended = false;
    bool m_cancelled = false;
};

}  // namespace

// Turns away what cannot be decoded before the archive is read, then locates the data and runs the
// decoder.
ZipError readEntry(ArchiveInput& input, const ZipEntry& entry, const ReadOptions& options, const EntrySink& sink)
{
    if (entry.flags & kFlagStrongEncryption) return ZipError::UnsupportedMethod;
    // An AES field without the encrypted flag is refused, since startDecryption goes by the flag
    // and would let the ciphertext through as content.
    if (!methodSupported(entry.dataMethod()) || (entry.aes && !entry.isEncrypted())) return ZipError::UnsupportedMethod;
    LocalHeaderInfo local;
    ZipError e = readLocalHeader(input, entry, local);
    if (e != ZipError::None) return e;
    if (entry.dataMethod() == kMethodStored) {
        uint64_t overhead = !entry.isEncrypted() ? 0
                            : entry.aes          ? aesOverhead(entry.aes->strength)
                                                 : kEncryptionHeaderLen;
        // Stored data keeps its length, so the two sizes may differ only by the encryption
        // overhead: 100 bytes take 112 with traditional encryption and 120 with AES-128. A
        // mismatch is found before the sink gets anything.
        if (entry.compressedSize != entry.uncompressedSize + overhead) return ZipError::SizeMismatch;
    }
    EntryDecoder decoder(entry, options, sink);
    return decoder.run(input, local.dataOffset);
}

}  // namespace vantzip::zip
