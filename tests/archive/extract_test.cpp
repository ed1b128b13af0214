/*
 * Runs ExtractNodes against real stored ZIP files on the fixture's temporary drives. SetUp writes
 * an archive from one list of entries and reads it back into a node tree; a test then picks nodes
 * from that tree, extracts them and looks at the files written, the result code and what the
 * status dialog recorded. Message boxes and overwrite questions are scripted, so an expectation
 * has to be queued before the call that raises it. archivePath and root must describe the same
 * archive, because the path of an extraction comes from one and its nodes from the other.
 */
#include "archive/operations.h"
#include "archive/treebuild.h"
#include "tests/archive/opsfixture.h"

#include "appcore/settings.h"

#include <gtest/gtest.h>

namespace kelmar::testing {
namespace {

// Names ending in a slash are directory entries without data. src/util/ and src/util/deep/ have no
// entry of their own and occur just as parts of file names, so the tree has to derive them. empty/
// is a directory with nothing to extract below it.
const std::vector<StoredEntry> kProject = {
    {"Readme.txt", "read me\n"},
    {"src/", ""},
    {"src/main.c", "int main() { return 0; }\n"},
    {"src/util/u.c", "void u() {}\n"},
    {"src/util/deep/x.h", "#define X 1\n"},
    {"empty/", ""},
};

class ExtractTest : public ArchiveOpsTest {
protected:
    void SetUp() override { Open("c:\\zips\\Backup.zip"); }

    // Replaces the tree, so node pointers taken from the earlier one are invalid afterwards. A
    // failed ASSERT leaves this function but not a test body that called it.
    void Open(const std::string& archive)
    {
        archivePath = archive;
        WriteZip(archive, kProject);
        root = BuildFromArchive(archive);
        ASSERT_EQ(root->complete, 1);
    }
    // The answer of FindDirectory counts only if its spelled path equals the one asked for;
    // otherwise the last component is looked up among the children of its parent. For src\main.c
    // the separator is at 3, the parent is src and the child main.c; Readme.txt has no separator
    // and is sought below the root. The tree in root owns the node returned.
    ZIPNODE* Node(const std::string& path)
    {
        ZIPNODE* dir = FindDirectory(root.get(), path);
        if (SpelledPath(dir) == path) return dir;
        std::size_t sep = path.find_last_of('\\');
        ZIPNODE* parent = sep == std::string::npos ? root.get() : FindDirectory(root.get(), path.substr(0, sep));
        return parent->children.Find(sep == std::string::npos ? path : path.substr(sep + 1));
    }
    // Without a dialog the operation creates its own through the fixture's factory, and status
    // records it. A dialog passed in reports to the log it was made with.
    int Extract(const std::string& destination, std::vector<ZIPNODE*> nodes, bool noPaths,
                StatusDialog* dialog = nullptr)
    {
        return ExtractNodes(destination, archivePath, nodes, nullptr, noPaths, dialog);
    }

    std::string archivePath;
    std::unique_ptr<ZIPNODE> root;
};

TEST_F(ExtractTest, RootLandsInAFolderNamedAfterTheArchive)
{
    ASSERT_EQ(Extract("d:\\out", {root.get()}, false), kOperationDone);
    EXPECT_EQ(drives.ReadFile("d:\\out\\Backup\\Readme.txt"), "read me\n");
    EXPECT_TRUE(Exists("d:\\out\\Backup\\src\\main.c"));
    EXPECT_TRUE(Exists("d:\\out\\Backup\\src\\util\\u.c"));
    EXPECT_TRUE(Exists("d:\\out\\Backup\\src\\util\\deep\\x.h"));
    EXPECT_FALSE(Exists("d:\\out\\Readme.txt"));
    // One dialog serves the whole operation, and it is destroyed by the time the call returns.
    EXPECT_EQ(status.created, 1);
    EXPECT_EQ(status.alive, 0);
    EXPECT_EQ(status.operationTexts.front(), "Extracting Archive Backup.zip");
}

TEST_F(ExtractTest, OnlyZipAndExeAreCutFromTheFolderName)
{
    struct Case {
        const char* archive;
        const char* expectFile;
    };
    // An unknown extension stays part of the folder name, and .EXE is cut in upper case too. The
    // two folder names differ, so the second case meets no existing files.
    const Case cases[] = {
        {"c:\\zips\\data.arc", "d:\\out\\data.arc\\Readme.txt"},
        {"c:\\zips\\Tool.EXE", "d:\\out\\Tool\\Readme.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        Open(c.archive);
        ASSERT_EQ(Extract("d:\\out", {root.get()}, false), kOperationDone);
        EXPECT_TRUE(Exists(c.expectFile));
    }
}

TEST_F(ExtractTest, DirectoryWithAndWithoutPaths)
{
    // With paths the chosen directory is itself part of the target path, and nothing from outside
    // it is written.
    ASSERT_EQ(Extract("d:\\withpaths", {Node("src")}, false), kOperationDone);
    EXPECT_TRUE(Exists("d:\\withpaths\\src\\main.c"));
    EXPECT_TRUE(Exists("d:\\withpaths\\src\\util\\u.c"));
    EXPECT_TRUE(Exists("d:\\withpaths\\src\\util\\deep\\x.h"));
    EXPECT_FALSE(Exists("d:\\withpaths\\main.c"));
    EXPECT_FALSE(Exists("d:\\withpaths\\Readme.txt"));

    ASSERT_EQ(Extract("d:\\flat", {Node("src")}, true), kOperationDone);
    EXPECT_TRUE(Exists("d:\\flat\\main.c"));
    EXPECT_TRUE(Exists("d:\\flat\\u.c"));
    EXPECT_TRUE(Exists("d:\\flat\\x.h"));
    EXPECT_FALSE(Exists("d:\\flat\\src"));
}

TEST_F(ExtractTest, SelectedFilesWithAndWithoutPaths)
{
    ASSERT_EQ(Extract("d:\\files", {Node("src\\util\\u.c"), Node("Readme.txt")}, false), kOperationDone);
    EXPECT_TRUE(Exists("d:\\files\\src\\util\\u.c"));
    EXPECT_TRUE(Exists("d:\\files\\Readme.txt"));
    // The empty text is what the dialog shows before the first file. This has to be checked before
    // the next extraction, which appends to the same log.
    EXPECT_EQ(status.itemTexts, (std::vector<std::string>{"", "File 1 of 2", "File 2 of 2"}));

    ASSERT_EQ(Extract("d:\\bare", {Node("src\\util\\u.c")}, true), kOperationDone);
    EXPECT_TRUE(Exists("d:\\bare\\u.c"));
}

TEST_F(ExtractTest, ANullNodeEndsTheExtractionAsAFailure)
{
    // Nodes are handled in order: the file before the null one is written and stays, the file
    // after it is not reached. The dialog must be gone on this path as well.
    EXPECT_EQ(Extract("d:\\out", {Node("Readme.txt"), nullptr, Node("src\\main.c")}, true), kOperationFailed);
    EXPECT_TRUE(Exists("d:\\out\\Readme.txt"));
    EXPECT_FALSE(Exists("d:\\out\\main.c"));
    EXPECT_EQ(status.alive, 0);
}

TEST_F(ExtractTest, NothingToExtractAsksNoEngine)
{
    // Calls are compared as a difference, because opening the archive in SetUp may already have
    // counted some.
    const int before = EngineCalls();
    prompter.Expect(Box("No files to extract!", host::Icon::Exclamation), host::kIdOk);
    EXPECT_EQ(Extract("d:\\out", {Node("empty")}, false), kOperationDone);
    EXPECT_EQ(EngineCalls(), before);
    EXPECT_EQ(status.created, 0);
}

TEST_F(ExtractTest, DriveChecksComeBeforeAnyEngineCall)
{
    struct Case {
        const char* destination;
        const char* message;
    };
    // Drive e: holds 16 bytes, while the project's files add up to 8 + 25 + 12 + 12 = 57. Drive q:
    // is not among the fixture's drives.
    const Case cases[] = {
        {"e:\\out", "Not enough space on destination disk to perform operation!"},
        {"q:\\out",
         "Unable to extract to specified drive.\nPlease make sure there is a disk in\n the drive and the drive door "
         "is closed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        const int before = EngineCalls();
        prompter.Expect(Box(c.message, host::Icon::Stop), host::kIdOk);
        EXPECT_EQ(Extract(c.destination, {root.get()}, false), kOperationFailed);
        EXPECT_EQ(EngineCalls(), before);
    }
    EXPECT_FALSE(Exists("e:\\out"));
    EXPECT_EQ(status.created, 0);
}

TEST_F(ExtractTest, PromptOffersYesToAllOnlyForMoreThanOneFile)
{
    CurrentSettings().General.NameCase = host::LetterCase::Lower;  // the texts below are in lower case
    CurrentSettings().Archive.ExtractOverwrite = OverwriteMode::Prompt;
    WriteFile("d:\\out\\Readme.txt", "old");
    // Both files have to exist beforehand, so that the second extraction below meets two
    // conflicts.
    WriteFile("d:\\out\\main.c", "old");

    // The engine names the file by its full path.
    asker.Expect({.text = "Overwrite file:\tD:\\out\\Readme.txt?",
                  .caption = "Confirm File Overwrite",
                  .yesToAllEnabled = false,
                  .defaultYes = true,
                  .answer = kAnswerNo});
    // Answering No keeps the old file, and the operation still counts as done.
    EXPECT_EQ(Extract("d:\\out", {Node("Readme.txt")}, true), kOperationDone);
    EXPECT_EQ(drives.ReadFile("d:\\out\\Readme.txt"), "old");

    asker.Expect({.text = "Overwrite file:\tD:\\out\\Readme.txt?",
                  .caption = "Confirm File Overwrite",
                  .yesToAllEnabled = true,
                  .defaultYes = true,
                  .answer = kAnswerYesToAll});
    EXPECT_EQ(Extract("d:\\out", {Node("Readme.txt"), Node("src\\main.c")}, true), kOperationDone);
    // Yes to All covers the second file without a second question.
    EXPECT_EQ(drives.ReadFile("d:\\out\\Readme.txt"), "read me\n");
    EXPECT_EQ(drives.ReadFile("d:\\out\\main.c"), "int main() { return 0; }\n");
    // One question came from each extraction; main.c was replaced without a third.
    EXPECT_EQ(asker.AskedCount(), 2);
}

TEST_F(ExtractTest, CancelStopsAfterTheCurrentEntry)
{
    // The user presses Cancel while the second of three files is being extracted.
    status.onText = [](StatusDialog& dialog) {
        // The hook runs after every text update, even when the item text has not changed, so the
        // IsCancelled test keeps it from cancelling twice.
        if (dialog.ItemText() == "File 2 of 3" && !dialog.IsCancelled()) dialog.Cancel();
    };
    EXPECT_EQ(Extract("d:\\out", {Node("Readme.txt"), Node("src\\main.c"), Node("src\\util\\u.c")}, true),
              kOperationCancelled);
    EXPECT_TRUE(Exists("d:\\out\\Readme.txt"));
    // main.c is the entry in progress when Cancel arrives, so the test checks just the files on
    // either side of it.
    EXPECT_FALSE(Exists("d:\\out\\u.c"));
    EXPECT_EQ(status.alive, 0);
}

TEST_F(ExtractTest, GivenDialogCountsTheFirstHalfOfTheGauge)
{
    StatusLog own;
    // This dialog writes to its own log, so that status shows whether the extraction created
    // another one.
    RecordingStatusDialog dialog(own, nullptr, "Kelmar Status", "");
    ASSERT_EQ(Extract("d:\\out", {Node("src")}, false, &dialog), kOperationDone);
    ASSERT_FALSE(own.gauges.empty());
    // In a dialog passed in, extraction moves the gauge no further than 50 and leaves the rest of
    // the scale to the caller.
    for (int g : own.gauges) EXPECT_LE(g, 50);
    EXPECT_EQ(own.gauges.back(), 50);
    EXPECT_EQ(status.created, 0);  // no dialog of its own
}

TEST_F(ExtractTest, OwnDialogRunsTheGaugeToTheEnd)
{
    // With its own dialog the operation uses the whole scale, here for a mix of a file and a
    // directory.
    ASSERT_EQ(Extract("d:\\out", {Node("Readme.txt"), Node("src")}, false), kOperationDone);
    ASSERT_FALSE(status.gauges.empty());
    for (int g : status.gauges) EXPECT_LE(g, 100);
    EXPECT_EQ(status.gauges.back(), 100);
}

// An archive whose names would leave the destination opens and lists like any other; extracting
// it writes the safe entries and names the refused ones in one message, nothing more.
TEST_F(ExtractTest, UnsafeNamesAreListedAndOnlyThoseAreRefused)
{
    // The path is set directly instead of through Open, which would write the project's entries.
    archivePath = "c:\\zips\\unsafe.zip";
    WriteZip(archivePath, {{"good.txt", "good\n"},
                           {"../evil.txt", "evil\n"},
                           {"/abs/x.txt", "abs\n"},
                           {"dir/ok.txt", "ok\n"},
                           {"dir/../../up.txt", "up\n"}});
    root = BuildFromArchive(archivePath);
    ASSERT_EQ(root->complete, 1);
    EXPECT_NE(root->children.Find("good.txt"), nullptr);
    EXPECT_NE(root->children.Find("dir"), nullptr);
    // An absolute name extracts below the destination, as unzip and 7-Zip extract it, with a warning.
    prompter.Expect(Box("stripped absolute path spec from /abs/x.txt", host::Icon::Exclamation, host::Buttons::Ok,
                        "Kelmar Warning"),
                    host::kIdOk);
    prompter.Expect(Box("These entries were not extracted; the rest of the archive was:\n"
                        "../evil.txt (its path would leave the destination)\n"
                        "dir/../../up.txt (its path would leave the destination)",
                        host::Icon::Stop),
                    host::kIdOk);
    // Refused entries do not turn the result into a failure.
    ASSERT_EQ(Extract("d:\\out", {root.get()}, false), kOperationDone);
    EXPECT_EQ(drives.ReadFile("d:\\out\\unsafe\\good.txt"), "good\n");
    EXPECT_EQ(drives.ReadFile("d:\\out\\unsafe\\dir\\ok.txt"), "ok\n");
    EXPECT_EQ(drives.ReadFile("d:\\out\\unsafe\\abs\\x.txt"), "abs\n");
    EXPECT_FALSE(Exists("d:\\out\\evil.txt"));
    EXPECT_FALSE(Exists("d:\\evil.txt"));
    EXPECT_FALSE(Exists("d:\\out\\up.txt"));
}

}  // namespace
}  // namespace kelmar::testing
