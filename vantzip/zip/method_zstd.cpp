// Zstandard (method 93, and 20 as early writers numbered it) by libzstd, both ways.
#include "methods.h"

#include <zstd.h>
#include <zstd_errors.h>

namespace vantzip::zip {

namespace {

// One libzstd stream context serves the whole entry, so calls must pass the input in order. decode
// never returns End, because a finished frame doesn't tell whether another follows. The caller has
// to treat running out of input as the end, and accept it only when mayEndHere is true.
class ZstdDecompressor : public Decompressor {
public:
    // Creation gives null when memory is short. The constructor can't report that, so decode
    // checks the pointer on each call.
    ZstdDecompressor() : m_stream(ZSTD_createDStream()) {}
    ~ZstdDecompressor() override { ZSTD_freeDStream(m_stream); }
    ZstdDecompressor(const ZstdDecompressor&) = delete;
    ZstdDecompressor& operator=(const ZstdDecompressor&) = delete;

    Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out, std::size_t outCapacity,
                  std::size_t& produced) override
    {
        consumed = produced = 0;
        if (!m_stream) return Status::MemoryError;
        ZSTD_inBuffer input{in, inLen, 0};
        ZSTD_outBuffer output{out, outCapacity, 0};
        std::size_t rc = ZSTD_decompressStream(m_stream, &output, &input);
        consumed = input.pos;
        produced = output.pos;
        if (ZSTD_isError(rc))
            return ZSTD_getErrorCode(rc) == ZSTD_error_memory_allocation ? Status::MemoryError : Status::DataError;
        // 0: a frame is complete and flushed. Another frame may follow in the same entry. A call
        // that moved nothing (asked again after a frame's end) changes nothing.
        if (consumed || produced) m_betweenFrames = rc == 0;
        return Status::More;
    }

    // False before the first frame is complete, so an entry with no data or with a frame cut short
    // isn't taken as whole.
    bool mayEndHere() const override { return m_betweenFrames; }

private:
    ZSTD_DStream* m_stream;
    bool m_betweenFrames = false;
};

class ZstdCompressor : public Compressor {
public:
    explicit ZstdCompressor(int level) : m_stream(ZSTD_createCStream())
    {
        // Levels below 1 are raised to 1, since libzstd reads 0 as its default level and negative
        // ones as its faster modes.
        if (m_stream) ZSTD_initCStream(m_stream, level < 1 ? 1 : level);
    }
    ~ZstdCompressor() override { ZSTD_freeCStream(m_stream); }
    ZstdCompressor(const ZstdCompressor&) = delete;
    ZstdCompressor& operator=(const ZstdCompressor&) = delete;

    bool feed(const uint8_t* in, std::size_t n, bool finish, std::string& out) override
    {
        if (!m_stream) return false;
        ZSTD_inBuffer input{in, n, 0};
        char buf[65536];
        while (true) {
            ZSTD_outBuffer output{buf, sizeof buf, 0};
            // With ZSTD_e_continue libzstd may keep input in its own buffers and give no output
            // yet. ZSTD_e_end writes the rest and closes the frame, and returns how much is still
            // to flush, hence 0 as the end of the loop below.
            std::size_t rc = ZSTD_compressStream2(m_stream, &output, &input, finish ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(rc)) return false;
            out.append(buf, output.pos);
            if (finish ? rc == 0 : input.pos == input.size) return true;
        }
    }

private:
    ZSTD_CStream* m_stream;
};

}  // namespace

std::unique_ptr<Compressor> makeZstdCompressor(int level)
{
    return std::make_unique<ZstdCompressor>(level);
}

std::unique_ptr<Decompressor> makeZstdDecompressor()
{
    return std::make_unique<ZstdDecompressor>();
}

}  // namespace vantzip::zip
