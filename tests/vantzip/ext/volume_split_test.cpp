// Split archives in one directory, as `zip -s` and 7-Zip's -v write them, read through the
// volume input as one archive: the central directory and every entry's bytes.

#include "vantzip/zip/volume_input.h"

#include "interop_support.h"

#include "host/testing/tempdrives.h"
#include "vantzip/zip/centraldir.h"
#include "vantzip/zip/entryreader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vantzip::zip {
namespace {

using exttest::RunTool;
using exttest::ToolResult;

struct SplitCase {
    const char* name;
    std::vector<const char*> argv;  // run in the source directory; "@" is the archive's path
    const char* archive;            // written below the archive directory
    const char* opened;             // the path the reader is given
    std::size_t volumes;            // files the set consists of (0: just more than one)
    bool splitSet;
};

class SplitArchive : public ::testing::TestWithParam<SplitCase> {
protected:
    void SetUp() override
    {
        exttest::SetToolEnvironment();
        m_source = m_drives.HostDir('C');
        // Incompressible data, so that the entries really cross from one volume to the next,
        // and many small files, so that the central directory does as well.
        m_files["random.bin"] = exttest::GeneratedBinary(250000, 1);
        m_files["text.txt"] = exttest::GeneratedText(120000, 2);
        for (int i = 0; i < 400; ++i) {
            m_files["small/file" + std::to_string(i) + ".txt"] = exttest::GeneratedText(100 + i, uint32_t(i));
        }
        for (const auto& [name, contents] : m_files) {
            ASSERT_TRUE(exttest::WriteHostFile(m_source + "/" + name, contents));
        }
        fs::create_directories(m_drives.HostDir('D', "set"));
    }

    std::string SetPath(const char* name) const { return m_drives.HostDir('D', std::string("set/") + name); }

    host::testing::TempDrives m_drives{"C;D"};
    std::string m_source;
    std::map<std::string, std::string> m_files;
};

TEST_P(SplitArchive, ReadsAsOneArchive)
{
    const SplitCase& c = GetParam();
    std::vector<std::string> argv;
    for (const char* a : c.argv) argv.push_back(std::string(a) == "@" ? SetPath(c.archive) : a);
    ToolResult made = RunTool(argv, m_source);
    ASSERT_EQ(made.exitCode, 0) << made.output;

    bool splitSet = false;
    std::vector<std::string> files = volumeFiles(SetPath(c.opened), &splitSet);
    EXPECT_EQ(splitSet, c.splitSet);
    if (c.volumes) {
        EXPECT_EQ(files.size(), c.volumes);
    } else {
        EXPECT_GT(files.size(), 1u);
    }

    bool multiVolume = false;
    int error = 0;
    std::unique_ptr<ArchiveInput> input = openFileOrVolumeSet(SetPath(c.opened), &error, &multiVolume);
    ASSERT_NE(input, nullptr) << "error " << error;
    EXPECT_TRUE(multiVolume);
    CentralDirectory cd;
    ASSERT_EQ(readCentralDirectory(*input, cd).error, ZipError::None);
    EXPECT_EQ(cd.multiVolume, c.splitSet);

    std::map<std::string, std::string> read;
    for (const ZipEntry& e : cd.entries) {
        if (e.isDirectory()) continue;
        std::string bytes;
        ZipError r = readEntry(*input, e, {}, [&](const uint8_t* data, std::size_t n) {
            bytes.append(reinterpret_cast<const char*>(data), n);
            return true;
        });
        EXPECT_EQ(r, ZipError::None) << e.name;
        read[std::string(e.name)] = std::move(bytes);
    }
    EXPECT_TRUE(read == m_files) << read.size() << " entries read of " << m_files.size();
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SplitArchive,
    ::testing::Values(
        SplitCase{"zip_s", {"zip", "-q", "-r", "-s", "64k", "@", "."}, "zs.zip", "zs.zip", 0, true},
        SplitCase{"zip_s_stored", {"zip", "-q", "-r", "-0", "-s", "100k", "@", "."}, "st.zip", "st.zip", 0, true},
        SplitCase{"sevenzip_v", {"7zz", "a", "-tzip", "-bd", "-v100k", "@", "."}, "s7.zip", "s7.zip.001", 0, false},
        SplitCase{
            "sevenzip_v_by_name", {"7zz", "a", "-tzip", "-bd", "-v100k", "@", "."}, "s7.zip", "s7.zip", 0, false}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(SplitArchiveNames, ASingleFileIsItsOwnVolume)
{
    host::testing::TempDrives drives("C");
    const std::string plain = drives.HostDir('C', "plain.zip");
    ASSERT_TRUE(exttest::WriteHostFile(plain, "not even a zip"));
    bool splitSet = true;
    EXPECT_EQ(volumeFiles(plain, &splitSet), std::vector<std::string>{plain});
    EXPECT_FALSE(splitSet);
    bool multiVolume = true;
    auto input = openFileOrVolumeSet(plain, nullptr, &multiVolume);
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(multiVolume);
    EXPECT_EQ(input->size(), 14u);
    EXPECT_EQ(openFileOrVolumeSet(drives.HostDir('C', "missing.zip")), nullptr);
}

// A split set whose middle disk is gone reads as damaged, never as the wrong bytes.
TEST(SplitArchiveNames, AMissingDiskGivesErrorsNotWrongData)
{
    exttest::SetToolEnvironment();
    host::testing::TempDrives drives("C;D");
    ASSERT_TRUE(exttest::WriteHostFile(drives.HostDir('C', "random.bin"), exttest::GeneratedBinary(300000, 5)));
    ToolResult made =
        RunTool({"zip", "-q", "-s", "64k", drives.HostDir('D', "gap.zip"), "random.bin"}, drives.HostDir('C'));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_TRUE(fs::remove(drives.HostDir('D', "gap.z02")));

    auto input = openFileOrVolumeSet(drives.HostDir('D', "gap.zip"));
    ASSERT_NE(input, nullptr);
    CentralDirectory cd;
    CentralDirResult r = readCentralDirectory(*input, cd);
    if (r.error != ZipError::None) return;  // refused already: fine
    for (const ZipEntry& e : cd.entries) {
        ZipError read = readEntry(*input, e, {}, [](const uint8_t*, std::size_t) { return true; });
        EXPECT_NE(read, ZipError::None) << e.name;
    }
}

}  // namespace
}  // namespace vantzip::zip
