#pragma once
// ZIP format constants and little-endian field access, named as PKWARE's APPNOTE names them.

#include <cstdint>
#include <cstring>
#include <string>

namespace vantzip::zip {

constexpr uint32_t kLocalFileHeaderSignature = 0x04034b50;              // PK\3\4
constexpr uint32_t kCentralFileHeaderSignature = 0x02014b50;            // PK\1\2
constexpr uint32_t kEndOfCentralDirSignature = 0x06054b50;              // PK\5\6
constexpr uint32_t kZip64EndOfCentralDirSignature = 0x06064b50;         // PK\6\6
constexpr uint32_t kZip64EndOfCentralDirLocatorSignature = 0x07064b50;  // PK\6\7
constexpr uint32_t kDataDescriptorSignature = 0x08074b50;               // PK\7\8
constexpr uint32_t kSpanMarkerSignature = 0x30304b50;                   // PK00, first bytes of a split set

constexpr std::size_t kLocalFileHeaderLen = 30;
constexpr std::size_t kCentralFileHeaderLen = 46;
constexpr std::size_t kEndOfCentralDirLen = 22;
constexpr std::size_t kZip64EndOfCentralDirLen = 56;
constexpr std::size_t kZip64LocatorLen = 20;
constexpr std::size_t kMaxCommentLen = 0xFFFF;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kMethodDeflate64 = 9;
constexpr uint16_t kMethodBzip2 = 12;
constexpr uint16_t kMethodLzma = 14;
constexpr uint16_t kMethodZstdOld = 20;  // the id Zstandard had before APPNOTE 6.3.8
constexpr uint16_t kMethodZstd = 93;
constexpr uint16_t kMethodXz = 95;
constexpr uint16_t kMethodPpmd = 98;
constexpr uint16_t kMethodWinZipAes = 99;  // the real method is in the AES extra field

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagLzmaEndMarker = 0x0002;  // LZMA: the stream ends with an end marker
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;

constexpr uint16_t kExtraZip64 = 0x0001;
constexpr uint16_t kExtraExtendedTimestamp = 0x5455;  // "UT"
constexpr uint16_t kExtraInfoZipUnixOld = 0x5855;     // "UX", Info-ZIP's first Unix field
constexpr uint16_t kExtraInfoZipUnixNew = 0x7875;     // "ux", uid and gid
constexpr uint16_t kExtraUnicodePath = 0x7075;        // "up", Info-ZIP's UTF-8 name
constexpr uint16_t kExtraNtfs = 0x000A;               // NTFS times in 100 ns units since 1601
constexpr uint16_t kExtraWinZipAes = 0x9901;          // AE-1 / AE-2: strength and real method

constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kHostUnix = 3;

constexpr uint16_t kVersionDefault = 20;  // deflate, directories, traditional encryption
constexpr uint16_t kVersionZip64 = 45;

constexpr uint32_t kMax32 = 0xFFFFFFFFu;
constexpr uint16_t kMax16 = 0xFFFFu;

constexpr uint16_t kDosAttrReadOnly = 0x01;
constexpr uint16_t kDosAttrHidden = 0x02;
constexpr uint16_t kDosAttrSystem = 0x04;
constexpr uint16_t kDosAttrDirectory = 0x10;
constexpr uint16_t kDosAttrArchive = 0x20;

inline uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t get64(const uint8_t* p)
{
    return uint64_t(get32(p)) | (uint64_t(get32(p + 4)) << 32);
}

// Appends little-endian fields to a byte string; used for every header the writer makes.
class FieldWriter {
public:
    explicit FieldWriter(std::string& out) : m_out(out) {}
    FieldWriter& u16(uint16_t v)
    {
        m_out.push_back(char(v & 0xFF));
        m_out.push_back(char(v >> 8));
        return *this;
    }
    FieldWriter& u32(uint32_t v) { return u16(uint16_t(v & 0xFFFF)).u16(uint16_t(v >> 16)); }
    FieldWriter& u64(uint64_t v) { return u32(uint32_t(v & kMax32)).u32(uint32_t(v >> 32)); }
    FieldWriter& bytes(const std::string& s)
    {
        m_out += s;
        return *this;
    }

private:
    std::string& m_out;
};

}  // namespace vantzip::zip
