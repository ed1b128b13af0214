// Parallel deflate of one stream: one valid raw deflate stream whatever the number of workers
// and the sizes fed, about as small as a single stream.

#include "vantzip/zip/parallel_deflate.h"

#include "interop_support.h"
#include "vantzip/zip/codec.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace vantzip::zip {
namespace {

std::string Inflate(const std::string& compressed, bool& complete)
{
    z_stream z{};
    // Negative window bits select raw deflate, with no zlib header or checksum, so the caller has
    // to compare the bytes itself.
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = uInt(compressed.size());
    std::string out;
    char buffer[65536];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    // Input left over after the end marker counts as incomplete, which catches a second stream or
    // stray bytes added behind the first.
    complete = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return out;
}

std::string Input()
{
    std::string in;
    // Each group of four pieces is three texts and one binary, 1,000,000 bytes together, so the
    // loop ends after 20 pieces with exactly 5,000,000 bytes.
    for (uint32_t i = 0; in.size() < 5'000'000; ++i) {
        in += i % 4 == 3 ? exttest::GeneratedBinary(100000, i) : exttest::GeneratedText(300000, i);
    }
    return in;
}

// Feeds the input in pieces, then ends the stream with a call that carries no data. The last piece
// may be short: with a chunk of 777 there are 6,435 full calls and one of 5 bytes. The chunk must
// not be 0, or the loop would not advance.
std::string Compress(ParallelDeflateStream& stream, const std::string& in, std::size_t chunk)
{
    std::string out;
    for (std::size_t at = 0; at < in.size(); at += chunk) {
        const std::size_t n = std::min(chunk, in.size() - at);
        EXPECT_TRUE(stream.feed(reinterpret_cast<const uint8_t*>(in.data() + at), n, false, out));
    }
    EXPECT_TRUE(stream.feed(nullptr, 0, true, out));
    return out;
}

struct Case {
    unsigned workers;
    std::size_t chunk;  // bytes per feed() call
};

class ParallelDeflate : public ::testing::TestWithParam<Case> {};

TEST_P(ParallelDeflate, MakesOneStreamAsSmallAsASerialOne)
{
    const std::string in = Input();
    ParallelDeflateStream stream(6, GetParam().workers, 256 * 1024);
    ASSERT_TRUE(stream.ok());
    const std::string out = Compress(stream, in, GetParam().chunk);
    bool complete = false;
    EXPECT_TRUE(Inflate(out, complete) == in);
    EXPECT_TRUE(complete);

    DeflateStream serial(6);
    std::string single;
    ASSERT_TRUE(serial.feed(reinterpret_cast<const uint8_t*>(in.data()), in.size(), true, single));
    // Splitting the work may cost a little compression, but less than one percent over the serial
    // result.
    EXPECT_LT(double(out.size()), double(single.size()) * 1.01);
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelDeflate,
                         ::testing::Values(Case{1, 1 << 20}, Case{4, 1 << 20}, Case{8, 777}, Case{16, 3 << 20}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "workers" + std::to_string(info.param.workers) + "_chunk" +
                                    std::to_string(info.param.chunk);
                         });

// With no data fed at all, the finishing call must still write an end marker; otherwise complete
// would be false.
TEST(ParallelDeflateEdges, AnEmptyInputIsAnEmptyStream)
{
    ParallelDeflateStream stream(6, 4);
    std::string out;
    ASSERT_TRUE(stream.feed(nullptr, 0, true, out));
    bool complete = false;
    EXPECT_EQ(Inflate(out, complete), "");
    EXPECT_TRUE(complete);
}

}  // namespace
}  // namespace vantzip::zip
