#pragma once
// PKWARE's traditional encryption (APPNOTE section 6.1): three keys updated per byte and a
// 12-byte header in front of the data whose last byte checks the password.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantzip::zip {

constexpr std::size_t kEncryptionHeaderLen = 12;

class ZipCrypto {
public:
    explicit ZipCrypto(const std::string& password);
    void encrypt(uint8_t* data, std::size_t n);
    void decrypt(uint8_t* data, std::size_t n);
    // Makes the header for a new entry; checkByte is the high byte of the CRC, or of the DOS
    // time when the sizes follow in a data descriptor. seed makes the random bytes.
    std::string makeHeader(uint8_t checkByte, uint64_t seed);
    // Decrypts a header read from an archive; true when its last byte matches checkByte.
    bool checkHeader(uint8_t* header, uint8_t checkByte);

private:
    uint8_t streamByte() const;
    void updateKeys(uint8_t plain);
    uint32_t m_keys[3];
};

// The byte the header's last byte must equal for this entry.
inline uint8_t encryptionCheckByte(uint16_t flags, uint32_t crc, uint16_t dosTime)
{
    return (flags & 0x0008) ? uint8_t(dosTime >> 8) : uint8_t(crc >> 24);
}

}  // namespace vantzip::zip
