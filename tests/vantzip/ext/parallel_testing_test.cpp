// Testing entries on worker threads: outcomes in entry order on the calling thread, each
// failure at its own entry, and stopping when the receiver says so.

#include "vantzip/zip/parallel_verify.h"

#include "interop_support.h"

#include "host/testing/tempdrives.h"
#include "vantzip/zip/volume_input.h"
#include "vantzip/zip/centraldir.h"

#include "vantzip/vantzip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vantzip::zip {
namespace {

// 40 stored entries; entry 17's data has one byte changed, entry 25 is a directory.
const char* const kPythonWriter = R"(
import sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
    for i in range(40):
        if i == 25:
            z.writestr("dir/", b"")
        else:
            z.writestr("e%02d.txt" % i, (b"entry %d " % i) * (50 + i * 30))
with zipfile.ZipFile(path) as z:
    info = z.getinfo("e17.txt")
    at = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra) + 10
data = bytearray(open(path, "rb").read())
data[at] ^= 0xFF
open(path, "wb").write(bytes(data))
)";

// Opens a freshly written archive for each test; the parameter is the number of workers. The tests
// share the input and the entry pointers set up here.
class ParallelTesting : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        exttest::SetToolEnvironment();
        m_path = m_drives.HostDir('C', "t.zip");
        exttest::ToolResult made = exttest::RunTool({"python3", "-c", kPythonWriter, m_path});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // input and the entries without checking them again.
        ASSERT_EQ(made.exitCode, 0) << made.output;
        m_input = openFileOrVolumeSet(m_path);
        ASSERT_NE(m_input, nullptr);
        ASSERT_EQ(readCentralDirectory(*m_input, m_cd).error, ZipError::None);
        // The pointers refer to elements of m_cd.entries, so that vector must not be changed or
        // read again while m_entries is in use.
        for (const ZipEntry& e : m_cd.entries) m_entries.push_back(&e);
    }

    // Declared first and therefore destroyed last, after the input that was opened on its archive.
    host::testing::TempDrives m_drives{"C"};
    std::string m_path;
    std::unique_ptr<ArchiveInput> m_input;
    CentralDirectory m_cd;
    std::vector<const ZipEntry*> m_entries;
};

TEST_P(ParallelTesting, ReportsEveryOutcomeInOrderOnTheCallingThread)
{
    // Stated first because the test is about workers that read the same input at the same time.
    ASSERT_TRUE(readsConcurrently(*m_input));
    std::vector<std::size_t> order;
    // The starting value is one that no entry is expected to report, so an entry that was never
    // handed over fails the check below.
    std::vector<ZipError> outcomes(m_entries.size(), ZipError::Memory);
    const auto caller = std::this_thread::get_id();
    ZipError e = testInOrder(
        *m_input, m_entries, std::nullopt,
        [&](std::size_t i, ZipError outcome) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(i);
            outcomes[i] = outcome;
            return true;
        },
        {}, GetParam());
    ASSERT_EQ(e, ZipError::None);
    ASSERT_EQ(order.size(), m_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], i);
        // The entries are stored without compression, so the changed byte does not disturb any
        // decoding and only the checksum shows it. The entries before and after must still be
        // fine.
        EXPECT_EQ(outcomes[i], i == 17 ? ZipError::BadCrc : ZipError::None) << m_entries[i]->name;
    }
}

TEST_P(ParallelTesting, StopsWhenTheReceiverSaysSo)
{
    std::vector<std::size_t> seen;
    ZipError e = testInOrder(
        *m_input, m_entries, std::nullopt,
        [&](std::size_t i, ZipError) {
            seen.push_back(i);
            // The receiver notes the index first and then refuses at 3, so 3 is the last one seen
            // although it causes the stop.
            return i < 3;
        },
        {}, GetParam());
    EXPECT_EQ(e, ZipError::Cancelled);
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelTesting, ::testing::Values(1u, 8u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "workers" + std::to_string(info.param);
                         });

// Extraction hands files to the workers ahead of the calling thread; a cancel at an entry still
// leaves exactly the entries before it on the disk.
TEST(ParallelExtraction, ACancelLeavesOnlyTheEntriesBeforeIt)
{
    exttest::SetToolEnvironment();
    host::testing::TempDrives drives("C;D");
    const std::string archive = drives.HostDir('C', "many.zip");
    exttest::ToolResult made =
        exttest::RunTool({"python3", "-c",
                          "import sys, zipfile\n"
                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                          "    for i in range(3000): z.writestr('d%d/f%04d' % (i % 3, i), b'x' * (i % 7))\n",
                          archive});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // Gathers the names passed to the status callback, which has no captures and gets at this list
    // through its user data pointer.
    struct Seen {
        std::vector<std::string> names;
    } seen;
    vantzip::UNZIPCMD cmd;
    cmd.function = vantzip::kUnzipExtract;
    cmd.archive = "C:\\many.zip";
    cmd.destination = "D:\\out";
    cmd.items = {"*.*"};
    cmd.quiet = 1;
    cmd.statusUserData = &seen;
    cmd.statusProc = [](const char* text, int32_t, void* data) -> int16_t {
        auto& names = static_cast<Seen*>(data)->names;
        names.push_back(text);
        // The 1000th call asks for the cancel, which is well inside the 3,000 entries, so work
        // handed out ahead has to be stopped or undone.
        return names.size() == 1000 ? 1 : 0;
    };
    EXPECT_EQ(vantzip::DUNZIP(cmd), 40) << "cancelled";
    ASSERT_EQ(seen.names.size(), 1000u);
    // The last name belongs to the entry at which the cancel was given, so it is left out and 999
    // files are expected. Sets are used because the directory walk has no fixed order.
    std::set<std::string> expected(seen.names.begin(), seen.names.end() - 1), found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drives.HostDir('D', "out")))
        if (entry.is_regular_file())
            found.insert(std::filesystem::relative(entry.path(), drives.HostDir('D', "out")).string());
    EXPECT_EQ(found.size(), expected.size());
    // Comparing the names as well as the count catches a later file that took the place of an
    // earlier one.
    EXPECT_TRUE(found == expected);
}

}  // namespace
}  // namespace vantzip::zip
