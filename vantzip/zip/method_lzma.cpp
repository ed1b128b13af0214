// LZMA (method 14) and XZ (method 95) by liblzma, both ways.
//
// A ZIP LZMA entry starts with its own header: two version bytes, the length of the properties
// (5) and the properties (lc/lp/pb and the dictionary size). It is turned into the header of an
// .lzma file for liblzma's decoder, with the size unknown when the entry ends with an end marker.
#include "methods.h"

#include "format.h"

#include <lzma.h>

#include <cstring>

namespace vantzip::zip {

namespace {

// The dictionary of a stream may be as large as its header says: the largest 7-Zip writes
// (1.5 GiB) and the decoder's own needs, no more.
constexpr uint64_t kMemoryLimit = (1536ull + 64) << 20;

Decompressor::Status statusOf(lzma_ret rc)
{
    switch (rc) {
        case LZMA_OK:
        case LZMA_BUF_ERROR:
            return Decompressor::Status::More;
        case LZMA_STREAM_END:
            return Decompressor::Status::End;
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            return Decompressor::Status::MemoryError;
        default:
            return Decompressor::Status::DataError;
    }
}

class LzmaStream : public Decompressor {
public:
    ~LzmaStream() override { lzma_end(&m_stream); }
    LzmaStream() = default;
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;

    Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out, std::size_t outCapacity,
                  std::size_t& produced) override
    {
        consumed = produced = 0;
        if (!m_ok) return Status::MemoryError;
        std::size_t skipped = 0;
        if (!m_started) {
            Status header = readHeader(in, inLen, skipped);
            if (header != Status::More || !m_started) {
                consumed = skipped;
                return header;
            }
        }
        m_stream.next_in = in + skipped;
        m_stream.avail_in = inLen - skipped;
        m_stream.next_out = out;
        m_stream.avail_out = outCapacity;
        lzma_ret rc = lzma_code(&m_stream, LZMA_RUN);
        consumed = inLen - m_stream.avail_in;
        produced = outCapacity - m_stream.avail_out;
        return statusOf(rc);
    }

protected:
    // Reads what comes before the compressed stream; sets m_started once the decoder can run.
    virtual Status readHeader(const uint8_t* in, std::size_t inLen, std::size_t& consumed) = 0;

    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_ok = true;
    bool m_started = false;
};

class XzDecompressor : public LzmaStream {
public:
    XzDecompressor() { m_ok = lzma_stream_decoder(&m_stream, kMemoryLimit, 0) == LZMA_OK; }

private:
    Status readHeader(const uint8_t*, std::size_t, std::size_t& consumed) override
    {
        consumed = 0;
        m_started = true;
        return Status::More;
    }
};

class LzmaDecompressor : public LzmaStream {
public:
    LzmaDecompressor(bool endMarker, uint64_t uncompressedSize) : m_size(endMarker ? UINT64_MAX : uncompressedSize)
    {
        m_ok = lzma_alone_decoder(&m_stream, kMemoryLimit) == LZMA_OK;
    }

private:
    static constexpr std::size_t kPropertiesLen = 5;
    static constexpr std::size_t kZipHeaderLen = 4 + kPropertiesLen;

    Status readHeader(const uint8_t* in, std::size_t inLen, std::size_t& consumed) override
    {
        consumed = std::min(inLen, kZipHeaderLen - m_headerLen);
        std::memcpy(m_header + m_headerLen, in, consumed);
        m_headerLen += consumed;
        if (m_headerLen < kZipHeaderLen) return Status::More;
        if (get16(m_header + 2) != kPropertiesLen) return Status::DataError;
        // The .lzma header: the properties, then the uncompressed size (all ones: unknown).
        uint8_t alone[kPropertiesLen + 8];
        std::memcpy(alone, m_header + 4, kPropertiesLen);
        for (int i = 0; i < 8; ++i) alone[kPropertiesLen + i] = uint8_t(m_size >> (8 * i));
        // The decoder takes no input while it has no room for output, though none comes yet.
        uint8_t room[1];
        m_stream.next_in = alone;
        m_stream.avail_in = sizeof alone;
        m_stream.next_out = room;
        m_stream.avail_out = sizeof room;
        lzma_ret rc = lzma_code(&m_stream, LZMA_RUN);
        if (rc != LZMA_OK || m_stream.avail_in != 0 || m_stream.avail_out != sizeof room)
            return statusOf(rc == LZMA_OK ? LZMA_DATA_ERROR : rc);
        m_started = true;
        return Status::More;
    }

    uint64_t m_size;
    uint8_t m_header[kZipHeaderLen] = {};
    std::size_t m_headerLen = 0;
};

class LzmaEncoder : public Compressor {
public:
    ~LzmaEncoder() override { lzma_end(&m_stream); }
    LzmaEncoder() = default;
    LzmaEncoder(const LzmaEncoder&) = delete;
    LzmaEncoder& operator=(const LzmaEncoder&) = delete;

    bool feed(const uint8_t* in, std::size_t n, bool finish, std::string& out) override
    {
        if (!m_ok) return false;
        out += m_header;
        m_header.clear();
        m_stream.next_in = in;
        m_stream.avail_in = n;
        uint8_t buf[65536];
        while (true) {
            m_stream.next_out = buf;
            m_stream.avail_out = sizeof buf;
            lzma_ret rc = lzma_code(&m_stream, finish ? LZMA_FINISH : LZMA_RUN);
            if (rc != LZMA_OK && rc != LZMA_STREAM_END) return false;
            out.append(reinterpret_cast<char*>(buf), sizeof buf - m_stream.avail_out);
            if (finish ? rc == LZMA_STREAM_END : m_stream.avail_in == 0) return true;
        }
    }

protected:
    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_ok = false;
    std::string m_header;  // written before the first compressed byte
};

class XzCompressor : public LzmaEncoder {
public:
    explicit XzCompressor(int level)
    {
        m_ok = lzma_easy_encoder(&m_stream, uint32_t(level), LZMA_CHECK_CRC32) == LZMA_OK;
    }
};

// The raw LZMA stream ends with an end marker; the ZIP header carries its properties.
class LzmaCompressor : public LzmaEncoder {
public:
    explicit LzmaCompressor(int level)
    {
        if (lzma_lzma_preset(&m_options, uint32_t(level))) return;
        lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &m_options}, {LZMA_VLI_UNKNOWN, nullptr}};
        uint8_t properties[5];
        if (lzma_properties_encode(filters, properties) != LZMA_OK) return;
        m_header = {char(LZMA_VERSION_MAJOR), char(LZMA_VERSION_MINOR), char(sizeof properties), 0};
        m_header.append(reinterpret_cast<char*>(properties), sizeof properties);
        m_ok = lzma_raw_encoder(&m_stream, filters) == LZMA_OK;
    }

private:
    lzma_options_lzma m_options{};
};

}  // namespace

std::unique_ptr<Compressor> makeLzmaCompressor(int level)
{
    return std::make_unique<LzmaCompressor>(level);
}
std::unique_ptr<Compressor> makeXzCompressor(int level)
{
    return std::make_unique<XzCompressor>(level);
}

std::unique_ptr<Decompressor> makeLzmaDecompressor(bool endMarker, uint64_t uncompressedSize)
{
    return std::make_unique<LzmaDecompressor>(endMarker, uncompressedSize);
}

std::unique_ptr<Decompressor> makeXzDecompressor()
{
    return std::make_unique<XzDecompressor>();
}

}  // namespace vantzip::zip
