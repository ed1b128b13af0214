/*
 * Checks the compressor and the expander against each other: CompressSzdd produces the bytes, a
 * temporary drive holds them as a file, and ExpandingSource reads that file back in chunks through
 * a sink. Plain files, a sink that stops early and a cut-off file cover the other outcomes. The
 * last test pairs the names used on the disk with the character needed to restore the full name.
 */
#include "setup/lzexpand.h"
#include "setup/szdd.h"

#include "host/atomicfile.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <random>

namespace setup {
namespace {

// Opens the file afresh and joins the chunks. It returns whatever arrived even when Expand failed
// or stopped, so a caller that cares has to look at result.
std::string Expanded(const std::string& hostPath, int* result = nullptr, std::vector<std::size_t>* chunks = nullptr)
{
    const ExpandingSource source(hostPath);
    std::string out;
    const int r = source.Expand([&](const char* data, std::size_t size) {
        out.append(data, size);
        if (chunks) chunks->push_back(size);
        return true;
    });
    if (result) *result = r;
    return out;
}

// The same size and seed give the same text on each platform, because mt19937's sequence is fixed
// by the standard. The remainder is used instead of a distribution, whose results differ between
// libraries.
std::string Sample(std::size_t size, unsigned seed)
{
    // Text-like: words from a small vocabulary, so that there are matches near and far.
    const char* words[] = {"archive ", "entry ", "zip ", "disk ", "kelmar ", "\n", "setup ", "a", "  "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) text += words[random() % std::size(words)];
    // The loop adds whole words and may overshoot; this cuts the last one to reach the exact size.
    text.resize(size);
    return text;
}

TEST(Szdd, LibmspackExpandsWhatWeCompress)
{
    host::testing::TempDrives drives("C");
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // Sizes and contents chosen for their edges: no data at all, blanks like those the SZDD window
    // starts out filled with, runs far longer than the 4096-byte window, noise with hardly a
    // match, and exactly one chunk.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"blanks", std::string(10000, ' ')},
        {"one repeated byte", std::string(70000, 'q')},
        {"text", Sample(300000, 1)},
        {"noise", noise},
        {"chunk size", Sample(kExpandChunk, 2)},
    };
    for (const auto& [label, data] : cases) {
        const std::string path = drives.HostDir('C', "X.EX_");
        ASSERT_TRUE(host::WriteFileAtomically(path, CompressSzdd(data, 'E'))) << label;
        const ExpandingSource source(path);
        ASSERT_TRUE(source.Ok()) << label;
        EXPECT_TRUE(source.Compressed()) << label;
        // The file name only holds X.EX_; the last letter comes from the 'E' given to
        // CompressSzdd.
        EXPECT_EQ(source.ExpandedName(), "X.EXE") << label;
        // Starts at a value that is not success, so the 0 checked below must come from Expand.
        int result = -100;
        std::vector<std::size_t> chunks;
        EXPECT_EQ(Expanded(path, &result, &chunks), data) << label;
        EXPECT_EQ(result, 0) << label;
        // Full chunks, then one shorter one (empty when the size is a multiple).
        ASSERT_FALSE(chunks.empty()) << label;
        // Data of exactly kExpandChunk bytes arrives as one full chunk and one of size 0. Empty
        // data gives a single call of size 0, so the sink runs at least once.
        EXPECT_LT(chunks.back(), kExpandChunk) << label;
        for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], kExpandChunk) << label;
    }
    EXPECT_LT(CompressSzdd(Sample(300000, 1), 'E').size(), 300000u / 2) << "text compresses";
}

// A file that is not compressed goes through the same class: it is Ok, reports no compression,
// keeps its name and is delivered unchanged.
TEST(Szdd, UncompressedFileReadsAsItIs)
{
    host::testing::TempDrives drives("C");
    const std::string path = drives.HostDir('C', "README.TXT");
    const std::string text = Sample(5000, 3);
    ASSERT_TRUE(host::WriteFileAtomically(path, text));
    const ExpandingSource source(path);
    EXPECT_TRUE(source.Ok());
    EXPECT_FALSE(source.Compressed());
    EXPECT_EQ(source.ExpandedName(), "README.TXT");
    EXPECT_EQ(Expanded(path), text);
}

TEST(Szdd, SinkStopsTheExpansion)
{
    host::testing::TempDrives drives("C");
    const std::string path = drives.HostDir('C', "BIG._");
    ASSERT_TRUE(host::WriteFileAtomically(path, CompressSzdd(Sample(100000, 4), '\0')));
    int calls = 0;
    // The sink returns false on its third call. The result is then 1, apart from 0 for a complete
    // expansion and negative values for errors, and the sink is not called again. The sample must
    // be long enough to fill three chunks.
    const int result = ExpandingSource(path).Expand([&](const char*, std::size_t) { return ++calls < 3; });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(calls, 3);
}

TEST(Szdd, TruncatedFileIsAnError)
{
    host::testing::TempDrives drives("C");
    const std::string path = drives.HostDir('C', "CUT.EX_");
    const std::string whole = CompressSzdd(Sample(100000, 5), 'E');
    // Ten bytes end inside the 14-byte SZDD header, just before the expanded length.
    ASSERT_TRUE(host::WriteFileAtomically(path, whole.substr(0, 10)));
    int result = 0;
    Expanded(path, &result);
    EXPECT_LT(result, 0);
}

TEST(Szdd, DistributionNamesAndTheNamesStoredInThem)
{
    struct Case {
        const char* name;
        const char* diskName;
        char stored;
    };
    // The last letter of the extension gives way to an underscore and is stored. Without an
    // extension "._" is added and NUL stored, and a leading dot does not begin an extension. A._
    // with 'H' therefore expands to A.H, while kelmar._ with NUL expands to kelmar.
    const Case cases[] = {
        {"X.EXE", "X.EX_", 'E'},
        {"kelmar-help.html", "kelmar-help.htm_", 'l'},
        {"A.H", "A._", 'H'},
        {"kelmar", "kelmar._", '\0'},
        {".profile", ".profile._", '\0'},
    };
    for (const Case& c : cases) {
        const CompressedName compressed = CompressedNameFor(c.name);
        EXPECT_EQ(compressed.diskName, c.diskName) << c.name;
        EXPECT_EQ(compressed.storedCharacter, c.stored) << c.name;
        EXPECT_EQ(ExpandedNameFor(compressed.diskName, compressed.storedCharacter), c.name) << c.name;
    }
}

}  // namespace
}  // namespace setup
