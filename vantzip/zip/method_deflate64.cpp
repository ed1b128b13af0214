// Deflate64 (method 9), PKWARE's Deflate with a 64 KiB window: length code 285 carries 16
// extra bits over a base of 3, and distance codes 30 and 31 reach back to 65,536 bytes. No
// packaged library decodes it, so this is an inflater of our own.
//
// It takes all input it is given and keeps what it has not decoded yet; a symbol, or a whole
// dynamic block header, is decoded only once all of its bits are there, otherwise the bit
// position is put back and the decoder waits for more input.
#include "methods.h"

#include <array>
#include <vector>

namespace vantzip::zip {

namespace {

// Distance code 31 reaches 49153 + 16383 = 65536, just this size; it is a power of two so that &
// (kWindow - 1) wraps a position.
constexpr std::size_t kWindow = 65536;
constexpr int kMaxBits = 15;

// Code 285 is index 28: base 3 plus 16 bits gives lengths of 3 to 65538.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                        49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                        2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
    std::array<uint16_t, kMaxBits + 1> count{};
    std::vector<uint16_t> symbol;

    // False for lengths that over-subscribe the code (an incomplete code is allowed).
    bool build(const uint8_t* lengths, std::size_t n)
    {
        count.fill(0);
        // Each length has to be at most kMaxBits, as it indexes count.
        for (std::size_t i = 0; i < n; ++i) ++count[lengths[i]];
        count[0] = 0;
        // left is the number of codes still free at this length: three codes of length 1 give 2 -
        // 3 = -1 and fail.
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) return false;
        }
        std::array<uint16_t, kMaxBits + 2> offset{};
        // offset[len] is where the symbols of that length begin; lengths 2, 1, 2 give offset[1] =
        // 0 and offset[2] = 1, and so the symbols 1, 0, 2. Equal lengths keep symbol order.
        for (int len = 1; len <= kMaxBits; ++len) offset[len + 1] = uint16_t(offset[len] + count[len]);
        symbol.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            if (lengths[i]) symbol[offset[lengths[i]]++] = uint16_t(i);
        return true;
    }
};

// Runs as a state machine: decode() first pays out a pending match or stored run, then calls
// advance() for one header or one symbol, until output is full, input runs short, the data is bad
// or the last block ends. Pending counts live in members, so a match may be split over several
// calls.
class Deflate64Decompressor : public Decompressor {
public:
    Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out, std::size_t outCapacity,
                  std::size_t& produced) override
    {
        compactInput();
        m_in.insert(m_in.end(), in, in + inLen);
        // All input is taken into m_in; only at the end is the unread part handed back.
        consumed = inLen;
        produced = 0;
        while (true) {
            while (m_matchLeft > 0 && produced < outCapacity) {
                // One byte at a time, since a match may overlap its own output: distance 1 repeats
                // the last byte. At distance 65536 the slot read is the one put() then overwrites.
                put(m_window[(m_windowPos - m_matchDistance) & (kWindow - 1)], out, produced);
                --m_matchLeft;
            }
            while (m_storedLeft > 0 && produced < outCapacity && m_bit / 8 < m_in.size()) {
                put(m_in[m_bit / 8], out, produced);
                m_bit += 8;
                --m_storedLeft;
            }
            // advance() may put one byte, so it is not reached with a full output, nor while
            // earlier bytes are still owed.
            if (produced == outCapacity || m_matchLeft > 0 || m_storedLeft > 0) return Status::More;
            if (m_state == State::Done) {
                // A byte begun counts as used: with m_bit = 81 and 15 bytes held, 15 - 11 = 4 are
                // unused, so consumed is 6 for an inLen of 10.
                std::size_t unused = m_in.size() - (m_bit + 7) / 8;
                consumed = inLen - std::min(inLen, unused);
                return Status::End;
            }
            Step step = advance(out, produced);
            if (step == Step::NeedInput) return Status::More;
            if (step == Step::Bad) return Status::DataError;
        }
    }

private:
    enum class State { BlockHeader, StoredHeader, DynamicHeader, Codes, Done };
    enum class Step { Went, NeedInput, Bad };

    std::size_t bitsLeft() const { return m_in.size() * 8 - m_bit; }

    // Reads n bits (n <= 24) least significant first; false when they are not all there.
    bool bits(int n, uint32_t& value)
    {
        // n may be 0, which gives value 0 without reading.
        if (bitsLeft() < std::size_t(n)) return false;
        value = 0;
        for (int i = 0; i < n; ++i, ++m_bit) value |= uint32_t((m_in[m_bit / 8] >> (m_bit % 8)) & 1) << i;
        return true;
    }

    // Decodes one symbol; -1 when the bits run out, -2 for a code that is not in the table.
    int symbol(const Huffman& h)
    {
        // first is the first code of the current length and index the place of its symbol. With
        // lengths 1, 2, 2 the bits 1, 0 miss at length 1 (1 - 0 is not below 1), then index is 1,
        // first 2 and code 2, which gives symbol[1].
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            uint32_t bit;
            if (!bits(1, bit)) return -1;
            code |= int(bit);
            int count = h.count[len];
            if (code - first < count) return h.symbol[std::size_t(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -2;
    }

    void put(uint8_t byte, uint8_t* out, std::size_t& produced)
    {
        out[produced++] = byte;
        m_window[m_windowPos & (kWindow - 1)] = byte;
        ++m_windowPos;
    }

    void compactInput()
    {
        // Dropping whole bytes keeps the bit offset; waiting for 64 KiB spares a move of the
        // buffer on every call.
        std::size_t done = m_bit / 8;
        if (done < kWindow) return;
        m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(done));
        m_bit -= done * 8;
    }

    Step advance(uint8_t* out, std::size_t& produced)
    {
        // The handlers change the lasting state only once they have all their bits, so restoring
        // m_bit is enough to run the same step again later.
        std::size_t start = m_bit;
        Step step = Step::Went;
        switch (m_state) {
            case State::BlockHeader:
                step = blockHeader();
                break;
            case State::StoredHeader:
                step = storedHeader();
                break;
            case State::DynamicHeader:
                step = dynamicHeader();
                break;
            case State::Codes:
                step = codes(out, produced);
                break;
            case State::Done:
                break;
        }
        if (step == Step::NeedInput) m_bit = start;
        return step;
    }

    Step blockHeader()
    {
        uint32_t header;
        // A value of 5 (binary 101) is the last block, of type 2; type 3 is refused.
        if (!bits(3, header)) return Step::NeedInput;
        m_final = (header & 1) != 0;
        switch (header >> 1) {
            case 0:
                m_state = State::StoredHeader;
                return Step::Went;
            case 1:
                return useFixedCodes() ? Step::Went : Step::Bad;
            case 2:
                m_state = State::DynamicHeader;
                return Step::Went;
            default:
                return Step::Bad;
        }
    }

    Step storedHeader()
    {
        // Skips to the next byte boundary, so m_bit 3 becomes 8; the copy in decode() reads whole
        // bytes and depends on it.
        m_bit = (m_bit + 7) / 8 * 8;
        uint32_t len, nlen;
        if (!bits(16, len) || !bits(16, nlen)) return Step::NeedInput;
        if ((len ^ 0xFFFF) != nlen) return Step::Bad;
        m_storedLeft = len;
        endBlockOrGoOn();
        return Step::Went;
    }

    bool useFixedCodes()
    {
        uint8_t lengths[288 + 32];
        // Symbols 286 and 287 take part in building the code, but codes() refuses them.
        for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        for (int i = 0; i < 32; ++i) lengths[288 + i] = 5;
        if (!m_literals.build(lengths, 288) || !m_distances.build(lengths + 288, 32)) return false;
        m_state = State::Codes;
        return true;
    }

    Step dynamicHeader()
    {
        uint32_t hlit, hdist, hclen;
        if (!bits(5, hlit) || !bits(5, hdist) || !bits(4, hclen)) return Step::NeedInput;
        hlit += 257;
        hdist += 1;
        hclen += 4;
        // hlit can come to 288 but lengths has room for 286 + 32; hdist is at most 32 and fits.
        if (hlit > 286) return Step::Bad;
        uint8_t codeLengths[19] = {};
        for (uint32_t i = 0; i < hclen; ++i) {
            uint32_t v;
            if (!bits(3, v)) return Step::NeedInput;
            codeLengths[kCodeLengthOrder[i]] = uint8_t(v);
        }
        Huffman lengthCode;
        if (!lengthCode.build(codeLengths, 19)) return Step::Bad;
        uint8_t lengths[286 + 32] = {};
        for (uint32_t i = 0; i < hlit + hdist;) {
            int sym = symbol(lengthCode);
            if (sym == -1) return Step::NeedInput;
            if (sym < 0) return Step::Bad;
            if (sym < 16) {
                lengths[i++] = uint8_t(sym);
                continue;
            }
            uint32_t repeat;
            uint8_t value = 0;
            if (sym == 16) {
                // There is no length before the first to repeat.
                if (i == 0) return Step::Bad;
                value = lengths[i - 1];
                if (!bits(2, repeat)) return Step::NeedInput;
                repeat += 3;
            } else if (sym == 17) {
                if (!bits(3, repeat)) return Step::NeedInput;
                repeat += 3;
            } else {
                if (!bits(7, repeat)) return Step::NeedInput;
                repeat += 11;
            }
            // A repeat may run from the literal lengths into the distance lengths, but not past
            // their sum, which also keeps it inside the array.
            if (i + repeat > hlit + hdist) return Step::Bad;
            while (repeat--) lengths[i++] = value;
        }
        if (lengths[256] == 0) return Step::Bad;  // a block needs its end code
        if (!m_literals.build(lengths, hlit) || !m_distances.build(lengths + hlit, hdist)) return Step::Bad;
        m_state = State::Codes;
        return Step::Went;
    }

    Step codes(uint8_t* out, std::size_t& produced)
    {
        int sym = symbol(m_literals);
        if (sym == -1) return Step::NeedInput;
        if (sym < 0 || sym > 285) return Step::Bad;
        if (sym < 256) {
            put(uint8_t(sym), out, produced);
            return Step::Went;
        }
        if (sym == 256) {
            endBlockOrGoOn();
            return Step::Went;
        }
        uint32_t extra, distExtra;
        // Symbol 266 is index 9: base 13 and one extra bit, so a length of 13 or 14.
        int code = sym - 257;
        if (!bits(kLengthExtra[code], extra)) return Step::NeedInput;
        int dist = symbol(m_distances);
        if (dist == -1) return Step::NeedInput;
        if (dist < 0) return Step::Bad;
        if (!bits(kDistanceExtra[dist], distExtra)) return Step::NeedInput;
        uint32_t distance = kDistanceBase[dist] + distExtra;
        if (distance > m_windowPos) return Step::Bad;  // before the start of the data
        // The match is only noted here; decode() copies it, as the output may have less room than
        // its length.
        m_matchLeft = kLengthBase[code] + extra;
        m_matchDistance = distance;
        return Step::Went;
    }

    // After a block's end code, or a stored block's header (its bytes are copied first).
    void endBlockOrGoOn() { m_state = m_final ? State::Done : State::BlockHeader; }

    std::vector<uint8_t> m_in;
    std::size_t m_bit = 0;  // position in m_in, in bits
    State m_state = State::BlockHeader;
    bool m_final = false;
    Huffman m_literals, m_distances;
    std::array<uint8_t, kWindow> m_window{};
    // Counts on without wrapping at the window size, so that the check on distance knows how much
    // data there is.
    uint64_t m_windowPos = 0;  // bytes produced so far
    uint32_t m_matchLeft = 0;
    uint32_t m_matchDistance = 0;
    uint32_t m_storedLeft = 0;
};

}  // namespace

std::unique_ptr<Decompressor> makeDeflate64Decompressor()
{
    return std::make_unique<Deflate64Decompressor>();
}

}  // namespace vantzip::zip
