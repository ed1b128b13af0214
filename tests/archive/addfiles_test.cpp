/*
 * Drives AddFiles from start to finish on files under c:\in and an archive at c:\zips\new.zip,
 * then checks the result code, the stored names, the questions asked and which sources are left on
 * disk. The fixture writes three small sources before a test, Request builds the call, and
 * StoredNames or EntryNames reads the archive back. Settings, scripted answers and hooks have to
 * be in place before AddFiles is called, because they take effect while it runs. The deletion
 * tests share one rule: a source may go only if this run stored it and it has not changed since.
 */
#include "archive/addchecks.h"
#include "archive/operations.h"
#include "archive/treebuild.h"
#include "appcore/testing/recordingappservices.h"
#include "tests/archive/opsfixture.h"
#include "vantzip/zip/dostime.h"

#include "appcore/settings.h"
#include "bridge/bridge.h"
#include "filemgr/displaycase.h"
#include "host/filestat.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace kelmar::testing {
namespace {

class AddFilesTest : public ArchiveOpsTest {
protected:
    void SetUp() override
    {
        // Each file holds its own name as text, so a.txt starts out 5 bytes long.
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(std::string("c:\\in\\") + name, name);
        // Only the directory is made. The archive does not exist yet, which lets a test prove that
        // a failed add created none.
        drives.MakeDirs("c:\\zips");
    }
    // Names are relative to c:\in, and the last part of that directory becomes the prefix of the
    // stored name: a.txt is stored as in\a.txt unless noPaths is set.
    AddFilesRequest Request(std::vector<std::string> names) const
    {
        AddFilesRequest r;
        r.archivePath = archive;
        r.sourceDirectory = "c:\\in";
        r.names = std::move(names);
        r.noDirEntries = true;
        return r;
    }
    // Rebuilds the tree from the archive on disk and walks it with an explicit stack: files are
    // collected by full path, other nodes are pushed to be visited later. The stack gives no
    // useful order, so the list is sorted before it is compared. Paths come out with backslashes,
    // unlike those of EntryNames.
    std::vector<std::string> StoredNames() const
    {
        std::vector<std::string> out;
        auto root = BuildFromArchive(archive);
        std::vector<ZIPNODE*> stack = {root.get()};
        while (!stack.empty()) {
            ZIPNODE* n = stack.back();
            stack.pop_back();
            n->children.ForEach([&](ZIPNODE* c) {
                if (c->kind == NodeKind::File)
                    out.push_back(FullPath(c));
                else
                    stack.push_back(c);
            });
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The entry names in archive order, as stored (case twins are two entries).
    std::vector<std::string> EntryNames() const
    {
        std::vector<std::string> out;
        // NextEntryInfo takes no index, so the count bounds the loop and each call moves on by one
        // entry. If a call fails early the list stays short, and the comparison in the test shows
        // it.
        const int64_t count = CountEntries(archive, false);
        for (int64_t i = 0; i < count; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (!NextEntryInfo(archive, info)) break;
            out.push_back(info.name);
        }
        // Sorting goes by character value, so in/A.txt comes before in/a.txt in the expected
        // lists.
        std::sort(out.begin(), out.end());
        return out;
    }

    const std::string archive = "c:\\zips\\new.zip";
    RecordingAppServices app;
    // Has to stay below app: it takes the address of app, and members are destroyed in reverse
    // order, so app is still alive when this one goes.
    ScopedAppServices installApp{&app};
};

TEST_F(AddFilesTest, AddsEachNameWithItsTexts)
{
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt"})), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt"}));
    // One dialog serves both names, and it is gone by the time AddFiles returns.
    EXPECT_EQ(status.created, 1);
    EXPECT_EQ(status.alive, 0);
    EXPECT_NE(std::find(status.operationTexts.begin(), status.operationTexts.end(), "Adding File b.txt"),
              status.operationTexts.end());
    EXPECT_NE(std::find(status.itemTexts.begin(), status.itemTexts.end(), "File 2 of 2"), status.itemTexts.end());
}

// The overwrite question of an add names the file as it is on disk and shows the sizes and dates
// of the stored entry and of the file that would replace it.
TEST_F(AddFilesTest, OverwriteQuestionShowsBothFiles)
{
    WriteFile("c:\\in\\Notes.TXT", "first");
    ASSERT_EQ(AddFiles(Request({"Notes.TXT"})), kOperationDone);
    // The sizes in the question come from these two texts: "first" is the stored 5 bytes, "a
    // longer text" the 13 bytes on disk.
    WriteFile("c:\\in\\Notes.TXT", "a longer text");
    vantzip::ZIPENTRYINFO stored;
    ASSERT_EQ(CountEntries(archive, false), 1);
    ASSERT_TRUE(NextEntryInfo(archive, stored));
    // The dates in the expected text are read from the entry and from the disk, so the test does
    // not depend on when it runs.
    const auto disk = host::GetFileStatus("c:\\in\\Notes.TXT");
    ASSERT_TRUE(disk);
    CurrentSettings().Archive.AddOverwrite = OverwriteMode::Prompt;
    asker.Expect({.text = "Overwrite file:\tNotes.TXT?",
                  .caption = "Confirm File Overwrite",
                  .yesToAllEnabled = false,
                  .defaultYes = false,
                  .answer = kAnswerNo},
                 "Existing file:\t5 bytes, " + stored.dateText + "\nReplace with:\t13 bytes, " +
                     vantzip::zip::formatDateText(static_cast<std::time_t>(disk->mtime)));
    std::vector<std::string> names{"Notes.TXT"};
    // The check is called directly, without an add around it. Answering No for the only name makes
    // it return false.
    EXPECT_FALSE(CheckExistingNames(archive, "c:\\in", names, true, false, ""));
    EXPECT_EQ(asker.AskedCount(), 1);
}

TEST_F(AddFilesTest, NoPathsStoresBareNames)
{
    AddFilesRequest r = Request({"a.txt"});
    r.noPaths = true;
    // Verification is on as well, so the entry also has to pass its check when stored under the
    // bare name.
    CurrentSettings().Archive.VerifyFiles = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(AddFilesTest, NothingToAddIsDone)
{
    // The counter may already have moved during setup, so the test compares it with its earlier
    // value and not with zero.
    const int before = EngineCalls();
    EXPECT_EQ(AddFiles(Request({})), kOperationDone);
    EXPECT_EQ(EngineCalls(), before);
    EXPECT_EQ(status.created, 0);
}

// Both failures have to come before any work on the archive. In the first, a.txt exists and is
// listed ahead of the missing file, yet it is not stored either: the names are checked as a group
// before the first one is added.
TEST_F(AddFilesTest, MissingSourceOrTreeSizeFailsBeforeTheEngine)
{
    const int before = EngineCalls();
    prompter.Expect(Box("Cannot find file 'c:\\in\\missing.txt'", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(Request({"a.txt", "missing.txt"})), kOperationFailed);

    // A tree size of -1 stands for a failed measurement and has to end the add, not be used as a
    // size.
    InstallAddDiskRoutines({.treeSize = [](const std::string&) { return int64_t{-1}; }});
    AddFilesRequest whole = Request({});
    whole.addWholeDirectory = true;
    prompter.Expect(Box("Error calculating total size", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(whole), kOperationFailed);
    // Replaces the stub with an empty set, so the failing size routine does not stay installed.
    InstallAddDiskRoutines({});

    EXPECT_EQ(EngineCalls(), before);
    EXPECT_EQ(status.created, 0);
    EXPECT_FALSE(Exists(archive));
}

// A failed check does not take the entry out again: all three names end up stored. The question
// about b.txt offers to go on because c.txt is still to come, while c.txt is last and gets a plain
// message. The result is a failure even though the user chose to continue.
TEST_F(AddFilesTest, FailedVerificationAsksToContinueExceptForTheLastName)
{
    CurrentSettings().Archive.VerifyFiles = true;
    // Returning true makes the check fail. Single names are verified one at a time, so a list of
    // one item in the form exactItem gives is what has to match; a.txt passes.
    FailTestsWhere([](const std::vector<std::string>& items) {
        return items.size() == 1 &&
               (items[0] == vantzip::exactItem("in\\b.txt") || items[0] == vantzip::exactItem("in\\c.txt"));
    });
    prompter.Expect(
        Box("Integrity of in\\b.txt compromised.\nContinue operation?", host::Icon::Stop, host::Buttons::YesNo),
        host::kIdYes);
    prompter.Expect(Box("Integrity of in\\c.txt compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt", "c.txt"})), kOperationFailed);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt"}));
    EXPECT_EQ(status.alive, 0);
}

// Answering No ends the run before b.txt is added, but a.txt stays in the archive although its
// check failed.
TEST_F(AddFilesTest, NoToContinueStopsBeforeTheNextName)
{
    CurrentSettings().Archive.VerifyFiles = true;
    FailTestsWhere([](const std::vector<std::string>& items) {
        return items == std::vector<std::string>{vantzip::exactItem("in\\a.txt")};
    });
    prompter.Expect(
        Box("Integrity of in\\a.txt compromised.\nContinue operation?", host::Icon::Stop, host::Buttons::YesNo),
        host::kIdNo);
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt"})), kOperationFailed);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt"}));
}

// With its only name excluded the add has nothing to store or verify, yet it counts as done. The
// dialog has been opened by then, so it must also be closed on this path.
TEST_F(AddFilesTest, ExcludedOnlyFileEndsDoneAndClosesTheDialog)
{
    CurrentSettings().Archive.VerifyFiles = true;
    CurrentSettings().Archive.AddExclude = "*.txt";
    EXPECT_EQ(AddFiles(Request({"a.txt"})), kOperationDone);
    EXPECT_EQ(status.created, 1);
    EXPECT_EQ(status.alive, 0);
    // Either outcome is accepted, no archive at all or one without files. The existence test comes
    // first so that StoredNames only reads an archive that is there.
    EXPECT_FALSE(Exists(archive) && !StoredNames().empty());
}

// Only one question is scripted for three files, so the answer given for a.txt has to carry over
// to b.txt and c.txt. The source directory is refreshed once for the whole run, not once per
// deleted file.
TEST_F(AddFilesTest, YesToAllOnTheFirstDeleteQuestionDeletesEverySource)
{
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    AddFilesRequest r = Request({"a.txt", "b.txt", "c.txt"});
    r.deleteSources = true;
    asker.Expect({.text = "Delete file:\tc:\\in\\a.txt?",
                  .caption = "Confirm File Delete",
                  .yesToAllEnabled = true,
                  .defaultYes = false,
                  .answer = kAnswerYesToAll});
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(asker.AskedCount(), 1);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_FALSE(Exists(std::string("c:\\in\\") + name)) << name;
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt"}));
    EXPECT_EQ(app.refreshed, (std::vector<std::string>{"c:\\in"}));
}

TEST_F(AddFilesTest, DeleteQuestionAnswers)
{
    struct Case {
        const char* label;
        int firstAnswer;
        // Whether each file should still be on disk afterwards. After No, a.txt stays but b.txt is
        // asked about separately and deleted; after Cancel both stay.
        bool aKept, bKept;
    };
    const Case cases[] = {
        {"No keeps that file and asks again", kAnswerNo, true, false},
        {"Cancel keeps the rest", kAnswerCancel, true, true},
    };
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The sources are written anew for each case, because the case before may have deleted
        // b.txt.
        WriteFile("c:\\in\\a.txt", "a");
        WriteFile("c:\\in\\b.txt", "b");
        AddFilesRequest r = Request({"a.txt", "b.txt"});
        r.deleteSources = true;
        asker.Expect({.text = "Delete file:\tc:\\in\\a.txt?",
                      .caption = "Confirm File Delete",
                      .yesToAllEnabled = true,
                      .defaultYes = false,
                      .answer = c.firstAnswer});
        // Cancel ends the questions, so a second one is scripted for No only.
        if (c.firstAnswer == kAnswerNo)
            asker.Expect({.text = "Delete file:\tc:\\in\\b.txt?",
                          .caption = "Confirm File Delete",
                          .yesToAllEnabled = true,
                          .defaultYes = false,
                          .answer = kAnswerYes});
        // Declining a deletion does not change the result, since the files were added
        // successfully.
        EXPECT_EQ(AddFiles(r), kOperationDone);
        EXPECT_EQ(Exists("c:\\in\\a.txt"), c.aKept);
        EXPECT_EQ(Exists("c:\\in\\b.txt"), c.bKept);
    }
}

TEST_F(AddFilesTest, NeverAskDeletesWithoutQuestionsButKeepsExcludedSources)
{
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    // The exclusion applies even to a name listed in the request, so b.txt is skipped although it
    // was asked for.
    CurrentSettings().Archive.AddExclude = "b.*";
    AddFilesRequest r = Request({"a.txt", "b.txt"});
    r.deleteSources = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_FALSE(Exists("c:\\in\\a.txt"));
    EXPECT_TRUE(Exists("c:\\in\\b.txt"));  // not in the archive, so not deleted
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt"}));
}

TEST_F(AddFilesTest, OnlySourcesTheEngineStoredAreOfferedAndDeleted)
{
    // The archive holds in\\a.txt and its case twin in\\A.txt; an add "if newer" then stores only
    // the sources whose disk date is later than their entry's.
    struct Case {
        const char* label;
        // Sources given a date in the future before the second add; the others are dated back to
        // 2000.
        std::vector<std::string> newerOnDisk;
        std::vector<std::string> deleted;
    };
    const Case cases[] = {
        {"neither newer: nothing is stored, nothing deleted", {}, {}},
        {"only the lower-case twin is newer", {"a.txt"}, {"a.txt"}},
        {"only the upper-case twin is newer", {"A.txt"}, {"A.txt"}},
        {"both newer", {"a.txt", "A.txt"}, {"a.txt", "A.txt"}},
    };
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts without an archive, so that entries and dates from the previous one
        // cannot decide what counts as newer.
        std::filesystem::remove(Host(archive));
        WriteFile("c:\\in\\a.txt", "lower");
        WriteFile("c:\\in\\A.txt", "UPPER");
        // The first add only fills the archive, and Always lets it do so without a question.
        CurrentSettings().Archive.AddOverwrite = OverwriteMode::Always;
        ASSERT_EQ(AddFiles(Request({"a.txt", "A.txt"})), kOperationDone);
        // The rest of the case is meaningless unless both twins are stored as separate entries, so
        // the test stops here if they are not.
        ASSERT_EQ(EntryNames(), (std::vector<std::string>{"in/A.txt", "in/a.txt"}));
        for (const char* name : {"a.txt", "A.txt"}) {
            const bool newer = std::count(c.newerOnDisk.begin(), c.newerOnDisk.end(), name) != 0;
            // The dates lie far from the moment of the first add, so the coarse two-second steps
            // of zip times cannot blur which side is later.
            const int64_t date = newer ? std::time(nullptr) + 3600 : 946684800;  // an hour ahead, or 2000
            ASSERT_TRUE(host::SetFileModTime(std::string("c:\\in\\") + name, date));
        }

        CurrentSettings().Archive.AddOverwrite = OverwriteMode::IfNewer;
        AddFilesRequest r = Request({"a.txt", "A.txt"});
        r.deleteSources = true;
        // Questions are scripted only for files the second add should store. With neither twin
        // newer, none is expected although both names are in the request.
        for (const std::string& name : c.deleted)
            asker.Expect({.text = "Delete file:\t" + DisplayCase("c:\\in\\" + name) + "?",
                          .caption = "Confirm File Delete",
                          .yesToAllEnabled = true,
                          .defaultYes = false,
                          .answer = kAnswerYes});
        EXPECT_EQ(AddFiles(r), kOperationDone);
        for (const char* name : {"a.txt", "A.txt"}) {
            const bool deleted = std::count(c.deleted.begin(), c.deleted.end(), name) != 0;
            EXPECT_EQ(Exists(std::string("c:\\in\\") + name), !deleted) << name;
        }
        // Storing a newer twin replaces its own entry: the archive still has exactly two, and
        // neither twin has taken the place of the other.
        EXPECT_EQ(EntryNames(), (std::vector<std::string>{"in/A.txt", "in/a.txt"}));
    }
}

TEST_F(AddFilesTest, SourceChangedAfterTheEngineStoredItIsKept)
{
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    CurrentSettings().Archive.VerifyFiles = true;
    // The verification runs between the add and the deletion: the file grows there.
    status.onText = [this](StatusDialog& dialog) {
        // The text appears once a.txt is in the archive and before its source is deleted. The file
        // grows from 5 to 16 bytes, so the change shows in its size even if the modification time
        // looks the same.
        if (dialog.OperationText() == "Verifying File in\\a.txt") WriteFile("c:\\in\\a.txt", "a, written again");
    };
    AddFilesRequest r = Request({"a.txt", "b.txt"});
    r.deleteSources = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_TRUE(Exists("c:\\in\\a.txt"));
    // The deletion did run: b.txt was not touched in between and is gone.
    EXPECT_FALSE(Exists("c:\\in\\b.txt"));
}

TEST_F(AddFilesTest, WholeDirectoryDeletesOnlyWhatWasStored)
{
    WriteFile("c:\\in\\sub\\d.txt", "d");
    // Excluded, so it must survive, and the directory keep has to survive with it.
    WriteFile("c:\\in\\keep\\e.bak", "e");
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    CurrentSettings().Archive.AddExclude = "*.bak";
    AddFilesRequest r = Request({});
    r.addWholeDirectory = true;
    r.deleteSources = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt", "in\\sub\\d.txt"}));
    EXPECT_FALSE(Exists("c:\\in\\a.txt"));
    EXPECT_FALSE(Exists("c:\\in\\sub"));  // emptied, so removed
    EXPECT_TRUE(Exists("c:\\in\\keep\\e.bak"));
}

// Read as a pattern, x*.txt would also match xa.txt. The name has to be taken literally twice,
// when adding and when deleting, or xa.txt would be stored or lost.
TEST_F(AddFilesTest, NameWithWildcardsAddsOnlyItself)
{
    WriteFile("c:\\in\\x*.txt", "star");
    WriteFile("c:\\in\\xa.txt", "xa");
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    AddFilesRequest r = Request({"x*.txt"});
    r.deleteSources = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"in\\x*.txt"});
    EXPECT_FALSE(Exists("c:\\in\\x*.txt"));
    EXPECT_TRUE(Exists("c:\\in\\xa.txt"));
}

TEST_F(AddFilesTest, WholeDirectoryIsAddedRecursivelyAndItsDeletionAsked)
{
    WriteFile("c:\\in\\sub\\d.txt", "d");
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    AddFilesRequest r = Request({});
    r.addWholeDirectory = true;
    r.deleteSources = true;
    // A whole directory is confirmed with a single box for the tree, not with one question per
    // file as for listed names.
    prompter.Expect(Box("Delete directory c:\\in\\*.*", host::Icon::Question, host::Buttons::YesNoCancel),
                    host::kIdYes);
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt", "in\\sub\\d.txt"}));
    EXPECT_FALSE(Exists("c:\\in\\a.txt"));
    EXPECT_FALSE(Exists("c:\\in\\sub\\d.txt"));
    EXPECT_NE(std::find(status.operationTexts.begin(), status.operationTexts.end(), "Adding Directory c:\\in"),
              status.operationTexts.end());
}

TEST_F(AddFilesTest, WholeDirectoryWithWildcardsInItsNameAddsOnlyItsOwnTree)
{
    // As a pattern, c:\d* would cover c:\docs too, so other.txt shows whether the add or the
    // deletion reached beyond the directory meant.
    WriteFile("c:\\d*\\own.txt", "own");
    WriteFile("c:\\docs\\other.txt", "other");
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    AddFilesRequest r = Request({});
    r.sourceDirectory = "c:\\d*";
    r.addWholeDirectory = true;
    r.deleteSources = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"d*/own.txt"});
    EXPECT_FALSE(Exists("c:\\d*\\own.txt"));
    EXPECT_TRUE(Exists("c:\\docs\\other.txt"));
}

// A directory is verified by one test over in\*.*, not file by file, so two adds give exactly two
// tests. The first passes and the second is made to fail, which ends in a plain message without an
// offer to continue.
TEST_F(AddFilesTest, WholeDirectoryIsVerifiedWhenAsked)
{
    WriteFile("c:\\in\\sub\\d.txt", "d");
    CurrentSettings().Archive.VerifyFiles = true;
    AddFilesRequest r = Request({});
    r.addWholeDirectory = true;
    int tests = 0;
    FailTestsWhere([&](const std::vector<std::string>& items) {
        ++tests;
        EXPECT_EQ(items, (std::vector<std::string>{"in\\*.*"}));
        return tests > 1;  // the second run of the add fails its test
    });
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_NE(std::find(status.operationTexts.begin(), status.operationTexts.end(), "Verifying Directory in"),
              status.operationTexts.end());
    prompter.Expect(Box("Integrity of in\\*.* compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(r), kOperationFailed);
    EXPECT_EQ(tests, 2);
}

TEST_F(AddFilesTest, GivenDialogCountsTheSecondHalfOfTheGauge)
{
    // A log of its own keeps this dialog apart from the fixture's records, so a zero in
    // status.created proves that AddFiles opened no second dialog. It is declared first because
    // the dialog refers to it.
    StatusLog own;
    RecordingStatusDialog dialog(own, nullptr, "Kelmar Status", "");
    AddFilesRequest r = Request({"a.txt", "b.txt"});
    r.statusDialog = &dialog;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    // Checked with ASSERT because front() on an empty vector is undefined.
    ASSERT_FALSE(own.gauges.empty());
    // With a dialog passed in, the gauge starts at 50 and the add fills only the range from 50 to
    // 100.
    EXPECT_EQ(own.gauges.front(), 50);
    for (int g : own.gauges) {
        EXPECT_GE(g, 50);
        EXPECT_LE(g, 100);
    }
    EXPECT_EQ(status.created, 0);
}

TEST_F(AddFilesTest, CancelEndsWithTwo)
{
    status.onText = [](StatusDialog& dialog) {
        // Cancels as the second file comes up. The IsCancelled check keeps the hook from
        // cancelling again if it is called later with the same item text.
        if (dialog.ItemText() == "File 2 of 3" && !dialog.IsCancelled()) dialog.Cancel();
    };
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt", "c.txt"})), kOperationCancelled);
    // Only a.txt and c.txt are checked: the first was finished before the cancel and the last was
    // never reached. Whether b.txt made it into the archive is left open.
    std::vector<std::string> stored = StoredNames();
    EXPECT_NE(std::find(stored.begin(), stored.end(), "in\\a.txt"), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), "in\\c.txt"), stored.end());
}

}  // namespace
}  // namespace kelmar::testing
