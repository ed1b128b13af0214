/*
 * Encrypts and decrypts the data of WinZip AES entries, and reads and writes the extra field that
 * describes them. start() derives the keys and sets up the cipher and HMAC contexts in State, so
 * it must succeed before any data passes through. After that encrypt() or decrypt() takes the data
 * in order, in chunks, with keystream position and HMAC carried over in State between calls.
 * authCode() closes the entry.
 */
#include "winzipaes.h"

#include "format.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <vector>

namespace vantzip::zip {

namespace {

constexpr int kPbkdf2Iterations = 1000;
constexpr std::size_t kBlock = 16;

// Key bytes per strength: 8 + 8 * 3 = 32 for strength 3. The 0 for an unknown strength makes
// start() and aesHeader() fail.
std::size_t keyLength(uint8_t strength)
{
    return strength >= 1 && strength <= 3 ? 8 + 8 * std::size_t(strength) : 0;
}

// ECB runs on the counter blocks, not on the data: xorKeyStream() builds counter mode itself,
// because OpenSSL's CTR mode counts big-endian.
const EVP_CIPHER* cipherFor(uint8_t strength)
{
    switch (strength) {
        case 1:
            return EVP_aes_128_ecb();
        case 2:
            return EVP_aes_192_ecb();
        case 3:
            return EVP_aes_256_ecb();
        default:
            return nullptr;
    }
}

}  // namespace

// data starts after the field's id and size. The strength is passed on unchecked; start() rejects
// an unknown one.
std::optional<AesField> parseAesField(const uint8_t* data, std::size_t len)
{
    if (len < 7 || data[2] != 'A' || data[3] != 'E') return std::nullopt;
    AesField f;
    f.version = get16(data);
    f.strength = data[4];
    f.method = get16(data + 5);
    return f;
}

std::string makeAesExtra(const AesField& field)
{
    std::string out;
    FieldWriter(out).u16(kExtraWinZipAes).u16(7).u16(field.version).u16(uint16_t('A' | ('E' << 8)));
    out.push_back(char(field.strength));
    FieldWriter(out).u16(field.method);
    return out;
}

std::size_t aesSaltLength(uint8_t strength)
{
    return keyLength(strength) / 2;
}

std::size_t aesOverhead(uint8_t strength)
{
    return aesSaltLength(strength) + kAesVerifierLen + kAesAuthCodeLen;
}

struct WinZipAes::State {
    EVP_CIPHER_CTX* cipher = nullptr;
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* macCtx = nullptr;
    uint8_t counter[kBlock] = {};
    uint8_t keyStream[kBlock] = {};
    std::size_t used = kBlock;  // bytes of keyStream already used
    std::vector<uint8_t> counters;
    std::vector<uint8_t> stream;
};

WinZipAes::WinZipAes() : m_state(std::make_unique<State>()) {}

WinZipAes::~WinZipAes()
{
    EVP_CIPHER_CTX_free(m_state->cipher);
    EVP_MAC_CTX_free(m_state->macCtx);
    EVP_MAC_free(m_state->mac);
}

bool WinZipAes::start(const std::string& password, uint8_t strength, const uint8_t* salt, uint8_t verifier[2])
{
    std::size_t keyLen = keyLength(strength);
    const EVP_CIPHER* cipher = cipherFor(strength);
    if (!keyLen || !cipher) return false;
    // Sized for strength 3: 32 bytes of AES key, 32 of HMAC key and 2 of verifier, in that order.
    uint8_t derived[2 * 32 + kAesVerifierLen];
    std::size_t derivedLen = 2 * keyLen + kAesVerifierLen;
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()), salt, int(aesSaltLength(strength)),
                               kPbkdf2Iterations, int(derivedLen), derived) != 1)
        return false;
    std::memcpy(verifier, derived + 2 * keyLen, kAesVerifierLen);
    State& s = *m_state;
    s.cipher = EVP_CIPHER_CTX_new();
    if (!s.cipher || EVP_EncryptInit_ex(s.cipher, cipher, nullptr, derived, nullptr) != 1) return false;
    EVP_CIPHER_CTX_set_padding(s.cipher, 0);
    s.mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    s.macCtx = s.mac ? EVP_MAC_CTX_new(s.mac) : nullptr;
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    return s.macCtx && EVP_MAC_init(s.macCtx, derived + keyLen, keyLen, params) == 1;
}

// Leftover keystream from the previous call goes first, so chunk borders don't change the result.
// For 20 bytes on a fresh state two blocks are made, used becomes 4 and the second block is kept;
// the next call goes on at its byte 4.
bool WinZipAes::xorKeyStream(uint8_t* data, std::size_t n)
{
    State& s = *m_state;
    std::size_t i = 0;
    while (i < n && s.used < kBlock) data[i++] ^= s.keyStream[s.used++];
    if (i == n) return true;
    // Whole blocks: the counters of the run are encrypted in one call.
    std::size_t blocks = (n - i + kBlock - 1) / kBlock;
    s.counters.resize(blocks * kBlock);
    s.stream.resize(blocks * kBlock);
    for (std::size_t b = 0; b < blocks; ++b) {
        // Little-endian increment: a byte that wraps to 0 carries into the next, FF 00 becoming 00
        // 01.
        for (std::size_t k = 0; k < kBlock && ++s.counter[k] == 0; ++k) {}
        std::memcpy(s.counters.data() + b * kBlock, s.counter, kBlock);
    }
    int outLen = 0;
    if (EVP_EncryptUpdate(s.cipher, s.stream.data(), &outLen, s.counters.data(), int(s.counters.size())) != 1 ||
        std::size_t(outLen) != s.stream.size())
        return false;
    std::size_t whole = n - i;
    for (std::size_t k = 0; k < whole; ++k) data[i + k] ^= s.stream[k];
    s.used = whole % kBlock == 0 ? kBlock : whole % kBlock;
    std::memcpy(s.keyStream, s.stream.data() + (blocks - 1) * kBlock, kBlock);
    return true;
}

bool WinZipAes::decrypt(uint8_t* data, std::size_t n)
{
    // The HMAC must read the bytes before they are turned into plaintext in place.
    return EVP_MAC_update(m_state->macCtx, data, n) == 1 && xorKeyStream(data, n);
}

bool WinZipAes::encrypt(uint8_t* data, std::size_t n)
{
    return xorKeyStream(data, n) && EVP_MAC_update(m_state->macCtx, data, n) == 1;
}

// Keeps the first 10 of HMAC-SHA1's 20 bytes. It finalizes the context, so it belongs after the
// last chunk.
bool WinZipAes::authCode(uint8_t out[kAesAuthCodeLen])
{
    uint8_t full[EVP_MAX_MD_SIZE];
    std::size_t len = 0;
    if (EVP_MAC_final(m_state->macCtx, full, &len, sizeof full) != 1 || len < kAesAuthCodeLen) return false;
    std::memcpy(out, full, kAesAuthCodeLen);
    return true;
}

std::string aesHeader(WinZipAes& aes, const std::string& password, uint8_t strength)
{
    std::size_t saltLen = aesSaltLength(strength);
    uint8_t header[16 + kAesVerifierLen];
    // The order matters: start() derives the keys from the salt RAND_bytes() has just put in
    // header, and writes the verifier right behind it.
    if (!saltLen || RAND_bytes(header, int(saltLen)) != 1 || !aes.start(password, strength, header, header + saltLen))
        return {};
    return std::string(reinterpret_cast<const char*>(header), saltLen + kAesVerifierLen);
}

}  // namespace vantzip::zip
