// The bridge against the real engine, on archives in mapped temporary drives.

#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "bridge/progressinfo.h"
#include "bridge/repair.h"
#include "bridge/statusdialogcore.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "tests/bridge/expectedbox.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "appcore/settings.h"
#include "host/filestat.h"
#include "tests/appcore/scopedsettings.h"
#include "vantzip/zip/dostime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;

class RealEngineTest : public host::testing::TempDrivesTest {
protected:
    kelmar::testing::ScopedSettings m_settings;

    void SetUp() override
    {
        TempDrivesTest::SetUp();
        CurrentSettings().Archive.UseTemporary = true;
        CurrentSettings().General.TempFilePath = "c:\\";
        ResetEngineState();
        ASSERT_TRUE(Drives().WriteFile("d:\\src\\alpha.txt", std::string(5000, 'a')));
        ASSERT_TRUE(Drives().WriteFile("d:\\src\\sub\\beta.txt", "beta beta beta"));
        progress.itemSizes = sizes;
        // The sum of the two source files, 5000 bytes of alpha.txt and 14 of beta.txt. The gauge
        // can end at 100 only if this total matches what is really read.
        progress.bytesTotal = 5014;
        progress.statusDialog = &dialog;
    }
    void TearDown() override
    {
        ResetEngineState();
        TempDrivesTest::TearDown();
    }

    // The source tree added with paths relative to d:\src, without directory entries.
    void AddSourceTree()
    {
        StartProgressMode(true);
        // The paths are stored relative to d:\src, giving alpha.txt and sub/beta.txt, and without
        // directory entries the archive holds exactly the two entries the tests count. A failed
        // assertion here returns only from this helper; the calling test goes on.
        ASSERT_TRUE(AddEntries({.archive = archive,
                                .items = {"d:\\src\\*.*"},
                                .progress = &progress,
                                .recurse = true,
                                .relativePaths = true,
                                .noDirEntries = true}));
    }

    std::vector<vantzip::ZIPENTRYINFO> Listing()
    {
        std::vector<vantzip::ZIPENTRYINFO> entries;
        // The count has to come first, as it sets up the listing that NextEntryInfo then walks;
        // that call takes no index and advances by itself. For a file that is no archive the count
        // is -1, so the loop does not run and the list is empty.
        const int64_t count = CountEntries(archive, true);
        for (int64_t i = 0; i < count; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (!NextEntryInfo(archive, info)) break;
            entries.push_back(info);
        }
        return entries;
    }

    // Shell commands and standard streams know nothing of the mapped drives, so they need the
    // host's path.
    std::string HostArchive() { return Drives().HostDir('D', "t.zip"); }

    ScriptedPrompter prompter;
    StatusDialogCore dialog{nullptr, "Kelmar Status", ""};
    std::vector<uint64_t> sizes = {5014};
    PROGRESSINFO progress;
    const std::string archive = "d:\\t.zip";
};

TEST_F(RealEngineTest, AddedTreeIsListedInArchiveOrderAndReadableByOtherTools)
{
    AddSourceTree();
    EXPECT_EQ(dialog.Gauge(), 100);
    const std::vector<vantzip::ZIPENTRYINFO> entries = Listing();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    // Sorted, so that the comparison does not depend on the order in which the files were found.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"alpha.txt", "sub/beta.txt"}));
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.uncompressedSize, entry.name == "alpha.txt" ? 5000u : 14u) << entry.name;
        EXPECT_EQ(entry.dateText.size(), 16u) << entry.dateText;
    }
    // A pattern with a backslash matches the name stored with a slash. In the next call the third
    // argument is false, and "*.txt" counts alpha.txt but not the file in sub.
    EXPECT_EQ(CountMatching(archive, "sub\\*.*", true, false), 1);
    EXPECT_EQ(CountMatching(archive, "*.txt", false, false), 1);

    // testzip returns None when every entry reads back correctly. The script therefore exits with
    // 0 only if the data is intact and the names are exactly these two.
    const std::string check =
        "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
        "sys.exit(z.testzip() is not None or sorted(z.namelist())!=['alpha.txt','sub/beta.txt'])\" '" +
        HostArchive() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(RealEngineTest, ExtractTestDeleteAndMultiVolumeCheck)
{
    AddSourceTree();
    // The add has used the same progress record, so its byte count must go back to zero before the
    // extraction counts against the same total.
    progress.bytesDone = 0;
    StartProgressMode(true);
    ASSERT_TRUE(ExtractEntries(
        {.archive = archive, .items = {"*.*"}, .destination = "d:\\out", .progress = &progress, .recurse = true}));
    EXPECT_EQ(Drives().ReadFile("d:\\out\\sub\\beta.txt"), "beta beta beta");
    EXPECT_EQ(Drives().ReadFile("d:\\out\\alpha.txt"), std::string(5000, 'a'));
    EXPECT_TRUE(ExtractEntries({.archive = archive, .items = {"*.*"}, .testOnly = true, .recurse = true}));

    std::ifstream before(HostArchive(), std::ios::binary);
    // The whole archive is kept in memory to compare it byte for byte after the check, as a test
    // for further volumes must not alter the file.
    const std::string bytes((std::istreambuf_iterator<char>(before)), {});
    EXPECT_FALSE(IsMultiVolume(archive));
    std::ifstream after(HostArchive(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes) << "the check changes nothing";

    ASSERT_TRUE(DeleteEntries(archive, {"sub\\beta.txt"}, nullptr));
    EXPECT_EQ(CountEntries(archive, false), 1);
}

TEST_F(RealEngineTest, SplitArchiveOfAnotherToolIsMultiVolume)
{
    // 200 KB that does not compress, split by Info-ZIP into 64 KB pieces.
    std::string noise(200 * 1024, '\0');
    // A fixed seed gives the same bytes on every run. Unsigned arithmetic wraps by definition, and
    // the top byte is used because the low bits of such a generator repeat after a short period.
    uint32_t seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    ASSERT_TRUE(Drives().WriteFile("d:\\noise\\noise.bin", noise));
    const std::string command = "cd '" + Drives().HostDir('D', "noise") + "' && zip -q -s 64k split.zip noise.bin";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "Info-ZIP zip is not installed";
    // Makes sure that zip really split the archive: 200 KB need more than three pieces of 64 KB,
    // so .z01 must exist beside split.zip.
    ASSERT_TRUE(std::filesystem::exists(Drives().HostDir('D', "noise/split.z01")));
    EXPECT_TRUE(IsMultiVolume("d:\\noise\\split.zip"));
}

TEST_F(RealEngineTest, OverwriteQuestionThroughTheEngine)
{
    CurrentSettings().General.NameCase = host::LetterCase::Lower;  // the texts below are in lower case
    AddSourceTree();
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\alpha.txt", "mine"));
    CurrentSettings().Archive.ExtractOverwrite = OverwriteMode::Prompt;
    dialog.SetPromptOverwrite(true);
    ScriptedOverwriteAsker asker;
    // Under the question: both files' sizes and dates.
    const std::vector<vantzip::ZIPENTRYINFO> entries = Listing();
    const auto alpha =
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "alpha.txt"; });
    // alpha is dereferenced below for its date, so a missing entry has to end the test here.
    ASSERT_NE(alpha, entries.end());
    const auto mine = host::GetFileStatus("d:\\out\\alpha.txt");
    ASSERT_TRUE(mine);
    // The dates differ from run to run, so the expected text is built from the file's own time and
    // the entry's. "mine" gives the 4 bytes, and the size of the entry carries a thousands
    // separator.
    const std::string details = "Existing file:\t4 bytes, " +
                                vantzip::zip::formatDateText(static_cast<std::time_t>(mine->mtime)) +
                                "\nReplace with:\t5,000 bytes, " + alpha->dateText;
    asker.Expect({"Overwrite file:\tD:\\out\\alpha.txt?", "Confirm File Overwrite", false, true, kAnswerNo}, details);
    // Answering No keeps the existing file, and the extraction still returns true.
    ASSERT_TRUE(
        ExtractEntries({.archive = archive, .items = {"alpha.txt"}, .destination = "d:\\out", .progress = &progress}));
    EXPECT_EQ(Drives().ReadFile("d:\\out\\alpha.txt"), "mine");

    // With Always no further question is scripted, and the same extraction now replaces the 4
    // bytes with the 5000 from the archive.
    CurrentSettings().Archive.ExtractOverwrite = OverwriteMode::Always;
    ASSERT_TRUE(
        ExtractEntries({.archive = archive, .items = {"alpha.txt"}, .destination = "d:\\out", .progress = &progress}));
    EXPECT_EQ(Drives().ReadFile("d:\\out\\alpha.txt"), std::string(5000, 'a'));
}

TEST_F(RealEngineTest, CommentIsWrittenByAnAddThatAddsNothingAndReadBack)
{
    AddSourceTree();
    std::string comment = "untouched";
    // An archive without a comment is no failure: the call returns true and leaves the string as
    // it was.
    ASSERT_TRUE(GetComment(archive, comment));
    EXPECT_EQ(comment, "untouched");

    // The exclude pattern covers the only item named below, so the add finds nothing to store and
    // only writes the comment. The entry count stays at 2.
    CurrentSettings().Archive.AddExclude = "*.xxx";
    CurrentSettings().Archive.AddInclude = "";
    ASSERT_TRUE(AddEntries({.archive = archive,
                            .items = {"c:\\xxx.xxx"},
                            .noPaths = true,
                            .noDirEntries = true,
                            .comment = "Backup of src",
                            .quiet = true}));
    ASSERT_TRUE(GetComment(archive, comment));
    EXPECT_EQ(comment, "Backup of src");
    EXPECT_EQ(CountEntries(archive, false), 2);
}

TEST_F(RealEngineTest, CancelledExtractionCountsAsSuccessWithoutMessage)
{
    AddSourceTree();
    // Cancelled before the extraction starts, so the first look at the dialog already finds it. No
    // box is scripted, since a cancel by the user needs no message.
    ASSERT_TRUE(dialog.Cancel());
    EXPECT_TRUE(ExtractEntries(
        {.archive = archive, .items = {"*.*"}, .destination = "d:\\out", .progress = &progress, .recurse = true}));
    EXPECT_FALSE(std::filesystem::exists(Drives().HostDir('D', "out/sub/beta.txt")));
}

TEST_F(RealEngineTest, NonZipFileIsNamedInTheMessage)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\notes.zip", "just some text, not an archive"));
    // One message: the engine's own longer account of the same failure is not shown as well.
    prompter.Expect(testing::Box("d:\\notes.zip is not a ZIP file.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(CountEntries("d:\\notes.zip", true), -1);

    // A file of another name that holds no archive is told the same way (a .tar.gz or a program
    // chosen in File Open), also after a listing of a dropped file.
    ASSERT_TRUE(Drives().WriteFile("d:\\tool.exe", "MZ not an archive"));
    ASSERT_TRUE(Drives().WriteFile("d:\\backup.tar.gz", "\x1f\x8b not an archive"));
    // With false as the second argument the count fails silently, so no box is expected. The
    // failure is remembered in the flag, and the loop below checks that later counts with true
    // still show their message.
    EXPECT_EQ(CountEntries("d:\\tool.exe", false), -1);
    EXPECT_TRUE(NonZipListingFlag());
    for (const char* name : {"d:\\backup.tar.gz", "d:\\tool.exe"}) {
        prompter.Expect(testing::Box(std::string(name) + " is not a ZIP file.", host::Icon::Stop), host::kIdOk);
        EXPECT_EQ(CountEntries(name, true), -1);
    }
    prompter.Expect(testing::Box("d:\\notes.zip is not a ZIP file.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(CountEntries("d:\\notes.zip", true), -1);
}

class RepairTest : public RealEngineTest {
protected:
    // The archive of the source tree cut at the given length (from the end when negative) into
    // d:\\cut.zip; returns the host bytes of the whole archive.
    std::string CutArchive(std::ptrdiff_t keep)
    {
        // A negative length counts from the end: with -10 an archive of 300 bytes keeps 290. It
        // must not exceed the archive's size, or the unsigned subtraction wraps. Zero writes an
        // empty cut.zip, which suits callers that only want the bytes and then write their own
        // cut.
        AddSourceTree();
        std::ifstream in(HostArchive(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::size_t length = keep < 0 ? bytes.size() - std::size_t(-keep) : std::size_t(keep);
        EXPECT_TRUE(Drives().WriteFile("d:\\cut.zip", bytes.substr(0, length)));
        return bytes;
    }
    // Finds the first central directory header by its signature. This is the right place as long
    // as the bytes do not occur earlier in the entries' data.
    static std::size_t CentralDirectoryStart(const std::string& bytes) { return bytes.find("PK\x01\x02"); }
};

TEST(RepairNames, TheNewArchiveIsOfferedBesideTheOldName)
{
    // The suffix goes before the last extension, whose case is kept, so only ".zip" of
    // "old.tar.zip" moves. A name without an extension gets ".zip", and a leading dot does not
    // start one.
    EXPECT_EQ(RepairedArchiveName("BACKUP.ZIP"), "BACKUP-repaired.ZIP");
    EXPECT_EQ(RepairedArchiveName("old.tar.zip"), "old.tar-repaired.zip");
    EXPECT_EQ(RepairedArchiveName("damaged"), "damaged-repaired.zip");
    EXPECT_EQ(RepairedArchiveName(".zip"), ".zip-repaired.zip");
}

TEST_F(RepairTest, AnArchiveWithoutItsCentralDirectoryIsRebuiltAndTheOldOneKept)
{
    const std::string whole = CutArchive(0);
    // Cutting here leaves every local header with its data, so both entries can be rebuilt without
    // the directory, and the report lists none as lost.
    ASSERT_TRUE(Drives().WriteFile("d:\\cut.zip", whole.substr(0, CentralDirectoryStart(whole))));
    const std::string before = Drives().ReadFile("d:\\cut.zip");
    prompter.Expect(testing::Box(RepairReportText("d:\\fixed.zip", 2, {}, {}), host::Icon::Information), host::kIdOk);
    ASSERT_TRUE(RepairArchive("d:\\cut.zip", "d:\\fixed.zip"));
    EXPECT_EQ(prompter.Remaining(), 0u);
    EXPECT_EQ(Drives().ReadFile("d:\\cut.zip"), before) << "the damaged archive is only read";
    EXPECT_EQ(CountEntries("d:\\fixed.zip", true), 2);
    const std::string check = "unzip -tq '" + Drives().HostDir('D', "fixed.zip") + "' >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(RepairTest, AnEntryCutShortIsReportedLost)
{
    const std::string whole = CutArchive(0);
    // The cut falls inside the data of the last entry, before the central directory.
    ASSERT_TRUE(Drives().WriteFile("d:\\cut.zip", whole.substr(0, CentralDirectoryStart(whole) - 4)));
    const std::string text = RepairReportText("d:\\fixed.zip", 1, {"sub/beta.txt"}, {});
    // The expected box below is built by the same function the repair uses, so it would match any
    // wording. These two checks pin what the user must be able to read.
    EXPECT_NE(text.find("Entries recovered: 1"), std::string::npos);
    EXPECT_NE(text.find("sub/beta.txt"), std::string::npos);
    prompter.Expect(testing::Box(text, host::Icon::Exclamation), host::kIdOk);
    // A lost entry changes the icon to an exclamation mark, but the repair still succeeds with the
    // entry that is left. The test relies on sub/beta.txt being stored last, as only the end of
    // the data is missing.
    ASSERT_TRUE(RepairArchive("d:\\cut.zip", "d:\\fixed.zip"));
    EXPECT_EQ(prompter.Remaining(), 0u);
    EXPECT_EQ(CountEntries("d:\\fixed.zip", true), 1);
}

TEST_F(RepairTest, NothingIsWrittenOverTheDamagedArchiveOrAnUnwantedFile)
{
    // The end record of a ZIP file without a comment is 22 bytes long, so this cuts into it and
    // leaves the central directory whole.
    CutArchive(-10);
    prompter.Expect(testing::Box("New name same as old name.", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(RepairArchive("d:\\cut.zip", "d:\\cut.zip"));

    ASSERT_TRUE(Drives().WriteFile("d:\\keep.zip", "mine"));
    host::testing::ExpectedQuestion replace = testing::Box("d:\\keep.zip exists. Replace it with the repaired archive?",
                                                           host::Icon::Question, host::Buttons::YesNo);
    // No is the default button, so that confirming without reading does not replace a file.
    replace.defaultButton = host::kIdNo;
    prompter.Expect(replace, host::kIdNo);
    EXPECT_FALSE(RepairArchive("d:\\cut.zip", "d:\\keep.zip"));
    EXPECT_EQ(Drives().ReadFile("d:\\keep.zip"), "mine");

    // A source that does not exist ends in a message and false, and no empty archive is left under
    // the new name.
    prompter.Expect(testing::Box("Unable to repair d:\\none.zip: no archive was written.", host::Icon::Stop),
                    host::kIdOk);
    EXPECT_FALSE(RepairArchive("d:\\none.zip", "d:\\out.zip"));
    EXPECT_FALSE(host::PathExists("d:\\out.zip"));
    EXPECT_EQ(prompter.Remaining(), 0u);
}

}  // namespace
}  // namespace kelmar
