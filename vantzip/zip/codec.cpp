/*
 * Compresses and expands raw deflate data, either a whole buffer in one call or a stream in
 * pieces. The stream classes keep their zlib state between calls, so pieces must be passed in
 * order. A failed initialisation is remembered: later calls then report failure, and the
 * destructor skips the matching end call.
 */
#include "codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>

namespace vantzip::zip {

bool deflateBuffer(const uint8_t* in, std::size_t n, int level, std::string& out)
{
    libdeflate_compressor* c = libdeflate_alloc_compressor(level < 1 ? 1 : (level > 9 ? 9 : level));
    if (!c) return false;
    // Only a result smaller than the input is of use, so the output never needs more room.
    out.resize(n);
    // One byte less room than the input makes libdeflate return 0 unless the result is smaller:
    // 100 bytes must fit in 99. A failed compressor allocation also ends in false.
    std::size_t produced = n == 0 ? 0 : libdeflate_deflate_compress(c, in, n, out.data(), n - 1);
    libdeflate_free_compressor(c);
    if (produced == 0) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}

struct DeflateStream::State {
    z_stream z{};
};

DeflateStream::DeflateStream(int level) : m_state(std::make_unique<State>())
{
    // Negative window bits select raw deflate, without the zlib header and checksum.
    m_ok = deflateInit2(&m_state->z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

DeflateStream::~DeflateStream()
{
    if (m_ok) deflateEnd(&m_state->z);
}

bool DeflateStream::feed(const uint8_t* in, std::size_t n, bool finish, std::string& out)
{
    if (!m_ok) return false;
    z_stream& z = m_state->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    uint8_t buf[65536];
    int rc;
    do {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = ::deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) return false;
        out.append(reinterpret_cast<char*>(buf), sizeof buf - z.avail_out);
    } while (z.avail_out == 0 || (finish && rc != Z_STREAM_END));
    return true;
}

struct InflateStream::State {
    z_stream z{};
    bool ok = false;
};

InflateStream::InflateStream() : m_state(std::make_unique<State>())
{
    m_state->ok = inflateInit2(&m_state->z, -MAX_WBITS) == Z_OK;
}

InflateStream::~InflateStream()
{
    if (m_state->ok) inflateEnd(&m_state->z);
}

InflateStream::Status InflateStream::inflate(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out,
                                             std::size_t outCapacity, std::size_t& produced)
{
    consumed = produced = 0;
    if (!m_state->ok) return Status::MemoryError;
    z_stream& z = m_state->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(inLen);
    z.next_out = out;
    z.avail_out = uInt(outCapacity);
    int rc = ::inflate(&z, Z_NO_FLUSH);
    // If 200 of 1000 bytes stay unread, consumed is 800 and the caller must pass those 200 again.
    // After End, they lie behind the stream.
    consumed = inLen - z.avail_in;
    produced = outCapacity - z.avail_out;
    switch (rc) {
        case Z_STREAM_END:
            return Status::End;
        case Z_OK:
            return Status::More;
        case Z_BUF_ERROR:
            return Status::More;  // no progress possible with this input; caller decides
        case Z_MEM_ERROR:
            return Status::MemoryError;
        default:
            return Status::DataError;
    }
}

}  // namespace vantzip::zip
