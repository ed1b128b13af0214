#include "centraldir.h"

#include "crc32.h"
#include "dostime.h"
#include "format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vantzip::zip {

std::time_t ZipEntry::mtime() const
{
    return modificationTime ? *modificationTime : fromDosDateTime(dosDate, dosTime);
}

namespace {

struct EndRecord {
    uint64_t position = 0;  // of the classic end record
    uint32_t thisDisk = 0;
    uint32_t centralDirDisk = 0;
    uint64_t entriesOnDisk = 0;
    uint64_t totalEntries = 0;
    uint64_t centralDirSize = 0;
    uint64_t centralDirOffset = 0;  // as recorded
    uint64_t centralDirEnd = 0;     // where the directory actually ends (the zip64 record or end record)
    uint16_t commentLength = 0;
    bool zip64 = false;
};

constexpr std::size_t kSearchWindow = kEndOfCentralDirLen + kMaxCommentLen + 64 * 1024;

bool readZip64Record(ArchiveInput& input, const std::vector<uint8_t>& tail, uint64_t tailStart, EndRecord& rec)
{
    if (rec.position < kZip64LocatorLen) return false;
    uint64_t locPos = rec.position - kZip64LocatorLen;
    uint8_t loc[kZip64LocatorLen];
    if (locPos >= tailStart)
        std::copy_n(tail.begin() + std::ptrdiff_t(locPos - tailStart), kZip64LocatorLen, loc);
    else if (!input.readAt(locPos, loc, sizeof loc))
        return false;
    if (get32(loc) != kZip64EndOfCentralDirLocatorSignature) return false;
    uint64_t recorded = get64(loc + 8);
    // The record sits right before the locator unless it carries extensible data; behind an
    // unadjusted prefix the recorded offset is short by the prefix length.
    uint64_t candidates[2] = {recorded, locPos >= kZip64EndOfCentralDirLen ? locPos - kZip64EndOfCentralDirLen : 0};
    for (uint64_t pos : candidates) {
        uint8_t r[kZip64EndOfCentralDirLen];
        if (pos + sizeof r > locPos || !input.readAt(pos, r, sizeof r)) continue;
        if (get32(r) != kZip64EndOfCentralDirSignature) continue;
        rec.zip64 = true;
        rec.thisDisk = get32(r + 16);
        rec.centralDirDisk = get32(r + 20);
        rec.entriesOnDisk = get64(r + 24);
        rec.totalEntries = get64(r + 32);
        rec.centralDirSize = get64(r + 40);
        rec.centralDirOffset = get64(r + 48);
        rec.centralDirEnd = pos;
        return true;
    }
    return false;
}

// Reads the end record at pos and checks that its central directory is where it says.
bool parseEndRecord(ArchiveInput& input, const std::vector<uint8_t>& tail, uint64_t tailStart, uint64_t pos,
                    EndRecord& rec)
{
    const uint8_t* p = tail.data() + (pos - tailStart);
    rec = EndRecord{};
    rec.position = pos;
    rec.thisDisk = get16(p + 4);
    rec.centralDirDisk = get16(p + 6);
    rec.entriesOnDisk = get16(p + 8);
    rec.totalEntries = get16(p + 10);
    rec.centralDirSize = get32(p + 12);
    rec.centralDirOffset = get32(p + 16);
    rec.commentLength = get16(p + 20);
    rec.centralDirEnd = pos;
    if (pos + kEndOfCentralDirLen + rec.commentLength > input.size()) return false;
    bool wantsZip64 = rec.thisDisk == kMax16 || rec.centralDirDisk == kMax16 || rec.entriesOnDisk == kMax16 ||
                      rec.totalEntries == kMax16 || rec.centralDirSize == kMax32 || rec.centralDirOffset == kMax32;
    if (!readZip64Record(input, tail, tailStart, rec) && wantsZip64) return false;
    if (rec.centralDirSize > rec.centralDirEnd) return false;
    uint64_t actualStart = rec.centralDirEnd - rec.centralDirSize;
    bool singleDisk = rec.thisDisk == 0 && rec.centralDirDisk == 0;
    if (singleDisk && rec.centralDirOffset > actualStart) return false;
    if (rec.totalEntries == 0) return true;
    if (rec.centralDirSize < kCentralFileHeaderLen) return false;
    uint8_t sig[4];
    return input.readAt(actualStart, sig, 4) && get32(sig) == kCentralFileHeaderSignature;
}

// Appends bytes to the directory's blocks of texts. Blocks are taken as they fill, up to the
// capacity (the directory's size), so a size the end record claims costs nothing up front.
class TextBlock {
public:
    TextBlock(CentralDirectory& cd, uint64_t capacity) : m_cd(cd), m_capacity(capacity) {}
    // Room for n bytes read straight into the current block; null when the capacity is used up.
    char* reserve(std::size_t n)
    {
        if (n > m_capacity - m_used) return nullptr;
        if (m_cd.texts.empty() || n > m_blockSize - m_blockUsed) {
            m_blockSize = std::size_t(std::min<uint64_t>(m_capacity - m_used, std::max<std::size_t>(n, kBlockBytes)));
            m_cd.texts.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
            m_blockUsed = 0;
        }
        return m_cd.texts.back().get() + m_blockUsed;
    }
    // The next n bytes of what reserve() made room for.
    std::string_view commit(std::size_t n)
    {
        std::string_view v(m_cd.texts.back().get() + m_blockUsed, n);
        m_blockUsed += n;
        m_used += n;
        return v;
    }
    // The decoded name: a view of the raw bytes when decoding left them as they are.
    std::string_view name(std::string_view raw, std::string decoded)
    {
        if (decoded == raw) return raw;
        return m_cd.decodedNames.emplace_back(std::move(decoded));
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    CentralDirectory& m_cd;
    uint64_t m_capacity;
    uint64_t m_used = 0;
    std::size_t m_blockSize = 0;
    std::size_t m_blockUsed = 0;
};

// The fields that carry a modification time, least precise first; the most precise one wins.
enum class TimeSource { None, UnixOld, ExtendedTimestamp, Ntfs };

struct TimeChoice {
    TimeSource source = TimeSource::None;
    void offer(TimeSource from, std::time_t seconds, uint32_t nanos)
    {
        if (from <= source) return;
        source = from;
        entry.modificationTime = seconds;
        entry.modificationNanos = nanos;
    }
    ZipEntry& entry;
};

// The NTFS field: four reserved bytes, then tagged attributes; tag 1 holds the modification,
// access and creation times in 100 ns units since 1601-01-01 UTC.
void offerNtfsTime(const uint8_t* d, std::size_t len, TimeChoice& times)
{
    constexpr uint64_t kUnitsPerSecond = 10000000;
    constexpr uint64_t kEpochDifference = 11644473600ull * kUnitsPerSecond;  // 1601 to 1970
    for (std::size_t k = 4; k + 4 <= len;) {
        uint16_t tag = get16(d + k), size = get16(d + k + 2);
        if (k + 4 + size > len) return;
        if (tag == 1 && size >= 8) {
            uint64_t units = get64(d + k + 4);
            if (units < kEpochDifference) return;  // before 1970: the DOS time serves
            units -= kEpochDifference;
            times.offer(TimeSource::Ntfs, std::time_t(units / kUnitsPerSecond),
                        uint32_t(units % kUnitsPerSecond) * 100);
            return;
        }
        k += 4 + size;
    }
}

// Reads the extra fields into e; the fields other than zip64 are kept, in place at the front of
// extra, and their length is returned.
std::size_t parseExtraFields(char* extra, std::size_t size, ZipEntry& e, TextBlock& block, bool needUncompressed,
                             bool needCompressed, bool needOffset, bool needDisk)
{
    TimeChoice times{TimeSource::None, e};
    std::size_t i = 0, kept = 0;
    const auto* b = reinterpret_cast<const uint8_t*>(extra);
    while (i + 4 <= size) {
        uint16_t id = get16(b + i);
        uint16_t len = get16(b + i + 2);
        if (i + 4 + len > size) break;
        const uint8_t* d = b + i + 4;
        if (id == kExtraZip64) {
            std::size_t k = 0;
            auto take64 = [&](uint64_t& field) {
                if (k + 8 <= len) {
                    field = get64(d + k);
                    k += 8;
                }
            };
            if (needUncompressed) take64(e.uncompressedSize);
            if (needCompressed) take64(e.compressedSize);
            if (needOffset) take64(e.localHeaderOffset);
            if (needDisk && k + 4 <= len) e.diskStart = get32(d + k);
        } else {
            if (id == kExtraExtendedTimestamp && len >= 5 && (d[0] & 1)) {
                times.offer(TimeSource::ExtendedTimestamp, std::time_t(get32(d + 1)), 0);
            } else if (id == kExtraInfoZipUnixOld && len >= 8) {
                times.offer(TimeSource::UnixOld, std::time_t(get32(d + 4)), 0);
            } else if (id == kExtraNtfs) {
                offerNtfsTime(d, len, times);
            } else if (id == kExtraWinZipAes) {
                e.aes = parseAesField(d, len);
            } else if (id == kExtraUnicodePath && len >= 5 && d[0] == 1) {
                if (get32(d + 1) == crc32Update(0, e.rawName.data(), e.rawName.size()))
                    e.name = block.name({}, std::string(reinterpret_cast<const char*>(d + 5), len - 5u));
            }
            if (kept != i) std::memmove(extra + kept, extra + i, 4 + std::size_t(len));
            kept += 4 + std::size_t(len);
        }
        i += 4 + std::size_t(len);
    }
    return kept;
}

ZipError parseEntries(ArchiveInput& input, const EndRecord& rec, uint64_t cdStart, CentralDirectory& out)
{
    InputCursor cur(input, cdStart, rec.centralDirEnd);
    // Every name, extra field and comment lies inside the directory, so its size bounds them all;
    // blocks are taken only as entries fill them.
    TextBlock block(out, cdStart <= rec.centralDirEnd ? rec.centralDirEnd - cdStart : 0);
    out.entries.reserve(std::size_t(std::min<uint64_t>(rec.totalEntries, cur.remaining() / kCentralFileHeaderLen)));
    while (cur.remaining() > 0) {
        uint8_t h[kCentralFileHeaderLen];
        if (!cur.read(h, sizeof h)) return ZipError::Truncated;
        if (get32(h) != kCentralFileHeaderSignature) return ZipError::Structure;
        ZipEntry e;
        e.versionMadeBy = get16(h + 4);
        e.versionNeeded = get16(h + 6);
        e.flags = get16(h + 8);
        e.method = get16(h + 10);
        e.dosTime = get16(h + 12);
        e.dosDate = get16(h + 14);
        e.crc32 = get32(h + 16);
        e.compressedSize = get32(h + 20);
        e.uncompressedSize = get32(h + 24);
        uint16_t nameLen = get16(h + 28), extraLen = get16(h + 30), commentLen = get16(h + 32);
        e.diskStart = get16(h + 34);
        e.internalAttributes = get16(h + 36);
        e.externalAttributes = get32(h + 38);
        e.localHeaderOffset = get32(h + 42);
        std::size_t variable = std::size_t(nameLen) + extraLen + commentLen;
        char* p = block.reserve(variable);
        if (!p || !cur.read(p, variable)) return ZipError::Truncated;
        e.rawName = block.commit(nameLen);
        e.name = decodesToItself(e.rawName)
                     ? e.rawName
                     : block.name(e.rawName, decodeEntryName(e.rawName, e.flags, uint8_t(e.versionMadeBy >> 8)));
        std::size_t kept =
            parseExtraFields(p + nameLen, extraLen, e, block, e.uncompressedSize == kMax32, e.compressedSize == kMax32,
                             e.localHeaderOffset == kMax32, e.diskStart == kMax16);
        // The comment moves up behind the kept extra fields.
        if (kept != extraLen) std::memmove(p + nameLen + kept, p + nameLen + extraLen, commentLen);
        e.rawExtra = block.commit(kept);
        e.rawComment = block.commit(commentLen);
        if (e.method != kMethodWinZipAes) e.aes.reset();
        out.entries.push_back(e);
    }
    uint64_t n = out.entries.size();
    bool countMatches = rec.zip64 ? n == rec.totalEntries : (n & 0xFFFF) == rec.totalEntries;
    // The count of entries in a classic end record is truncated to 16 bits by some writers.
    if (!countMatches && !(rec.thisDisk != 0 || rec.centralDirDisk != 0)) return ZipError::Structure;
    return ZipError::None;
}

// Turns recorded offsets into logical ones and fixes each entry's region.
void placeEntries(ArchiveInput& input, const EndRecord& rec, CentralDirectory& cd)
{
    bool plainFile = input.lastDisk() == 0;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < cd.entries.size(); ++i) {
        ZipEntry& e = cd.entries[i];
        std::optional<uint64_t> base;
        if (!cd.multiVolume)
            base = cd.offsetAdjustment;
        else if (plainFile)
            base = e.diskStart == rec.thisDisk ? std::optional<uint64_t>(0) : std::nullopt;
        else
            base = input.diskStart(e.diskStart);
        if (!base || e.localHeaderOffset > cd.centralDirOffset - *base) {
            e.localHeaderOffset = UINT64_MAX;  // not in this input
            e.regionEnd = 0;
            continue;
        }
        e.localHeaderOffset += *base;
        order.push_back(i);
    }
    auto byOffset = [&](std::size_t a, std::size_t b) {
        return cd.entries[a].localHeaderOffset < cd.entries[b].localHeaderOffset;
    };
    // Writers put the directory in the order of the data, so there is usually nothing to sort.
    if (!std::is_sorted(order.begin(), order.end(), byOffset)) std::sort(order.begin(), order.end(), byOffset);
    cd.prefixLength = order.empty() ? cd.centralDirOffset : cd.entries[order.front()].localHeaderOffset;
    for (std::size_t k = 0; k < order.size(); ++k) {
        ZipEntry& e = cd.entries[order[k]];
        uint64_t next = k + 1 < order.size() ? cd.entries[order[k + 1]].localHeaderOffset : cd.centralDirOffset;
        bool shared = (k + 1 < order.size() && next == e.localHeaderOffset) ||
                      (k > 0 && cd.entries[order[k - 1]].localHeaderOffset == e.localHeaderOffset);
        // Two entries on one local header share their data: the overlapping-entries bomb.
        e.regionEnd = shared ? e.localHeaderOffset : next;
    }
}

}  // namespace

CentralDirResult readCentralDirectory(ArchiveInput& input, CentralDirectory& out)
{
    out = CentralDirectory{};
    CentralDirResult result;
    uint64_t size = input.size();
    if (size < kEndOfCentralDirLen) {
        result.error = ZipError::Structure;
        return result;
    }
    uint64_t tailStart = size > kSearchWindow ? size - kSearchWindow : 0;
    std::vector<uint8_t> tail(std::size_t(size - tailStart));
    if (!input.readAt(tailStart, tail.data(), tail.size())) {
        result.error = ZipError::Open;
        return result;
    }
    EndRecord best;
    bool found = false, exact = false, overflowSeen = false;
    for (uint64_t pos = size - kEndOfCentralDirLen + 1; pos-- > tailStart;) {
        const uint8_t* p = tail.data() + (pos - tailStart);
        if (get32(p) != kEndOfCentralDirSignature) continue;
        result.endRecordFound = true;
        if (pos + kEndOfCentralDirLen + get16(p + 20) > size) {
            overflowSeen = true;
            continue;
        }
        EndRecord rec;
        if (!parseEndRecord(input, tail, tailStart, pos, rec)) continue;
        bool atEnd = pos + kEndOfCentralDirLen + rec.commentLength == size;
        // An end record whose comment runs past the end of the file means the archive is
        // damaged there; an older one found further back would be a different archive.
        if (!atEnd && overflowSeen) continue;
        if (!found || (atEnd && !exact)) {
            best = rec;
            found = true;
            exact = atEnd;
        }
        if (exact) break;
    }
    if (!found) {
        result.error = ZipError::Structure;
        return result;
    }
    out.zip64 = best.zip64;
    out.multiVolume = best.thisDisk != 0 || best.centralDirDisk != 0 || best.entriesOnDisk != best.totalEntries;
    out.endRecordOffset = best.zip64 ? best.centralDirEnd : best.position;
    out.trailingGarbage = size - (best.position + kEndOfCentralDirLen + best.commentLength);
    out.comment.resize(best.commentLength);
    if (best.commentLength &&
        !input.readAt(best.position + kEndOfCentralDirLen, out.comment.data(), best.commentLength)) {
        result.error = ZipError::Truncated;
        return result;
    }
    uint64_t cdStart = best.centralDirEnd - best.centralDirSize;
    out.centralDirOffset = cdStart;
    out.centralDirSize = best.centralDirSize;
    out.offsetAdjustment = out.multiVolume ? 0 : cdStart - best.centralDirOffset;
    result.error = parseEntries(input, best, cdStart, out);
    if (result.error == ZipError::None) placeEntries(input, best, out);
    return result;
}

}  // namespace vantzip::zip
