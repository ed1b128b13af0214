// Zip64 both ways with Info-ZIP: an entry larger than 4 GiB (a sparse file, so it costs no disk
// and compresses to a few megabytes) and archives of more than 65,535 entries. These run for
// tens of seconds and carry the ctest label "zip64" so that they can be left out.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace vantzip::exttest {
namespace {

constexpr uint64_t kHugeSize = (uint64_t(4) << 30) + (3u << 20) + 17;

// A sparse file with a few marks, one on each side of the 4 GiB line, so that the CRC notices
// data placed at a wrong offset.
bool MakeHugeSparseFile(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, off_t(kHugeSize)) == 0;
    const std::string mark = "Kelmar zip64 mark";
    for (uint64_t at : {uint64_t(0), (uint64_t(4) << 30) - 5, kHugeSize - mark.size()}) {
        ok = ok && pwrite(fd, mark.data(), mark.size(), off_t(at)) == ssize_t(mark.size());
    }
    return close(fd) == 0 && ok;
}

const char* const kPythonSizes = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
files = [i for i in z.infolist() if not i.is_dir()]
print(len(files), max(i.file_size for i in files))
)";

class Zip64 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }
    host::testing::TempDrives m_drives{"C;D"};
};

TEST_F(Zip64, EntryOver4GiBWrittenByDzipPassesUnzip)
{
    ASSERT_TRUE(MakeHugeSparseFile(m_drives.HostDir('C', "huge/huge.bin")));
    EngineCall add = AddFiles("D:\\huge.zip", {"C:\\huge\\huge.bin"}, 1, false);
    ASSERT_EQ(add.result, 0) << add.Describe();

    const std::string archive = m_drives.HostDir('D', "huge.zip");
    ToolResult tested = RunTool({"unzip", "-tq", archive});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    ToolResult sizes = RunTool({"python3", "-c", kPythonSizes, archive});
    EXPECT_EQ(sizes.output, "1 " + std::to_string(kHugeSize) + "\n");
    Listing listing = ListArchive("D:\\huge.zip");
    ASSERT_EQ(listing.entries.size(), 1u) << listing.call.Describe();
    EXPECT_EQ(listing.entries[0].uncompressedSize, kHugeSize);
}

TEST_F(Zip64, EntryOver4GiBStreamedByZipIsTestedByDunzip)
{
    const std::string huge = m_drives.HostDir('C', "huge.bin");
    ASSERT_TRUE(MakeHugeSparseFile(huge));
    // Read from standard input, zip cannot know the size in advance: it writes a streamed
    // entry named "-" with a zip64 data descriptor.
    ToolResult zipped = RunTool({"zip", "-q", "-1", "-fz", m_drives.HostDir('D', "stream.zip"), "-"}, {}, huge);
    ASSERT_EQ(zipped.exitCode, 0) << zipped.output;

    Listing listing = ListArchive("D:\\stream.zip");
    ASSERT_EQ(listing.call.result, 0) << listing.call.Describe();
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].name, "-");
    EXPECT_EQ(listing.entries[0].uncompressedSize, kHugeSize);
    EngineCall tested = TestArchive("D:\\stream.zip");
    EXPECT_EQ(tested.result, 0) << tested.Describe();
}

constexpr int kManyDirs = 66;
constexpr int kFilesPerDir = 1000;  // 66,000 files: more than a 16-bit count holds

std::string ManyName(int dir, int file)
{
    char name[64];
    std::snprintf(name, sizeof name, "many/d%02d/f%04d.txt", dir, file);
    return name;
}

TEST_F(Zip64, MoreThan65535EntriesRoundTripWithInfoZip)
{
    for (int d = 0; d < kManyDirs; ++d) {
        for (int f = 0; f < kFilesPerDir; ++f) {
            ASSERT_TRUE(WriteHostFile(m_drives.HostDir('C', ManyName(d, f)), ManyName(d, f)));
        }
    }
    const int files = kManyDirs * kFilesPerDir;

    EngineCall add = AddFiles("D:\\dzip.zip", {"C:\\many\\*.*"}, 1);
    ASSERT_EQ(add.result, 0) << add.Describe();
    const std::string ours = m_drives.HostDir('D', "dzip.zip");
    ToolResult tested = RunTool({"unzip", "-tq", ours});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.substr(0, 2000);
    ToolResult counted = RunTool({"python3", "-c", kPythonSizes, ours});
    EXPECT_EQ(counted.output.substr(0, counted.output.find(' ')), std::to_string(files));

    const std::string theirs = m_drives.HostDir('D', "infozip.zip");
    ToolResult zipped = RunTool({"zip", "-q", "-r", "-1", theirs, "many"}, m_drives.HostDir('C'));
    ASSERT_EQ(zipped.exitCode, 0) << zipped.output;
    Listing listing = ListArchive("D:\\infozip.zip");
    ASSERT_EQ(listing.call.result, 0) << listing.call.Describe();
    int fileEntries = 0;
    for (const ZIPENTRYINFO& e : listing.entries) fileEntries += !e.name.empty() && e.name.back() != '/';
    EXPECT_EQ(fileEntries, files);
    EngineCall extracted = ExtractArchive("D:\\infozip.zip", "D:\\out");
    ASSERT_EQ(extracted.result, 0) << extracted.Describe();
    EXPECT_EQ(ReadHostFile(m_drives.HostDir('D', "out/" + ManyName(kManyDirs - 1, kFilesPerDir - 1))),
              ManyName(kManyDirs - 1, kFilesPerDir - 1));
    EXPECT_EQ(CompareTrees(ReadTree(m_drives.HostDir('C')), ReadTree(m_drives.HostDir('D', "out"))), "");
}

}  // namespace
}  // namespace vantzip::exttest
