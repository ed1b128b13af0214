// Parallel compression: results in source order on the calling thread, the same bytes as a
// serial add, bounded memory, cancelling, and errors of single entries kept in their place.

#include "vantzip/zip/parallel_compress.h"

#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace vantzip::zip {
namespace {

using exttest::GeneratedBinary;
using exttest::GeneratedText;
using exttest::WriteHostFile;

// The size is what the caller states and is not read from the disk, so it has to match the file
// that was written.
EntrySource FileSource(const std::string& hostPath, const std::string& name, uint64_t size)
{
    EntrySource s;
    s.hostPath = hostPath;
    s.storedName = name;
    s.size = size;
    s.mtime = exttest::kFixtureTime;
    s.unixMode = 0100644;
    s.dosAttributes = 0x20;
    return s;
}

class ParallelCompress : public ::testing::Test {
protected:
    // Files of many sizes, a directory, and one file too large to be compressed in memory.
    std::vector<EntrySource> MixedSources()
    {
        std::vector<EntrySource> sources;
        for (uint32_t i = 0; i < 40; ++i) {
            // The sizes are spread over 0 to 199,999 and are not sorted: i = 0 gives an empty
            // file, i = 25 gives 197,975 bytes and i = 26 wraps round to 5,894. Small and large
            // jobs next to each other let workers finish out of order.
            const std::size_t size = (i * 7919u) % 200000u;
            const std::string contents = i % 3 ? GeneratedText(size, i) : GeneratedBinary(size, i);
            const std::string name = "f" + std::to_string(i) + ".dat";
            WriteHostFile(m_drives.HostDir('C', name), contents);
            sources.push_back(FileSource(m_drives.HostDir('C', name), name, contents.size()));
            if (i == 20) {
                EntrySource dir;
                dir.storedName = "dir/";
                dir.isDirectory = true;
                dir.unixMode = 040755;
                dir.mtime = exttest::kFixtureTime;
                sources.push_back(dir);
            }
        }
        const std::string large = m_drives.HostDir('C', "large.bin");
        int fd = open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Extending an empty file writes no data, so a file one byte over the limit costs little
        // to make.
        EXPECT_EQ(ftruncate(fd, off_t(kWholeBufferLimit + 1)), 0);
        close(fd);
        // Inserted last, at index 10, so f0 to f9 keep their indexes and the later sources move up
        // by one; the directory ends up at index 22 of 42 sources.
        sources.insert(sources.begin() + 10, FileSource(large, "large.bin", kWholeBufferLimit + 1));
        return sources;
    }

    std::vector<EntrySource> EqualSources(int count, std::size_t size)
    {
        std::vector<EntrySource> sources;
        for (int i = 0; i < count; ++i) {
            const std::string name = "e" + std::to_string(i);
            // The index is the seed, so the files have equal sizes but different contents, and a
            // mix-up between entries would change the bytes.
            WriteHostFile(m_drives.HostDir('C', name), GeneratedText(size, uint32_t(i)));
            sources.push_back(FileSource(m_drives.HostDir('C', name), name, size));
        }
        return sources;
    }

    host::testing::TempDrives m_drives{"C"};
};

// One run of the order test. An empty password leaves the option unset, so the same body covers
// plain and encrypted entries.
struct OrderCase {
    unsigned workers;
    const char* password;
};

class ParallelCompressOrder : public ParallelCompress, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ParallelCompressOrder, HandsOverInOrderOnTheCallingThreadWithSerialBytes)
{
    const std::vector<EntrySource> sources = MixedSources();
    CompressOptions options;
    options.level = 6;
    // A fixed seed makes the output repeatable, which the comparison with a serial run further
    // down depends on.
    options.seed = 1234;
    if (*GetParam().password) options.password = GetParam().password;

    std::vector<std::size_t> order;
    std::vector<PreparedEntry> results(sources.size());
    std::vector<bool> streamed(sources.size(), false);
    const auto caller = std::this_thread::get_id();
    ZipError error = compressInOrder(sources, options, {.workers = GetParam().workers, .maxBytesInFlight = 1 << 20},
                                     [&](std::size_t index, PreparedEntry* prepared) {
                                         EXPECT_EQ(std::this_thread::get_id(), caller);
                                         order.push_back(index);
                                         // A null pointer means the source was not prepared in
                                         // memory and is left to the receiver. Its index is still
                                         // handed over in turn, so it counts in the order.
                                         if (prepared) {
                                             results[index] = std::move(*prepared);
                                         } else {
                                             streamed[index] = true;
                                         }
                                         return true;
                                     });
    ASSERT_EQ(error, ZipError::None);

    ASSERT_EQ(order.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ASSERT_EQ(order[i], i);
        // Exactly the sources that do not fit in memory may arrive without a prepared entry.
        EXPECT_EQ(streamed[i], !fitsInMemory(sources[i])) << sources[i].storedName;
        if (streamed[i]) continue;
        CompressOptions serial = options;
        // Each entry is compressed with the base seed plus its index in sources, so the serial
        // call must use the same sum: entry 11 uses 1234 + 11 = 1245. Streamed sources take up an
        // index too.
        serial.seed = options.seed + i;
        PreparedEntry expected = prepareEntry(sources[i], serial);
        EXPECT_EQ(results[i].error, ZipError::None) << sources[i].storedName;
        EXPECT_EQ(results[i].source.storedName, sources[i].storedName);
        EXPECT_EQ(results[i].crc32, expected.crc32) << sources[i].storedName;
        EXPECT_EQ(results[i].method, expected.method) << sources[i].storedName;
        EXPECT_EQ(results[i].flags, expected.flags) << sources[i].storedName;
        // Compared as a bool so that a failure does not print large binary strings.
        EXPECT_TRUE(results[i].data == expected.data) << sources[i].storedName;
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelCompressOrder,
                         ::testing::Values(OrderCase{1, ""}, OrderCase{4, ""}, OrderCase{4, "pw"}, OrderCase{16, "pw"}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             // Test names must be unique within the suite, and two cases have four
                             // workers, so the suffix tells them apart.
                             return "workers" + std::to_string(info.param.workers) +
                                    (*info.param.password ? "_encrypted" : "");
                         });

TEST_F(ParallelCompress, KeepsTheBytesInFlightWithinTheBound)
{
    // These are 7.5 MiB in all against a bound of 1 MiB, so no more than four sources fit at a
    // time and the workers have to wait for room.
    const std::vector<EntrySource> sources = EqualSources(30, 256 * 1024);
    ParallelStats stats;
    std::size_t handed = 0;
    ZipError error = compressInOrder(
        sources, {}, {.workers = 8, .maxBytesInFlight = 1 << 20},
        [&](std::size_t, PreparedEntry* prepared) {
            EXPECT_NE(prepared, nullptr);
            ++handed;
            return true;
        },
        {}, &stats);
    ASSERT_EQ(error, ZipError::None);
    EXPECT_EQ(handed, sources.size());
    EXPECT_EQ(stats.workers, 8u);
    EXPECT_LE(stats.peakBytesInFlight, uint64_t(1) << 20);
    // The lower limit is two sources of 256 KiB. Without it, a version that held one source at a
    // time would pass as well.
    EXPECT_GE(stats.peakBytesInFlight, uint64_t(512) * 1024) << "no work was done ahead";
}

TEST_F(ParallelCompress, LetsASourceLargerThanTheBoundThroughAlone)
{
    // Each source is 3 MiB, three times the bound, so waiting for it to fit would never end.
    const std::vector<EntrySource> sources = EqualSources(3, 3 << 20);
    ParallelStats stats;
    std::size_t handed = 0;
    ZipError error = compressInOrder(
        sources, {}, {.workers = 4, .maxBytesInFlight = 1 << 20},
        [&](std::size_t, PreparedEntry* prepared) {
            handed += prepared && prepared->error == ZipError::None;
            return true;
        },
        {}, &stats);
    ASSERT_EQ(error, ZipError::None);
    EXPECT_EQ(handed, 3u);
    // The peak equals one source exactly, which shows that no second one was let in beside it.
    EXPECT_EQ(stats.peakBytesInFlight, uint64_t(3) << 20);
}

TEST_F(ParallelCompress, StopsWhenTheReceiverSaysSo)
{
    const std::vector<EntrySource> sources = EqualSources(20, 10000);
    std::vector<std::size_t> seen;
    ZipError error = compressInOrder(sources, {}, {.workers = 4}, [&](std::size_t index, PreparedEntry*) {
        seen.push_back(index);
        // The index is recorded before the answer is given, so 5, the first to be refused, is
        // still in the list and nothing follows it.
        return index < 5;
    });
    EXPECT_EQ(error, ZipError::Cancelled);
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ParallelCompress, KeepsTheErrorOfAnUnreadableSourceInItsPlace)
{
    std::vector<EntrySource> sources = EqualSources(6, 5000);
    // Only the path is changed; the stated size stays 5000, so the entry is still prepared in
    // memory and the failure shows up on reading.
    sources[3].hostPath = m_drives.HostDir('C', "does-not-exist");
    std::vector<ZipError> errors;
    ZipError error = compressInOrder(sources, {}, {.workers = 3}, [&](std::size_t, PreparedEntry* prepared) {
        errors.push_back(prepared->error);
        return true;
    });
    // A source that cannot be read is no failure of the whole call: the error travels in its own
    // entry and the later ones still arrive.
    ASSERT_EQ(error, ZipError::None);
    ASSERT_EQ(errors.size(), 6u);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i], i == 3 ? ZipError::Read : ZipError::None) << i;
    }
}

}  // namespace
}  // namespace vantzip::zip
