// Adds written across simulated 1.44 MB floppies (multi-volume options 0x8000 and 0x8700).
// When the engine asks for the next disk, the test takes the volume out of the drive (moves it
// to a shelf) and answers OK; the volumes joined in split form are then read by Info-ZIP and
// by DUNZIP.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vantzip::exttest {
namespace {

constexpr uint64_t kFloppy = 1457664;

// Plays the user who swaps disks.
struct DiskSwapper {
    host::testing::TempDrives* drives = nullptr;
    std::vector<std::string> prompts;
    std::vector<int32_t> statusValues;
    int cancelAtPrompt = 0;  // 1-based prompt to answer Cancel; 0 never

    std::string Shelved(std::size_t disk) const
    {
        return drives->HostDir('C', "shelf/disk" + std::to_string(disk) + ".zip");
    }
};

int16_t SwapDisks(int16_t kind, int16_t, int16_t, int16_t, const char* text, char*, void* data)
{
    auto* s = static_cast<DiskSwapper*>(data);
    if (kind != 0) return 1;
    s->prompts.push_back(text);
    if (int(s->prompts.size()) == s->cancelAtPrompt) return 2;
    fs::create_directories(s->drives->HostDir('C', "shelf"));
    std::error_code ec;
    fs::rename(s->drives->HostDir('A', "BACKUP.ZIP"), s->Shelved(s->prompts.size()), ec);
    return 1;
}

// Plays the user who puts in the disk the engine asks for while it reads the set back: the
// disk in the drive goes back to the shelf, the one asked for comes out of it.
struct DiskLibrary {
    host::testing::TempDrives* drives = nullptr;
    uint32_t inDrive = 0;
    uint32_t disks = 0;
    std::vector<uint32_t> asked;

    std::string Shelf(uint32_t disk) const
    {
        return drives->HostDir('C', "shelf/disk" + std::to_string(disk) + ".zip");
    }
};

int16_t PutInAskedDisk(int16_t kind, int16_t, int16_t, int16_t, const char* text, char*, void* data)
{
    auto* lib = static_cast<DiskLibrary*>(data);
    if (kind != 0) return 1;
    const std::string t = text;
    uint32_t wanted = lib->disks;
    if (t.find("the last disk") == std::string::npos) {
        std::size_t at = t.find("disk ");
        if (at == std::string::npos) return 2;
        wanted = uint32_t(std::stoul(t.substr(at + 5)));
    }
    lib->asked.push_back(wanted);
    const std::string drive = lib->drives->HostDir('A', "BACKUP.ZIP");
    std::error_code ec;
    fs::rename(drive, lib->Shelf(lib->inDrive), ec);
    fs::rename(lib->Shelf(wanted), drive, ec);
    lib->inDrive = wanted;
    return 1;
}

int16_t RecordStatus(const char*, int32_t value, void* data)
{
    static_cast<DiskSwapper*>(data)->statusValues.push_back(value);
    return 0;
}

class SpannedAdd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }

    void SetUp() override
    {
        m_swapper.drives = &m_drives;
        // About 3.2 MB that does not compress: three floppies.
        for (int i = 0; i < 8; ++i) {
            const std::string name = "src/part" + std::to_string(i) + ".bin";
            ASSERT_TRUE(WriteHostFile(m_drives.HostDir('C', name), GeneratedBinary(400000, uint32_t(i))));
        }
        ASSERT_TRUE(WriteHostFile(m_drives.HostDir('C', "src/notes.txt"), GeneratedText(50000, 9)));
    }

    int Add(uint16_t options, const std::string& archive = "A:\\BACKUP.ZIP", const std::string& items = "C:\\src\\*.*")
    {
        ZIPCMD cmd;
        cmd.function = kZipAdd;
        cmd.archive = archive;
        cmd.items = {items};
        cmd.addMarker = 1;
        cmd.recurse = 1;
        cmd.compressionLevel = 6;
        cmd.multiVolumeOptions = options;
        cmd.messageProc = SwapDisks;
        cmd.messageUserData = &m_swapper;
        cmd.statusProc = RecordStatus;
        cmd.statusUserData = &m_swapper;
        return DZIP(cmd);
    }

    // The volumes in split form: disk k as backup.z0k, the last one as backup.zip.
    std::string JoinAsSplitSet()
    {
        const std::string dir = m_drives.HostDir('C', "split");
        fs::create_directories(dir);
        for (std::size_t k = 1; k <= m_swapper.prompts.size(); ++k) {
            fs::copy_file(m_swapper.Shelved(k), dir + "/backup.z0" + std::to_string(k));
        }
        fs::copy_file(m_drives.HostDir('A', "BACKUP.ZIP"), dir + "/backup.zip");
        return dir + "/backup.zip";
    }

    host::testing::TempDrives m_drives{"A=removable,1457664;C"};
    DiskSwapper m_swapper;
};

TEST_F(SpannedAdd, FillsThreeFloppiesAndReadsBackJoined)
{
    ASSERT_EQ(Add(kMultiVolume), 0);
    ASSERT_EQ(m_swapper.prompts.size(), 2u);
    EXPECT_EQ(m_swapper.prompts[0],
              "Insert disk 2 of the multi-volume archive A:\\BACKUP.ZIP in drive A: and press OK.");
    EXPECT_EQ(m_swapper.prompts[1],
              "Insert disk 3 of the multi-volume archive A:\\BACKUP.ZIP in drive A: and press OK.");
    for (std::size_t k = 1; k <= 2; ++k) {
        EXPECT_LE(fs::file_size(m_swapper.Shelved(k)), kFloppy);
        EXPECT_GT(fs::file_size(m_swapper.Shelved(k)), kFloppy - 64 * 1024) << "disk " << k << " not filled";
    }
    EXPECT_LE(fs::file_size(m_drives.HostDir('A', "BACKUP.ZIP")), kFloppy);
    EXPECT_EQ(ReadHostFile(m_swapper.Shelved(1)).substr(0, 4), std::string("PK\x07\x08", 4));

    const std::string joined = JoinAsSplitSet();
    const std::string single = m_drives.HostDir('C', "single.zip");
    ToolResult rejoined = RunTool({"zip", "-q", "-s", "0", joined, "--out", single});
    ASSERT_EQ(rejoined.exitCode, 0) << rejoined.output;
    ToolResult tested = RunTool({"unzip", "-tq", single});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;

    EngineCall extracted = ExtractArchive("C:\\split\\backup.zip", "C:\\out");
    ASSERT_EQ(extracted.result, 0) << extracted.Describe();
    EXPECT_EQ(CompareTrees(ReadTree(m_drives.HostDir('C', "src")), ReadTree(m_drives.HostDir('C', "out/src"))), "");
}

// Whichever disk of the set is in the drive, a change (the program's multi-volume probe among
// them) answers 21 and the disk stays as it was.
TEST_F(SpannedAdd, RefusesChangesWhicheverDiskIsIn)
{
    ASSERT_EQ(Add(kMultiVolume), 0);
    ASSERT_EQ(m_swapper.prompts.size(), 2u);
    const std::string drive = m_drives.HostDir('A', "BACKUP.ZIP");
    for (int disk : {3, 1}) {
        if (disk == 1) {
            fs::rename(drive, m_drives.HostDir('C', "shelf/disk3.zip"));
            fs::rename(m_swapper.Shelved(1), drive);
        }
        const std::string before = ReadHostFile(drive);
        EXPECT_EQ(AddFiles("A:\\BACKUP.ZIP", {"C:\\src\\notes.txt"}, 6, false).result, 21) << "disk " << disk;
        ZIPCMD probe;
        probe.function = kZipAdd;
        probe.archive = "A:\\BACKUP.ZIP";
        probe.items = {"x.x"};
        probe.excludeGiven = 1;
        probe.excludeList = "x.x";
        probe.quiet = 1;
        EXPECT_EQ(DZIP(probe), 21) << "disk " << disk;
        EXPECT_EQ(ReadHostFile(drive), before) << "disk " << disk;
    }
}

TEST_F(SpannedAdd, IsReadBackAcrossTheSameDisks)
{
    ASSERT_EQ(Add(kMultiVolume), 0);
    ASSERT_EQ(m_swapper.prompts.size(), 2u);
    DiskLibrary library{&m_drives, 3, 3, {}};
    auto unzip = [&](UNZIPCMD& cmd) {
        cmd.archive = "A:\\BACKUP.ZIP";
        cmd.messageProc = PutInAskedDisk;
        cmd.messageUserData = &library;
        return DUNZIP(cmd);
    };
    auto extractTo = [&](const char* destination, bool testOnly) {
        UNZIPCMD cmd;
        cmd.function = kUnzipExtract;
        cmd.items = {"*.*"};
        cmd.destination = destination;
        cmd.overwrite = 1;
        cmd.testOnly = testOnly ? 1 : 0;
        return unzip(cmd);
    };

    // The last disk holds the directory: counting and listing need no other disk.
    UNZIPCMD count;
    count.function = kUnzipCount;
    ASSERT_EQ(unzip(count), 0);
    EXPECT_EQ(count.countOrSize, 9u);
    EXPECT_TRUE(library.asked.empty());

    ASSERT_EQ(extractTo("C:\\out", false), 0);
    EXPECT_EQ(CompareTrees(ReadTree(m_drives.HostDir('C', "src")), ReadTree(m_drives.HostDir('C', "out/src"))), "");
    EXPECT_NE(std::find(library.asked.begin(), library.asked.end(), 1u), library.asked.end());
    EXPECT_NE(std::find(library.asked.begin(), library.asked.end(), 2u), library.asked.end());

    // With the first disk in the drive, the engine asks for the last one before anything else.
    library.asked.clear();
    if (library.inDrive != 1) PutInAskedDisk(0, 0, 0, 0, "Insert disk 1", nullptr, &library);
    library.asked.clear();
    EXPECT_EQ(extractTo("", true), 0);
    ASSERT_FALSE(library.asked.empty());
    EXPECT_EQ(library.asked.front(), 3u);
}

// A file on a removable drive that is no disk of a set is not taken for one: no disk is asked for.
TEST_F(SpannedAdd, AFileThatIsNoDiskOfASetAsksForNoDisk)
{
    ASSERT_TRUE(WriteHostFile(m_drives.HostDir('A', "NOTES.TXT"), GeneratedText(4000, 3)));
    DiskLibrary library{&m_drives, 0, 0, {}};
    UNZIPCMD count;
    count.function = kUnzipCount;
    count.archive = "A:\\NOTES.TXT";
    count.quiet = 1;
    count.messageProc = PutInAskedDisk;
    count.messageUserData = &library;
    EXPECT_NE(DUNZIP(count), 0);
    EXPECT_TRUE(library.asked.empty());
}

TEST_F(SpannedAdd, WipesEveryDiskButNothingOutsideTheDrive)
{
    ASSERT_TRUE(WriteHostFile(m_drives.HostDir('A', "old.txt"), "old"));
    ASSERT_TRUE(WriteHostFile(m_drives.HostDir('A', "dir/inner.txt"), "inner"));
    ASSERT_TRUE(WriteHostFile(m_drives.HostDir('C', "keep/kept.txt"), "kept"));
    fs::create_directory_symlink(m_drives.HostDir('C', "keep"), m_drives.HostDir('A', "link"));

    ASSERT_EQ(Add(kMultiVolumeWipe), 0);
    ASSERT_EQ(m_swapper.prompts.size(), 2u);
    // What was on the first disk is gone; what the link pointed at is not.
    EXPECT_EQ(ReadHostFile(m_drives.HostDir('C', "keep/kept.txt")), "kept");
    JoinAsSplitSet();
    EXPECT_EQ(ExtractArchive("C:\\split\\backup.zip", "C:\\out").result, 0);
    EXPECT_FALSE(fs::exists(m_drives.HostDir('C', "out/old.txt")));
    // Each disk was announced as being wiped with a value below every share.
    int wipes = 0;
    for (int32_t v : m_swapper.statusValues) wipes += v < 0;
    EXPECT_EQ(wipes, 3);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_drives.HostDir('A'))) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"BACKUP.ZIP"});
}

// The entries of an ordinary archive already on the first disk go into the set, even when
// the disk is wiped first.
TEST_F(SpannedAdd, TakesTheEntriesOfTheArchiveAlreadyOnTheDisk)
{
    ASSERT_TRUE(WriteHostFile(m_drives.HostDir('C', "old/kept.txt"), GeneratedText(3000, 4)));
    ToolResult made = RunTool({"zip", "-q", "-r", m_drives.HostDir('A', "BACKUP.ZIP"), "old"}, m_drives.HostDir('C'));
    ASSERT_EQ(made.exitCode, 0) << made.output;

    ASSERT_EQ(Add(kMultiVolumeWipe), 0);
    ASSERT_EQ(m_swapper.prompts.size(), 2u);
    JoinAsSplitSet();
    ASSERT_EQ(ExtractArchive("C:\\split\\backup.zip", "C:\\out").result, 0);
    EXPECT_EQ(ReadHostFile(m_drives.HostDir('C', "out/old/kept.txt")), GeneratedText(3000, 4));
    EXPECT_EQ(CompareTrees(ReadTree(m_drives.HostDir('C', "src")), ReadTree(m_drives.HostDir('C', "out/src"))), "");
}

TEST_F(SpannedAdd, CancelAtADiskPromptEndsWithNineAndLeavesNoPartialVolume)
{
    m_swapper.cancelAtPrompt = 2;
    EXPECT_EQ(Add(kMultiVolume), 9);
    EXPECT_EQ(m_swapper.prompts.size(), 2u);
    for (const auto& e : fs::directory_iterator(m_drives.HostDir('A'))) {
        EXPECT_EQ(e.path().filename(), "BACKUP.ZIP") << "left on the disk: " << e.path();
    }
}

TEST_F(SpannedAdd, AnArchiveThatFitsOneDiskIsAnOrdinaryArchive)
{
    ASSERT_EQ(Add(kMultiVolume, "A:\\BACKUP.ZIP", "C:\\src\\notes.txt"), 0);
    EXPECT_TRUE(m_swapper.prompts.empty());
    const std::string archive = m_drives.HostDir('A', "BACKUP.ZIP");
    EXPECT_EQ(ReadHostFile(archive).substr(0, 4), "PK00");
    ToolResult tested = RunTool({"unzip", "-tq", archive});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    Listing listing = ListArchive("A:\\BACKUP.ZIP");
    ASSERT_EQ(listing.entries.size(), 1u) << listing.call.Describe();
    EXPECT_EQ(listing.entries[0].name, "src/notes.txt");
}

TEST_F(SpannedAdd, RefusesOptionsItCannotHonour)
{
    ASSERT_TRUE(WriteHostFile(m_drives.HostDir('C', "keep.txt"), "keep"));
    EXPECT_EQ(Add(kMultiVolumeWipe, "C:\\BACKUP.ZIP"), 20) << "C: is not removable";
    EXPECT_EQ(ReadHostFile(m_drives.HostDir('C', "keep.txt")), "keep");
    EXPECT_FALSE(fs::exists(m_drives.HostDir('C', "BACKUP.ZIP")));
    EXPECT_EQ(Add(0x8100), 20);
    EXPECT_TRUE(m_swapper.prompts.empty());
}

}  // namespace
}  // namespace vantzip::exttest
