#pragma once
// WinZip AES encryption (AE-1 and AE-2) with OpenSSL's libcrypto.
//
// The entry's data is a salt, a two-byte password verifier, the data encrypted with AES in
// counter mode (a little-endian counter from 1) and a ten-byte HMAC-SHA1 of the encrypted data.
// The AES key, the HMAC key and the verifier come from PBKDF2-HMAC-SHA1 over the password and
// the salt with 1000 iterations. AE-2 leaves the CRC at 0: the authentication code replaces it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantzip::zip {

constexpr std::size_t kAesVerifierLen = 2;
constexpr std::size_t kAesAuthCodeLen = 10;
constexpr uint16_t kAesVersion1 = 1;  // AE-1: the CRC is stored and checked
constexpr uint16_t kAesVersion2 = 2;  // AE-2: the CRC is 0

// The AES extra field (0x9901): version, strength (1, 2, 3 for 128, 192, 256 bits), real method.
struct AesField {
    uint16_t version = kAesVersion2;
    uint8_t strength = 3;
    uint16_t method = 0;
};
std::optional<AesField> parseAesField(const uint8_t* data, std::size_t len);
std::string makeAesExtra(const AesField& field);

// Salt length for a strength (8, 12 or 16), 0 for an unknown strength.
std::size_t aesSaltLength(uint8_t strength);
// Bytes the encryption adds to an entry's data.
std::size_t aesOverhead(uint8_t strength);

class WinZipAes {
public:
    WinZipAes();
    ~WinZipAes();
    WinZipAes(const WinZipAes&) = delete;
    WinZipAes& operator=(const WinZipAes&) = delete;

    // Derives the keys; false when the strength is unknown or libcrypto fails. verifier gets
    // the two bytes stored (writing) or to compare with the stored ones (reading).
    bool start(const std::string& password, uint8_t strength, const uint8_t* salt, uint8_t verifier[2]);
    // Counter mode is its own inverse; the authentication code covers the encrypted bytes.
    bool decrypt(uint8_t* data, std::size_t n);
    bool encrypt(uint8_t* data, std::size_t n);
    // The authentication code of everything encrypted or decrypted so far.
    bool authCode(uint8_t out[kAesAuthCodeLen]);

private:
    bool xorKeyStream(uint8_t* data, std::size_t n);
    struct State;
    std::unique_ptr<State> m_state;
};

// Starts encrypting a new entry: returns its salt and verifier, empty when libcrypto fails.
std::string aesHeader(WinZipAes& aes, const std::string& password, uint8_t strength);

}  // namespace vantzip::zip
