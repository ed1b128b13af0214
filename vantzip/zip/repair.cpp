/*
 * Rebuilds an archive without its central directory, from the local headers found by scanning. For
 * each signature that SignatureFinder reports, Scanner reads the header, locates the data and
 * reads the entry through to test it. repairArchive() finishes this scan before it begins the
 * output, then copies the surviving entries from the input and commits the new archive. The report
 * is filled along the way: lost and unchecked during the scan, recovered during the copying.
 */
#include "repair.h"

#include "archivechange.h"
#include "byteio.h"
#include "centraldir.h"
#include "entryreader.h"
#include "format.h"
#include "winzipaes.h"
#include "zipwriter.h"

#include <deque>
#include <string>

#include <sys/stat.h>

namespace vantzip::zip {

namespace {

// Finds signatures going forward through the input, reading it a block at a time.
class SignatureFinder {
public:
    explicit SignatureFinder(ArchiveInput& input) : m_input(input) {}

    // The next offset at or after `from` where the four signature bytes are; nullopt at the end.
    std::optional<uint64_t> find(uint64_t from, uint32_t signature)
    {
        for (uint64_t pos = from; pos + 4 <= m_input.size();) {
            if (!load(pos)) return std::nullopt;
            std::size_t i = std::size_t(pos - m_start);
            // The last three bytes of a block cannot hold a whole signature, so the next block
            // starts with them. With a block of 1048576 bytes from 0, i ends at 1048573 and
            // reading resumes there, which finds a signature lying across the boundary.
            for (; i + 4 <= m_buffer.size(); ++i)
                if (get32(m_buffer.data() + i) == signature) return m_start + i;
            pos = m_start + i;
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;

    // Makes the buffer hold at least 4 bytes from pos.
    bool load(uint64_t pos)
    {
        // Searches that stay within the current block cost no further read.
        if (pos >= m_start && pos + 4 <= m_start + m_buffer.size()) return true;
        m_start = pos;
        m_buffer.resize(std::size_t(std::min<uint64_t>(kBlock, m_input.size() - pos)));
        return m_input.readAt(pos, m_buffer.data(), m_buffer.size());
    }

    ArchiveInput& m_input;
    std::vector<uint8_t> m_buffer;
    uint64_t m_start = 0;
};

// The sizes in a zip64 extra field, for those the header left at 0xFFFFFFFF.
void applyZip64(const std::string& extra, ZipEntry& e)
{
    const auto* b = reinterpret_cast<const uint8_t*>(extra.data());
    for (std::size_t i = 0; i + 4 <= extra.size(); i += 4 + get16(b + i + 2)) {
        uint16_t len = get16(b + i + 2);
        // A field that claims more bytes than are left ends the parsing; what earlier fields gave
        // is kept.
        if (i + 4 + len > extra.size()) return;
        const uint8_t* d = b + i + 4;
        if (get16(b + i) == kExtraZip64) {
            // The field holds only the values that the header left out, the uncompressed size
            // first. If both are missing, the compressed size is at 8; if only the compressed size
            // is missing, it is at 0.
            std::size_t k = 0;
            if (e.uncompressedSize == kMax32 && k + 8 <= len) {
                e.uncompressedSize = get64(d + k);
                k += 8;
            }
            if (e.compressedSize == kMax32 && k + 8 <= len) e.compressedSize = get64(d + k);
        } else if (get16(b + i) == kExtraWinZipAes) {
            e.aes = parseAesField(d, len);
        }
    }
}

// Drops the zip64 field, whose sizes applyZip64() has already moved into the entry, and keeps the
// other fields byte for byte.
std::string withoutZip64(const std::string& extra)
{
    std::string kept;
    const auto* b = reinterpret_cast<const uint8_t*>(extra.data());
    for (std::size_t i = 0; i + 4 <= extra.size(); i += 4 + get16(b + i + 2)) {
        std::size_t len = 4 + std::size_t(get16(b + i + 2));
        if (i + len > extra.size()) break;
        if (get16(b + i) != kExtraZip64) kept.append(extra, i, len);
    }
    return kept;
}

// The steps for one header depend on their order: readHeader() sets m_dataStart, locateData()
// needs it to set the region, and check() reads that region.
class Scanner {
public:
    // The entries' texts are kept in texts, which must outlive them.
    Scanner(ArchiveInput& input, const RepairOptions& options, RepairReport& report, std::deque<std::string>& texts)
        : m_input(input), m_finder(input), m_options(options), m_report(report), m_texts(texts)
    {
    }

    std::vector<ZipEntry> scan()
    {
        std::vector<ZipEntry> found;
        uint64_t pos = 0;
        while (auto at = m_finder.find(pos, kLocalFileHeaderSignature)) {
            ZipEntry e;
            // After a refused or damaged entry the search resumes just behind its signature, since
            // its sizes may be wrong and intact headers may lie within the supposed data. After an
            // intact entry it resumes behind the data, so the headers of an archive stored inside
            // it are not taken for entries of this one.
            uint64_t next = *at + 4;
            if (readHeader(*at, e)) {
                uint64_t end = 0;
                if (locateData(e, end) && check(e)) {
                    found.push_back(e);
                    next = end;
                } else {
                    m_report.lost.emplace_back(e.name);
                }
            }
            pos = next;
        }
        return found;
    }

private:
    bool readHeader(uint64_t at, ZipEntry& e)
    {
        uint8_t h[kLocalFileHeaderLen];
        if (!m_input.readAt(at, h, sizeof h)) return false;
        e.versionNeeded = get16(h + 4);
        // The system that wrote it is in the lost central directory; Unix keeps names as written.
        e.versionMadeBy = uint16_t((kHostUnix << 8) | (e.versionNeeded & 0xFF));
        e.flags = get16(h + 6);
        e.method = get16(h + 8);
        e.dosTime = get16(h + 10);
        e.dosDate = get16(h + 12);
        e.crc32 = get32(h + 14);
        e.compressedSize = get32(h + 18);
        e.uncompressedSize = get32(h + 22);
        uint16_t nameLen = get16(h + 26), extraLen = get16(h + 28);
        // The signature bytes can also occur by chance within data. Such a match is passed over
        // here without being reported as lost.
        if (nameLen == 0 || (e.versionNeeded & 0xFF) > 100) return false;
        std::string rawName(nameLen, '\0'), extra(extraLen, '\0');
        if (!m_input.readAt(at + kLocalFileHeaderLen, rawName.data(), nameLen) ||
            !m_input.readAt(at + kLocalFileHeaderLen + nameLen, extra.data(), extraLen))
            return false;
        // A deque leaves its elements where they are when it grows at the end, so texts handed to
        // earlier entries stay valid.
        e.rawName = m_texts.emplace_back(std::move(rawName));
        e.name = m_texts.emplace_back(decodeEntryName(e.rawName, e.flags, kHostUnix));
        applyZip64(extra, e);
        // The AES field counts only if the method says that the entry is encrypted that way.
        if (e.method != kMethodWinZipAes) e.aes.reset();
        e.rawExtra = m_texts.emplace_back(withoutZip64(extra));
        e.localHeaderOffset = at;
        // A header at 1000 with a name of 8 bytes and an extra field of 28 has its data at 1000 +
        // 30 + 8 + 28 = 1066.
        m_dataStart = at + kLocalFileHeaderLen + nameLen + extraLen;
        return true;
    }

    // Sets the entry's region; `end` is where the next header may start.
    bool locateData(ZipEntry& e, uint64_t& end)
    {
        // A nonzero size in the header is used even if a descriptor follows; only a size of 0 with
        // the descriptor flag calls for the search below.
        if (!(e.flags & kFlagDataDescriptor) || e.compressedSize != 0) {
            e.regionEnd = m_dataStart + e.compressedSize;
            end = e.regionEnd + ((e.flags & kFlagDataDescriptor) ? descriptorLength(e.regionEnd) : 0);
            // Data that would run past the end of the input is cut short, and scan() lists the
            // entry as lost.
            return e.regionEnd <= m_input.size();
        }
        // The sizes follow the data: the first descriptor whose size is the distance to it.
        uint64_t from = m_dataStart;
        while (auto at = m_finder.find(from, kDataDescriptorSignature)) {
            // Signature bytes inside the data are passed over unless the size fits too. With data
            // from 100, a match at 300 is refused unless its size field says 200. The search goes
            // on one byte later, as the real descriptor may overlap the false match.
            from = *at + 1;
            uint8_t d[24];
            std::size_t have = std::size_t(std::min<uint64_t>(sizeof d, m_input.size() - *at));
            // Fewer than 16 bytes cannot hold a descriptor, and later matches would have even less
            // room.
            if (have < 16 || !m_input.readAt(*at, d, have)) return false;
            uint64_t distance = *at - m_dataStart;
            bool classic = get32(d + 8) == distance;
            bool wide = have >= 24 && get64(d + 8) == distance;
            if (!classic && !wide) continue;
            e.crc32 = get32(d + 4);
            e.compressedSize = distance;
            e.uncompressedSize = classic ? get32(d + 12) : get64(d + 16);
            e.regionEnd = *at;
            end = *at + (classic ? 16 : 24);
            return true;
        }
        return false;
    }

    uint64_t descriptorLength(uint64_t at)
    {
        uint8_t sig[4];
        // The signature is optional: with it the CRC and two 4-byte sizes make 16 bytes, without
        // it 12. A failed read counts as no signature.
        bool signed_ = m_input.readAt(at, sig, 4) && get32(sig) == kDataDescriptorSignature;
        return signed_ ? 16 : 12;
    }

    bool check(const ZipEntry& e)
    {
        ReadOptions o;
        o.password = m_options.password;
        ZipError r = readEntry(m_input, e, o, [](const uint8_t*, std::size_t) { return true; });
        // Without a password an encrypted entry cannot be judged, so it is kept and noted. If a
        // password was given and does not fit, the entry is lost.
        if (r == ZipError::BadPassword && !m_options.password) {
            m_report.unchecked.emplace_back(e.name);
            return true;
        }
        return r == ZipError::None;
    }

    ArchiveInput& m_input;
    SignatureFinder m_finder;
    const RepairOptions& m_options;
    RepairReport& m_report;
    std::deque<std::string>& m_texts;
    uint64_t m_dataStart = 0;
};

// Compares device and inode, so links and other spellings of one path are recognised. If either
// file does not exist the answer is false, which is the usual case for a new output.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

ZipError repairArchive(const std::string& inPath, const std::string& outPath, const RepairOptions& options,
                       RepairReport& report)
{
    report = RepairReport{};
    if (inPath == outPath || sameFile(inPath, outPath)) return ZipError::Open;
    auto input = FileInput::open(inPath);
    if (!input) return ZipError::Open;
    // Declared before entries, so it is destroyed after them.
    std::deque<std::string> texts;
    std::vector<ZipEntry> entries = Scanner(*input, options, report, texts).scan();
    ZipError e = ZipError::None;
    auto change = ArchiveChange::begin(outPath, {}, e);
    if (!change) return e;
    ZipWriter writer(change->output());
    for (const ZipEntry& entry : entries) {
        // On an error here commit() is not reached, and recovered holds the names copied so far.
        // If no entry survived, the loop does nothing and an archive without entries is written.
        if ((e = writer.copyEntry(*input, entry)) != ZipError::None) return e;
        report.recovered.emplace_back(entry.name);
    }
    if ((e = writer.finish({})) != ZipError::None) return e;
    return change->commit();
}

}  // namespace vantzip::zip
