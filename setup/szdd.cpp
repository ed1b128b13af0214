/*
 * Packs a buffer into the SZDD format and derives the name the packed file ships under.
 * CompressSzdd writes the header, then walks the data once, asking a MatchFinder at each position
 * for the longest earlier copy and emitting either a two-byte back reference or a literal byte.
 * Positions must be inserted as they are consumed, because Longest sees nothing but inserted ones.
 * CompressedNameFor works on its own and yields the character that the header stores.
 */
#include "setup/szdd.h"

#include <cstdint>
#include <vector>

namespace setup {

namespace {

constexpr unsigned char kMagic[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A'};
constexpr std::size_t kWindow = 4096;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// The decoder starts writing its window here, so input byte i sits at (kStart + i) % kWindow.
constexpr std::size_t kStart = kWindow - 16;
constexpr int kMaxCandidates = 128;

struct Match {
    std::size_t length = 0;
    std::size_t from = 0;
};

// Finds earlier occurrences of the next three bytes through hash chains over the window.
class MatchFinder {
public:
    explicit MatchFinder(std::string_view data) : m_data(data), m_head(1 << 14, -1), m_previous(kWindow, -1) {}

    Match Longest(std::size_t at) const
    {
        Match best;
        if (at + kMinMatch > m_data.size()) return best;
        const std::size_t limit = std::min(kMaxMatch, m_data.size() - at);
        int64_t candidate = m_head[Hash(at)];
        for (int tries = 0; candidate >= 0 && tries < kMaxCandidates; ++tries) {
            const auto from = static_cast<std::size_t>(candidate);
            // A chain runs from the newest position to the oldest, so the first candidate 4096 or
            // more bytes back ends the search. Its slot in m_previous may already belong to a
            // newer position.
            if (at - from >= kWindow) break;
            std::size_t length = 0;
            while (length < limit && m_data[from + length] == m_data[at + length]) ++length;
            if (length > best.length) {
                best = {length, from};
                if (length == limit) break;
            }
            candidate = m_previous[from % kWindow];
        }
        return best;
    }

    void Insert(std::size_t at)
    {
        if (at + kMinMatch > m_data.size()) return;
        const std::size_t hash = Hash(at);
        // The old head is saved first; after the next line it could no longer be reached.
        m_previous[at % kWindow] = m_head[hash];
        m_head[hash] = static_cast<int64_t>(at);
    }

private:
    std::size_t Hash(std::size_t at) const
    {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(m_data[at + i]); };
        return ((byte(0) << 6) ^ (byte(1) << 3) ^ byte(2)) & ((1 << 14) - 1);
    }

    std::string_view m_data;
    std::vector<int64_t> m_head;
    std::vector<int64_t> m_previous;
};

void AppendLittleEndian32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string CompressSzdd(std::string_view data, char storedCharacter)
{
    std::string out(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    out += storedCharacter;
    AppendLittleEndian32(out, static_cast<uint32_t>(data.size()));

    MatchFinder finder(data);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t flagsAt = out.size();
        // Holds the place of the flag byte, whose bits are known only after up to eight items. A
        // set bit marks a literal, lowest bit first: "ABCABC" gives flags 7, three literals and
        // one reference.
        out += '\0';
        unsigned char flags = 0;
        for (int bit = 0; bit < 8 && at < data.size(); ++bit) {
            const Match match = finder.Longest(at);
            if (match.length >= kMinMatch) {
                // With match.from 0 and length 5 the position is 4080 (0xFF0) and the bytes are F0
                // and F2: the low eight bits, then the top four bits beside the length minus 3.
                const std::size_t position = (kStart + match.from) % kWindow;
                out += static_cast<char>(position & 0xFF);
                out += static_cast<char>(((position >> 4) & 0xF0) | (match.length - kMinMatch));
                for (std::size_t i = 0; i < match.length; ++i) finder.Insert(at + i);
                at += match.length;
            } else {
                flags |= static_cast<unsigned char>(1u << bit);
                out += data[at];
                finder.Insert(at);
                ++at;
            }
        }
        out[flagsAt] = static_cast<char>(flags);
    }
    return out;
}

CompressedName CompressedNameFor(std::string_view name)
{
    const auto dot = name.rfind('.');
    // A leading or a final dot does not count as an extension: ".profile" becomes ".profile._",
    // while "SETUP.EXE" becomes "SETUP.EX_" with 'E' stored.
    if (dot == std::string_view::npos || dot + 1 == name.size() || dot == 0) return {std::string(name) + "._", '\0'};
    std::string diskName(name);
    const char stored = diskName.back();
    diskName.back() = '_';
    return {diskName, stored};
}

}  // namespace setup
