/*
 * Changes letter case in two ways: byte by byte for ASCII, and by code point for UTF-8 text.
 * ToLowerCase and ToUpperCase hand LowerOf or UpperOf to MapLetters, which decodes a character,
 * maps it and encodes it again, and copies undecodable bytes through. Both mappings try ranges
 * with a fixed distance first, then ranges of alternating pairs, then single exceptions. No locale
 * is involved, and the result can differ in byte length from the input.
 */
#include "host/textcase.h"

namespace host {

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = AsciiLower(c);
    return result;
}

std::string AsciiUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

// Folds ASCII only, so "É" and "é" in UTF-8 compare as different.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace host

namespace host {
namespace {

// One decoded character, or one byte that is not valid UTF-8 (valid = false).
struct Decoded {
    char32_t code = 0;
    std::size_t length = 1;
    bool valid = false;
};

Decoded DecodeAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    // The high bits of the lead byte give the length; a continuation byte (0x80 to 0xBF) or 0xF8
    // and above gives 0.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // The default Decoded has length 1, so after a bad or cut-off sequence the caller moves on by
    // one byte.
    if (length == 0 || at + length > text.size()) return {};
    // The mask keeps the payload bits of the lead byte, 0x1F for length 2. Bytes C3 89 give 3,
    // then (3 << 6) | 9 = 0xC9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms are not valid: re-encoding them would change the bytes of the name.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kShortest is indexed by length. C0 AF decodes to 0x2F, below the 0x80 that two bytes need,
    // and is refused.
    if (code < kShortest[length] || code > 0x10FFFF) return {};
    return {code, length, true};
}

void Encode(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool In(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Blocks where upper and lower case alternate: the upper case letter on even (or odd) code points.
bool PairedUpper(char32_t c, bool upperIsEven)
{
    return (c % 2 == 0) == upperIsEven;
}

struct PairedRange {
    char32_t first;
    char32_t last;
    bool upperIsEven;
};

// Inside a range each pair is two neighbours: 0x139 is odd and upper case, so its lower case is
// 0x13A. The gaps matter: 0x130, 0x131, 0x178, 0x17F, 0x4C0 and 0x4CF do not pair this way and are
// left to the switches.
constexpr PairedRange kPairedRanges[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true}, {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
};

char32_t LowerOf(char32_t c)
{
    // 0xD7 is the multiplication sign and 0x3A2 is unassigned, so neither has a lower case 0x20
    // above.
    if (In(c, 'A', 'Z') || (In(c, 0xC0, 0xDE) && c != 0xD7) || (In(c, 0x391, 0x3AB) && c != 0x3A2) ||
        In(c, 0x410, 0x42F))
        return c + 0x20;
    if (In(c, 0x400, 0x40F)) return c + 0x50;
    if (In(c, 0x388, 0x38A)) return c + 0x25;
    for (const PairedRange& range : kPairedRanges) {
        if (In(c, range.first, range.last)) return PairedUpper(c, range.upperIsEven) ? c + 1 : c;
    }
    switch (c) {
        case 0x130:
            return 'i';
        case 0x178:
            return 0xFF;
        case 0x386:
            return 0x3AC;
        case 0x38C:
            return 0x3CC;
        case 0x38E:
            return 0x3CD;
        case 0x38F:
            return 0x3CE;
        case 0x4C0:
            return 0x4CF;
        default:
            return c;
    }
}

char32_t UpperOf(char32_t c)
{
    // 0xF7 is the division sign. 0x3C2, the final sigma, would land on the unassigned 0x3A2 and is
    // mapped to 0x3A3 below.
    if (In(c, 'a', 'z') || (In(c, 0xE0, 0xFE) && c != 0xF7) || (In(c, 0x3B1, 0x3CB) && c != 0x3C2) ||
        In(c, 0x430, 0x44F))
        return c - 0x20;
    if (In(c, 0x450, 0x45F)) return c - 0x50;
    if (In(c, 0x3AD, 0x3AF)) return c - 0x25;
    for (const PairedRange& range : kPairedRanges) {
        if (In(c, range.first, range.last)) return PairedUpper(c, range.upperIsEven) ? c : c - 1;
    }
    // These do not all round-trip: 0xB5 goes to 0x39C, whose lower case is 0x3BC, and 0x17F
    // becomes a plain S.
    switch (c) {
        case 0xB5:
            return 0x39C;
        case 0xFF:
            return 0x178;
        case 0x131:
            return 'I';
        case 0x17F:
            return 'S';
        case 0x3C2:
            return 0x3A3;
        case 0x3AC:
            return 0x386;
        case 0x3CC:
            return 0x38C;
        case 0x3CD:
            return 0x38E;
        case 0x3CE:
            return 0x38F;
        case 0x4CF:
            return 0x4C0;
        default:
            return c;
    }
}

std::string MapLetters(std::string_view text, char32_t (*map)(char32_t))
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = DecodeAt(text, at);
        if (d.valid)
            Encode(map(d.code), out);
        else
            out += text[at];
        // At least 1 even for an invalid byte, so the loop ends.
        at += d.length;
    }
    return out;
}

}  // namespace

std::string ToLowerCase(std::string_view utf8)
{
    return MapLetters(utf8, LowerOf);
}

std::string ToUpperCase(std::string_view utf8)
{
    return MapLetters(utf8, UpperOf);
}

std::string InLetterCase(std::string_view utf8, LetterCase letterCase)
{
    switch (letterCase) {
        case LetterCase::Lower:
            return ToLowerCase(utf8);
        case LetterCase::Upper:
            return ToUpperCase(utf8);
        case LetterCase::AsStored:
            break;
    }
    return std::string(utf8);
}

}  // namespace host
