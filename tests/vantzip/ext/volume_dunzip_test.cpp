// Multi-volume archives through DZIP and DUNZIP: split sets and numbered pieces are counted,
// listed, tested and extracted; any change asked of one answers 21 and leaves every volume as it
// was, which is also how the program's multi-volume probe tells them from ordinary archives.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vantzip::exttest {
namespace {

// One row of the parameter table: the command that writes a set and the path by which it is then
// opened. The two 7-Zip rows run the same command and differ only in that path.
struct VolumeSet {
    const char* name;
    std::vector<const char*> argv;  // run in C:\ ; "@" is the host path of D:\set\backup.zip
    const char* opened;             // the DOS path the engine is given
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages; without it a parameter is shown as raw bytes.
void PrintTo(const VolumeSet& v, std::ostream* os)
{
    *os << v.name;
}

// The function-local static is built on first use, so the table does not depend on the order in
// which globals are initialized.
const std::vector<VolumeSet>& VolumeSets()
{
    // With -v, 7-Zip appends .001, .002 and so on to the name it is given, so no file is called
    // backup.zip in the last row: the engine has to find the pieces from the bare name.
    static const std::vector<VolumeSet> sets = {
        {"zip_s", {"zip", "-q", "-r", "-s", "100k", "@", "fixture"}, "D:\\set\\backup.zip"},
        {"sevenzip_v", {"7zz", "a", "-tzip", "-bd", "-v100k", "@", "fixture"}, "D:\\set\\backup.zip.001"},
        {"sevenzip_v_by_name", {"7zz", "a", "-tzip", "-bd", "-v100k", "@", "fixture"}, "D:\\set\\backup.zip"},
    };
    return sets;
}

class MultiVolumeArchive : public ::testing::TestWithParam<VolumeSet> {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }

    // The sources lie on C: and the volumes in a directory of their own on D:, so the snapshot in
    // m_volumes holds the set and nothing else. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        WriteFixture(m_drives.HostDir('C'));
        fs::create_directories(m_drives.HostDir('D', "set"));
        std::vector<std::string> argv;
        // The table is fixed while the temporary drive's host path is known only now, so "@" is
        // replaced here.
        for (const char* a : GetParam().argv)
            argv.push_back(std::string(a) == "@" ? m_drives.HostDir('D', "set/backup.zip") : a);
        ToolResult made = RunTool(argv, m_drives.HostDir('C'));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        m_volumes = ReadTree(m_drives.HostDir('D', "set"));
        // At least three volumes give every set one that is neither the first nor the last.
        ASSERT_GT(m_volumes.size(), 2u) << "the fixture should need several volumes";
    }

    void ExpectVolumesUnchanged() { EXPECT_EQ(CompareTrees(m_volumes, ReadTree(m_drives.HostDir('D', "set"))), ""); }

    host::testing::TempDrives m_drives{"C;D"};
    Tree m_volumes;
};

TEST_P(MultiVolumeArchive, IsListedTestedAndExtracted)
{
    Listing listing = ListArchive(GetParam().opened);
    ASSERT_EQ(listing.call.result, 0) << listing.call.Describe();
    std::vector<std::string> files;
    for (const ZIPENTRYINFO& e : listing.entries) {
        // Directory entries end in a slash and are left out, as the expected list names files
        // only. The empty check comes first because back() on an empty string is undefined.
        if (!e.name.empty() && e.name.back() != '/') files.push_back(e.name);
    }
    std::vector<std::string> expected = FixtureFileNames();
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);

    EngineCall tested = TestArchive(GetParam().opened);
    EXPECT_EQ(tested.result, 0) << tested.Describe();
    EngineCall extracted = ExtractArchive(GetParam().opened, "D:\\out");
    ASSERT_EQ(extracted.result, 0) << extracted.Describe();
    // Extraction goes to D:\out, beside D:\set, so the check of the volumes below is not disturbed
    // by the extracted files.
    EXPECT_EQ(CompareTrees(ReadTree(m_drives.HostDir('C')), ReadTree(m_drives.HostDir('D', "out")), 2), "");
    ExpectVolumesUnchanged();
}

struct Change {
    const char* name;
    std::function<void(ZIPCMD&)> fill;
};

// The probe has to stay last: LeavesAnOrdinaryArchiveAlone picks it with back().
const std::vector<Change>& Changes()
{
    static const std::vector<Change> changes = {
        {"add",
         [](ZIPCMD& c) {
             c.function = kZipAdd;
             c.items = {"C:\\fixture\\readme.txt"};
         }},
        {"add_if_newer",
         [](ZIPCMD& c) {
             c.function = kZipAddIfNewer;
             c.items = {"C:\\fixture\\readme.txt"};
         }},
        {"delete",
         [](ZIPCMD& c) {
             c.function = kZipDelete;
             c.items = {"fixture\\readme.txt"};
         }},
        // The program's multi-volume probe: an add whose only candidate is excluded.
        {"probe",
         [](ZIPCMD& c) {
             c.function = kZipAdd;
             c.items = {"x.x"};
             c.excludeGiven = 1;
             c.excludeList = "x.x";
         }},
    };
    return changes;
}

int RunChange(const Change& change, const std::string& archive)
{
    ZIPCMD cmd;
    cmd.archive = archive;
    cmd.addMarker = 1;
    cmd.quiet = 1;
    // Runs after the common fields are set, so a change can override them.
    change.fill(cmd);
    return DZIP(cmd);
}

// An empty subclass gives the change tests a suite name of their own while SetUp and the volume
// check are shared.
class MultiVolumeChange : public MultiVolumeArchive {};

TEST_P(MultiVolumeChange, AnswersImproperUseAndChangesNoVolume)
{
    // The changes run one after another on the same set. Checking after each one means the first
    // failure points at the change that touched a volume.
    for (const Change& change : Changes()) {
        EXPECT_EQ(RunChange(change, GetParam().opened), 21) << change.name;
        ExpectVolumesUnchanged();
    }
}

// The result becomes the last part of the test's name, as in
// Writers/MultiVolumeChange.AnswersImproperUseAndChangesNoVolume/zip_s, so row names must be
// unique and hold only letters, digits and underscores.
std::string SetName(const ::testing::TestParamInfo<VolumeSet>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Writers, MultiVolumeArchive, ::testing::ValuesIn(VolumeSets()), SetName);
INSTANTIATE_TEST_SUITE_P(Writers, MultiVolumeChange, ::testing::ValuesIn(VolumeSets()), SetName);

// The probe on an ordinary archive answers something else and writes nothing, also where no
// archive is yet.
TEST(MultiVolumeProbe, LeavesAnOrdinaryArchiveAlone)
{
    SetToolEnvironment();
    host::testing::TempDrives drives("C;D");
    WriteFixture(drives.HostDir('C'));
    ASSERT_EQ(RunTool({"zip", "-q", "-r", drives.HostDir('D', "plain.zip"), "fixture"}, drives.HostDir('C')).exitCode,
              0);
    // The snapshot covers the whole drive, so a none.zip created by the second probe would show up
    // as well.
    const Tree before = ReadTree(drives.HostDir('D'));
    const Change& probe = Changes().back();
    EXPECT_NE(RunChange(probe, "D:\\plain.zip"), 21);
    EXPECT_NE(RunChange(probe, "D:\\none.zip"), 21);
    EXPECT_EQ(CompareTrees(before, ReadTree(drives.HostDir('D'))), "");
}

}  // namespace
}  // namespace vantzip::exttest
