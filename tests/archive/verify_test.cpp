/*
 * Runs verification, tree rebuilding and the multi-volume rule against ZIP files that are written
 * to disk for each test. SetUp writes an archive and builds the document's tree from it, so a test
 * starts with both in agreement and then changes the file, the settings or the document. Message
 * boxes are queued in the prompter before the call that shows them, in the order they appear. The
 * results are read from the return value, the document, the status counters and the engine call
 * count.
 */
#include "archive/operations.h"
#include "archive/treebuild.h"
#include "tests/archive/opsfixture.h"

#include "bridge/enginestate.h"
#include "appcore/settings.h"
#include "vantzip/vantzip.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelmar::testing {
namespace {

// The text stored in README is lower-case on purpose: Corrupt searches for it and must not hit the
// entry name, which is in capitals.
const std::vector<StoredEntry> kEntries = {
    {"Src/Main.C", "int main() { return 0; }\n"},
    {"src/util/", ""},
    {"src/util/u.c", "void u() {}\n"},
    {"README", "readme"},
};

class VerifyTest : public ArchiveOpsTest {
protected:
    void SetUp() override
    {
        doc.path = "c:\\zips\\Backup.ZIP";
        WriteZip(doc.path, kEntries);
        doc.root = BuildFromArchive(doc.path);
        ASSERT_EQ(doc.root->complete, 1);
    }
    // Runs after SetUp has built the tree, so the document still describes the undamaged archive.
    // One byte is overwritten in place, which leaves sizes and offsets in the file as they were.
    // The change is on disk once f closes at the end of the function.
    void Corrupt()
    {
        // Flip a byte of the stored data of README so that its CRC no longer holds.
        std::fstream f(Host(doc.path), std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        std::size_t at = bytes.find("readme");
        ASSERT_NE(at, std::string::npos);
        // A file stream needs a seek between reading and writing, and this one also sets the place
        // to write.
        f.seekp(static_cast<std::streamoff>(at));
        f.put('X');
    }
    TestArchiveDocument doc;
};

TEST_F(VerifyTest, TreeFromARealArchive)
{
    ZIPNODE* root = doc.root.get();
    EXPECT_EQ(root->path, "c:\\zips\\");
    EXPECT_EQ(root->name, "backup.zip");
    // Src/ and src/ are two directories of the archive.
    EXPECT_EQ(CountDirectories(root), 2);
    EXPECT_EQ(FindDirectory(root, "src")->children.Find("Main.C"), nullptr);
    ZIPNODE* mainc = FindDirectory(root, "Src")->children.Find("Main.C");
    ASSERT_NE(mainc, nullptr);
    EXPECT_EQ(mainc->spelling, "Main.C");
    EXPECT_EQ(mainc->size, 25u);
    EXPECT_EQ(mainc->dateTime, "03/05/2024 10:20");
    EXPECT_EQ(FullPath(FindDirectory(root, "src\\util")), "src\\util");
    EXPECT_NE(root->children.Find("README"), nullptr);
}

// The listing ends at the second entry: first.txt stays in the tree, last.txt is never reached and
// complete is 0.
TEST_F(VerifyTest, BackslashInAStoredNameStopsTheListing)
{
    WriteZip("c:\\zips\\dos.zip", {{"first.txt", "1"}, {"dir\\file.txt", "2"}, {"last.txt", "3"}});
    prompter.Expect(Box("Unable to find directory delineator", host::Icon::Stop), host::kIdOk);
    auto root = BuildFromArchive("c:\\zips\\dos.zip");
    EXPECT_EQ(root->complete, 0);
    EXPECT_NE(root->children.Find("first.txt"), nullptr);
    EXPECT_EQ(root->children.Find("last.txt"), nullptr);
}

TEST_F(VerifyTest, VerifiesOnlyWhenAsked)
{
    CurrentSettings().Archive.VerifyArchives = false;
    EXPECT_TRUE(VerifyArchive(doc));
    // With the setting off, the call succeeds without opening a status display.
    EXPECT_EQ(status.created, 0);

    CurrentSettings().Archive.VerifyArchives = true;
    prompter.Expect(Box("ZIP file integrity verified.", host::Icon::Information), host::kIdOk);
    EXPECT_TRUE(VerifyArchive(doc));
    EXPECT_EQ(status.created, 1);
    // One display was created and none is left, so it was closed again before VerifyArchive
    // returned.
    EXPECT_EQ(status.alive, 0);
    EXPECT_EQ(status.operationTexts.back(), "Verifying archive c:\\zips\\Backup.ZIP");
}

TEST_F(VerifyTest, DamagedArchiveIsReportedCompromised)
{
    CurrentSettings().Archive.VerifyArchives = true;
    Corrupt();
    // The engine reports the bad entry and the failed test first.
    host::testing::ExpectedQuestion entry = Box("Bad CRC: README", host::Icon::Stop);
    // The engine's message has its own caption, so the value from Box is replaced here; the second
    // box keeps it.
    entry.caption = "Kelmar Message";
    prompter.Expect(entry, host::kIdOk);
    prompter.Expect(Box("ZIP file integrity compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(VerifyArchive(doc));
}

TEST_F(VerifyTest, EmptyArchiveIsNotTested)
{
    CurrentSettings().Archive.VerifyArchives = true;
    doc.path = "c:\\zips\\empty.zip";
    WriteZip(doc.path, {});
    doc.root = BuildFromArchive(doc.path);
    // Taken after the tree is built, so that the engine calls of BuildFromArchive are not counted.
    const int before = EngineCalls();
    EXPECT_TRUE(VerifyArchive(doc));
    EXPECT_EQ(status.created, 0);
    EXPECT_EQ(EngineCalls() - before, 1);  // only the count
}

TEST_F(VerifyTest, TestingUsesTheEncryptionPasswordAndRestoresTheDecryptionPassword)
{
    SetEncryptPassword("enc");
    SetDecryptPassword("dec");
    std::string seenPassword;
    // Replaces the unzip entry point with one that records the password of the command and reports
    // success. A command without a password is recorded as an empty string and so fails the check
    // against "enc".
    InstallEngineEntryPoints({{}, [&](vantzip::UNZIPCMD& cmd) {
                                  seenPassword = cmd.password.value_or("");
                                  return 0;
                              }});
    EXPECT_TRUE(TestEntries(doc.path, {"*.*"}, nullptr, true));
    EXPECT_EQ(seenPassword, "enc");
    EXPECT_EQ(DecryptPassword(), "dec");
}

// The rebuild replaces the nodes, so doc.current cannot be kept as a pointer. It has to be found
// again by its path, and when that path is gone the search ends at the nearest directory above it.
TEST_F(VerifyTest, RebuildFindsTheCurrentDirectoryAgainByPath)
{
    doc.current = FindDirectory(doc.root.get(), "src\\util");
    ASSERT_EQ(FullPath(doc.current), "src\\util");
    WriteZip(doc.path, {{"src/util/u.c", "x"}, {"src/util/new.c", "y"}});
    ASSERT_TRUE(RebuildTree(doc, doc.path));
    ASSERT_NE(doc.current, nullptr);
    EXPECT_EQ(FullPath(doc.current), "src\\util");
    // Comparing pointers shows that current belongs to the new tree, which an equal path alone
    // would not.
    EXPECT_EQ(doc.current, FindDirectory(doc.root.get(), "src\\util"));
    EXPECT_EQ(CountFiles(doc.current), 2);

    // A directory that is gone leaves the deepest one still there.
    WriteZip(doc.path, {{"src/other.c", "x"}});
    ASSERT_TRUE(RebuildTree(doc, doc.path));
    EXPECT_EQ(FullPath(doc.current), "src");

    // The root as current directory stays the root.
    doc.current = doc.root.get();
    ASSERT_TRUE(RebuildTree(doc, doc.path));
    EXPECT_EQ(doc.current, doc.root.get());
}

// Without newMultiVolume the options are 0, whatever the other two flags say. With it, wipeDisks
// chooses between the two multi-volume values, and an archive that already is multi-volume gives
// no options and a message.
TEST_F(VerifyTest, MultiVolumeRuleOfAnAdd)
{
    struct Case {
        bool newMV, existingMV, wipe;
        std::optional<uint16_t> expect;
    };
    const Case cases[] = {
        {false, false, false, uint16_t{0}},          {false, true, true, uint16_t{0}},
        {true, false, false, vantzip::kMultiVolume}, {true, false, true, vantzip::kMultiVolumeWipe},
        {true, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        doc.newMultiVolume = c.newMV;
        doc.existingMultiVolume = c.existingMV;
        doc.wipeDisks = c.wipe;
        // The message is queued for the refused row alone, since the other rows ask nothing.
        if (!c.expect)
            prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop), host::kIdOk);
        EXPECT_EQ(MultiVolumeAddOptions(doc), c.expect);
    }
}

// The mark is set by hand on an archive that was written as a single file, and VerifyArchive has
// to take it off while still succeeding.
TEST_F(VerifyTest, VerifyClearsAMultiVolumeMarkThatDidNotHappen)
{
    doc.newMultiVolume = true;
    EXPECT_TRUE(VerifyArchive(doc));
    EXPECT_FALSE(doc.newMultiVolume);
}

}  // namespace
}  // namespace kelmar::testing
