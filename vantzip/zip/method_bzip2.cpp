// BZip2 (method 12) by libbz2, both ways.
#include "methods.h"

#include <bzlib.h>

#include <climits>

namespace vantzip::zip {

namespace {

// Drives one bz_stream over many decode calls; the stream keeps its place between them, and each
// call reports how much input and output it used.
class Bzip2Decompressor : public Decompressor {
public:
    Bzip2Decompressor() { m_ok = BZ2_bzDecompressInit(&m_bz, 0, 0) == BZ_OK; }
    ~Bzip2Decompressor() override
    {
        if (m_ok) BZ2_bzDecompressEnd(&m_bz);
    }
    // A copy would share the library's inner state and end it twice.
    Bzip2Decompressor(const Bzip2Decompressor&) = delete;
    Bzip2Decompressor& operator=(const Bzip2Decompressor&) = delete;

    Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out, std::size_t outCapacity,
                  std::size_t& produced) override
    {
        consumed = produced = 0;
        if (!m_ok) return Status::MemoryError;
        m_bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
        // The library counts in unsigned int, so a larger buffer is handled in part; consumed and
        // produced tell the caller where to go on.
        m_bz.avail_in = unsigned(inLen > UINT_MAX ? UINT_MAX : inLen);
        m_bz.next_out = reinterpret_cast<char*>(out);
        m_bz.avail_out = unsigned(outCapacity > UINT_MAX ? UINT_MAX : outCapacity);
        unsigned inBefore = m_bz.avail_in, outBefore = m_bz.avail_out;
        int rc = BZ2_bzDecompress(&m_bz);
        consumed = inBefore - m_bz.avail_in;
        produced = outBefore - m_bz.avail_out;
        switch (rc) {
            case BZ_OK:
                return Status::More;
            case BZ_STREAM_END:
                return Status::End;
            case BZ_MEM_ERROR:
                return Status::MemoryError;
            default:
                return Status::DataError;
        }
    }

private:
    bz_stream m_bz{};
    bool m_ok = false;
};

class Bzip2Compressor : public Compressor {
public:
    explicit Bzip2Compressor(int level)
    {
        // The library takes block sizes 1 to 9, so level 0 becomes 1 and 12 becomes 9.
        m_ok = BZ2_bzCompressInit(&m_bz, level < 1 ? 1 : level > 9 ? 9 : level, 0, 0) == BZ_OK;
    }
    ~Bzip2Compressor() override
    {
        if (m_ok) BZ2_bzCompressEnd(&m_bz);
    }
    Bzip2Compressor(const Bzip2Compressor&) = delete;
    Bzip2Compressor& operator=(const Bzip2Compressor&) = delete;

    bool feed(const uint8_t* in, std::size_t n, bool finish, std::string& out) override
    {
        if (!m_ok) return false;
        // Set once, before the loop, because the library moves next_in and avail_in on itself with
        // each round.
        m_bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
        m_bz.avail_in = unsigned(n);
        char buf[65536];
        while (true) {
            m_bz.next_out = buf;
            m_bz.avail_out = sizeof buf;
            int rc = BZ2_bzCompress(&m_bz, finish ? BZ_FINISH : BZ_RUN);
            // Errors are negative in libbz2; BZ_RUN_OK, BZ_FINISH_OK and BZ_STREAM_END are
            // positive.
            if (rc < 0) return false;
            out.append(buf, sizeof buf - m_bz.avail_out);
            // A run ends when the input is taken, though output may still wait inside the library;
            // finishing goes on, 64 KiB at a time, until the end of the stream has come out.
            if (finish ? rc == BZ_STREAM_END : m_bz.avail_in == 0) return true;
        }
    }

private:
    bz_stream m_bz{};
    bool m_ok = false;
};

}  // namespace

std::unique_ptr<Compressor> makeBzip2Compressor(int level)
{
    return std::make_unique<Bzip2Compressor>(level);
}

std::unique_ptr<Decompressor> makeBzip2Decompressor()
{
    return std::make_unique<Bzip2Decompressor>();
}

}  // namespace vantzip::zip
