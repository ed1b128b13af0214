/*
 * Encrypts and decrypts entry data in place with a keystream drawn from three running keys. The
 * password sets the keys, then every plaintext byte moves them on, so one object serves one entry:
 * the header goes first, through makeHeader() or checkHeader(), then the data in order.
 */
#include "zipcrypto.h"

#include "crc32.h"

#include <random>

namespace vantzip::zip {

namespace {

uint32_t crcByte(uint32_t crc, uint8_t b)
{
    // One step of the CRC-32 table update, written out so it needs no table of its own.
    crc ^= b;
    // The subtraction gives an all-ones mask when the low bit is set, else 0, so the polynomial
    // goes in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    return crc;
}

}  // namespace

ZipCrypto::ZipCrypto(const std::string& password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (unsigned char c : password) updateKeys(c);
}

uint8_t ZipCrypto::streamByte() const
{
    // Unsigned 32-bit product: two 16-bit values promoted to int would overflow.
    uint32_t temp = (m_keys[2] & 0xFFFF) | 2;
    return uint8_t((temp * (temp ^ 1)) >> 8);
}

void ZipCrypto::updateKeys(uint8_t plain)
{
    m_keys[0] = crcByte(m_keys[0], plain);
    // The keys chain: this one takes in the new m_keys[0] and the next the new m_keys[1], so the
    // order is fixed.
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = crcByte(m_keys[2], uint8_t(m_keys[1] >> 24));
}

void ZipCrypto::encrypt(uint8_t* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        uint8_t plain = data[i];
        data[i] = plain ^ streamByte();
        updateKeys(plain);
    }
}

void ZipCrypto::decrypt(uint8_t* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        // The keys advance on plaintext in both directions, so the byte is recovered before
        // updateKeys().
        uint8_t plain = data[i] ^ streamByte();
        data[i] = plain;
        updateKeys(plain);
    }
}

std::string ZipCrypto::makeHeader(uint8_t checkByte, uint64_t seed)
{
    std::mt19937_64 rng(seed ^ 0x9E3779B97F4A7C15ull);
    std::string header(kEncryptionHeaderLen, '\0');
    for (std::size_t i = 0; i + 1 < kEncryptionHeaderLen; ++i) header[i] = char(rng() & 0xFF);
    header[kEncryptionHeaderLen - 1] = char(checkByte);
    encrypt(reinterpret_cast<uint8_t*>(header.data()), header.size());
    return header;
}

bool ZipCrypto::checkHeader(uint8_t* header, uint8_t checkByte)
{
    decrypt(header, kEncryptionHeaderLen);
    return header[kEncryptionHeaderLen - 1] == checkByte;
}

}  // namespace vantzip::zip
