// Repair: archives of several writers cut at random points or damaged inside are rebuilt from
// their local headers; every entry whose data survived comes back byte for byte, the result
// passes Info-ZIP's test, and nothing is written but the new archive.

#include "interop_engine.h"
#include "interop_support.h"

#include "vantzip/zip/byteio.h"
#include "vantzip/zip/centraldir.h"
#include "vantzip/zip/entryreader.h"
#include "vantzip/zip/repair.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <random>
#include <set>

namespace vantzip::exttest {
namespace {

using zip::RepairReport;

// Each writer is a command line that makes one archive of the fixture tree. Writers() holds the
// table, AllWriters() hands out pointers to its rows, and RepairTest::SetUp runs the row it is
// given and keeps the resulting bytes. The tests cut or alter a copy of those bytes and pass it to
// RepairAndCheck, which repairs it, extracts the result and compares that with the source tree.
struct Writer {
    const char* name;
    std::vector<std::string> argv;  // run in the source root; "ARCHIVE" is replaced
    bool toStdout = false;
};

const std::vector<Writer>& Writers()
{
    // Static because AllWriters() takes the addresses of these elements and the test parameters
    // keep them; a local vector would leave them dangling.
    static const std::vector<Writer> writers = {
        {"zip", {"zip", "-q", "-r", "ARCHIVE", "fixture"}},
        {"zip_streamed", {"zip", "-q", "-r", "-", "fixture"}, true},
        {"7zz", {"7zz", "a", "-tzip", "-bd", "ARCHIVE", "fixture"}},
        {"bsdtar", {"bsdtar", "--format", "zip", "-cf", "ARCHIVE", "fixture"}},
        {"python_streamed",
         {"python3", "-c",
          "import os, sys, zipfile\n"
          "class U:\n"
          "    def __init__(s, f): s.f = f\n"
          "    def write(s, b): return s.f.write(b)\n"
          "    def flush(s): s.f.flush()\n"
          "with open(sys.argv[1], 'wb') as f, zipfile.ZipFile(U(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
          "    for d, dirs, files in os.walk('fixture'):\n"
          "        dirs.sort()\n"
          "        for n in sorted(files): z.write(os.path.join(d, n))\n",
          "ARCHIVE"}},
    };
    return writers;
}

// A directory that cannot be opened gives an empty list. The names are sorted because readdir
// promises no order and callers compare the whole list.
std::vector<std::string> DirectoryNames(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names of the entries whose local header, data and descriptor all lie before `cut`.
std::set<std::string> EntriesBefore(const std::string& archive, uint64_t cut)
{
    std::set<std::string> names;
    auto input = zip::FileInput::open(archive);
    zip::CentralDirectory cd;
    // This reads the whole archive, not the cut one, since the central directory sits at the end
    // and is the first thing a cut removes.
    if (!input || zip::readCentralDirectory(*input, cd).error != zip::ZipError::None) return names;
    for (const zip::ZipEntry& e : cd.entries) {
        zip::LocalHeaderInfo local;
        if (zip::readLocalHeader(*input, e, local) != zip::ZipError::None) continue;
        // 24 bytes is the longest data descriptor: signature 4, CRC 4 and two 8-byte sizes. It is
        // added for every entry, so the set errs on the small side: data at 100 with 50 compressed
        // bytes counts only from a cut at 174.
        if (local.dataOffset + e.compressedSize + 24 <= cut) names.emplace(e.name);
    }
    return names;
}

class RepairTest : public ::testing::TestWithParam<const Writer*> {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }

    void SetUp() override
    {
        m_drives = std::make_unique<host::testing::TempDrives>("C;D;E");
        WriteFixture(m_drives->HostDir('C'));
        m_source = ReadTree(m_drives->HostDir('C'));
        m_archive = m_drives->HostDir('D', "whole.zip");
        std::vector<std::string> argv = GetParam()->argv;
        // Only an argument that equals the placeholder as a whole is replaced, so it must stand
        // alone in argv.
        std::replace(argv.begin(), argv.end(), std::string("ARCHIVE"), m_archive);
        ToolResult made = RunTool(argv, m_drives->HostDir('C'), {}, GetParam()->toStdout ? m_archive : "");
        ASSERT_EQ(made.exitCode, 0) << made.output;
        m_bytes = ReadHostFile(m_archive);
    }

    // Repairs `damaged` into E:\new.zip and checks what came back against the source.
    RepairReport RepairAndCheck(const std::string& damaged)
    {
        const std::string in = m_drives->HostDir('D', "damaged.zip");
        const std::string out = m_drives->HostDir('E', "new.zip");
        WriteHostFile(in, damaged);
        // The cut test comes here several times with the same drives; a leftover "x" from the
        // round before would fail the directory check below.
        RunTool({"rm", "-rf", out, m_drives->HostDir('E', "x")});
        RepairReport report;
        zip::ZipError e = zip::repairArchive(in, out, {}, report);
        EXPECT_EQ(e, zip::ZipError::None);
        EXPECT_EQ(ReadHostFile(in), damaged);  // only read
        // Checked before the extraction creates E:\x: the repair must leave its output and no
        // temporary file beside it, even when nothing was recovered.
        EXPECT_EQ(DirectoryNames(m_drives->HostDir('E')), std::vector<std::string>{"new.zip"});
        if (!report.recovered.empty()) {
            ToolResult tested = RunTool({"unzip", "-tq", out});
            EXPECT_EQ(tested.exitCode, 0) << tested.output;
        }
        EngineCall x = ExtractArchive("E:\\new.zip", "E:\\x");
        // Result 11 is accepted only when nothing was recovered, as after a cut inside the first
        // local header.
        EXPECT_TRUE(x.result == 0 || (report.recovered.empty() && x.result == 11)) << x.Describe();
        // This catches wrong or invented files but not absent ones; the callers look for those in
        // report.recovered.
        for (const auto& [path, node] : ReadTree(m_drives->HostDir('E', "x"))) {
            auto source = m_source.find(path);
            EXPECT_TRUE(source != m_source.end() && node.contents == source->second.contents) << path;
        }
        return report;
    }

    std::unique_ptr<host::testing::TempDrives> m_drives;
    Tree m_source;
    // Stays whole during a test, because EntriesBefore reads its directory; damaged copies go to
    // damaged.zip.
    std::string m_archive;
    std::string m_bytes;
};

TEST_P(RepairTest, ACutArchiveGivesBackEveryEntryBeforeTheCut)
{
    // The fixed seed repeats the same cuts on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        // The range keeps at least one byte and drops at least one.
        uint64_t cut = std::uniform_int_distribution<uint64_t>(1, m_bytes.size() - 1)(random);
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(m_bytes.size()));
        RepairReport report = RepairAndCheck(m_bytes.substr(0, std::size_t(cut)));
        std::set<std::string> recovered(report.recovered.begin(), report.recovered.end());
        // The repair may recover more than this set, for example an entry that ends less than 24
        // bytes before the cut.
        for (const std::string& name : EntriesBefore(m_archive, cut)) EXPECT_TRUE(recovered.count(name)) << name;
    }
}

TEST_P(RepairTest, ADamagedEntryIsLostAndTheOthersComeBack)
{
    // The multi-megabyte entry is damaged in its middle; the central directory goes too.
    std::string damaged = m_bytes;
    std::size_t middle = damaged.size() / 2;
    // XOR with a nonzero value changes every one of the 64 bytes, whatever it held.
    for (std::size_t i = 0; i < 64; ++i) damaged[middle + i] = char(damaged[middle + i] ^ 0x5A);
    // An end record without a comment is 22 bytes, so this removes it and the 8 bytes before it.
    damaged.resize(damaged.size() - 30);
    RepairReport report = RepairAndCheck(damaged);
    EXPECT_EQ(report.lost, std::vector<std::string>{"fixture/big/mixed.dat"});
    std::set<std::string> recovered(report.recovered.begin(), report.recovered.end());
    for (const std::string& name : FixtureFileNames()) {
        if (name != "fixture/big/mixed.dat") {
            EXPECT_TRUE(recovered.count(name)) << name;
        }
    }
}

// The second call spells the same file differently, so comparing the two path strings would not be
// enough to refuse it.
TEST(RepairTarget, TheDamagedArchiveIsNeverItsOwnOutput)
{
    host::testing::TempDrives drives("C");
    const std::string path = drives.HostDir('C', "a.zip");
    ASSERT_EQ(RunTool({"zip", "-q", path, "/etc/hostname"}).exitCode, 0);
    const std::string before = ReadHostFile(path);
    RepairReport report;
    EXPECT_EQ(zip::repairArchive(path, path, {}, report), zip::ZipError::Open);
    EXPECT_EQ(zip::repairArchive(path, drives.HostDir('C', "./a.zip"), {}, report), zip::ZipError::Open);
    EXPECT_EQ(ReadHostFile(path), before);
}

// Every file of the shared collection, fuzz seeds included: the rebuilt archive (when anything
// was recovered) tests clean, or asks only for the password of entries kept unchecked.
TEST(RepairCollection, EveryFileRepairsToACleanArchiveOrToNothing)
{
    SetToolEnvironment();
    host::testing::TempDrives drives("C");
    std::vector<std::string> files;
    for (const std::string& set : DirectoryNames(KELMAR_TESTZIPS_DIR))
        for (const std::string& name : DirectoryNames(std::string(KELMAR_TESTZIPS_DIR) + "/" + set))
            files.push_back(std::string(KELMAR_TESTZIPS_DIR) + "/" + set + "/" + name);
    // DirectoryNames answers an unreadable directory with an empty list; without this check a
    // missing collection would pass with no file tried.
    ASSERT_GT(files.size(), 400u);
    std::size_t rebuilt = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string out = drives.HostDir('C', "new.zip");
        // Removes the previous round's archive, so that the test below cannot read a stale one.
        std::remove(out.c_str());
        RepairReport report;
        zip::ZipError e = zip::repairArchive(file, out, {}, report);
        if (e == zip::ZipError::Open) continue;  // a directory
        ASSERT_EQ(e, zip::ZipError::None);
        if (report.recovered.empty()) continue;
        ++rebuilt;
        EngineCall tested = TestArchive("C:\\new.zip");
        bool passwordOnly = !report.unchecked.empty() && (tested.result == 41 || tested.result == 44);
        EXPECT_TRUE(tested.result == 0 || passwordOnly) << tested.Describe();
    }
    EXPECT_GT(rebuilt, 100u);
}

std::string WriterName(const ::testing::TestParamInfo<const Writer*>& info)
{
    // The name becomes part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    return info.param->name;
}

std::vector<const Writer*> AllWriters()
{
    std::vector<const Writer*> all;
    for (const Writer& w : Writers()) all.push_back(&w);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Writers, RepairTest, ::testing::ValuesIn(AllWriters()), WriterName);

}  // namespace
}  // namespace vantzip::exttest
