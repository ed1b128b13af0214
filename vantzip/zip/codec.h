#pragma once
// Deflate: libdeflate for whole buffers, zlib for streams of any size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantzip::zip {

// Compresses a whole buffer as raw deflate at level 1-9. Returns false when the result would not
// be smaller than the input (the caller then stores it).
bool deflateBuffer(const uint8_t* in, std::size_t n, int level, std::string& out);

// Streaming raw deflate.
class DeflateStream {
public:
    explicit DeflateStream(int level);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    bool ok() const { return m_ok; }
    // Appends compressed bytes for `in` to out; finish = the last call.
    bool feed(const uint8_t* in, std::size_t n, bool finish, std::string& out);

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_ok = false;
};

// Streaming raw inflate with an output limit.
class InflateStream {
public:
    InflateStream();
    ~InflateStream();
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    enum class Status { More, End, DataError, MemoryError };
    // Consumes input into `out` (at most outCapacity bytes). consumed and produced are set.
    Status inflate(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out, std::size_t outCapacity,
                   std::size_t& produced);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace vantzip::zip
