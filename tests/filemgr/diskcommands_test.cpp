/*
 * Runs the file manager's delete and create commands against a real FMDOC whose drives C and D are
 * temporary. Recording rows stand in for the file list and the directory tree, and scripted askers
 * and prompters supply the answers; none of the scripted objects is handed to a command, so each
 * is created before the call and kept in scope during it. After a command the tests compare what
 * is left on disk with the rows removed, the hints sent to the view and the directory that is now
 * current. The entries passed in belong to the document, so they have to be read from it first.
 */
#include "filemgr/diskcommands.h"
#include "filemgr/fmdoc.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"
#include "filemgr/openarchives.h"

#include "fakeappservices.h"

#include "bridge/testing/scriptedoverwriteasker.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "appcore/settings.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelmar {
namespace {

using host::testing::ExpectedQuestion;
using host::testing::ScriptedPrompter;

using host::testing::Box;

// Fixes the icon and the buttons, so a test has only the text to state. Boxes with a single OK
// button are built with Box directly.
ExpectedQuestion YesNo(std::string text)
{
    return Box(std::move(text), host::Icon::Question, host::Buttons::YesNo);
}

// Stands in for the file list. It keeps no rows, so the recorded indexes are exactly those the
// command worked out, including the shift caused by rows it removed before.
class RecordingRows : public FileRows {
public:
    WindowHandle Window() const override { return nullptr; }
    void SetRedraw(bool on) override { redraw.push_back(on); }
    void DeselectAll() override { ++deselected; }
    // Reports success for whatever row it gets, so a wrong index shows up only when a test
    // compares the recorded list.
    bool RemoveRow(int row) override
    {
        removed.push_back(row);
        return true;
    }
    std::vector<bool> redraw;
    std::vector<int> removed;
    int deselected = 0;
};

// Registers itself as the one source of open archives for as long as it lives. The destructor sets
// null instead of restoring an earlier object, so two of these must not overlap.
class FakeOpenArchives : public OpenArchives {
public:
    FakeOpenArchives() { SetOpenArchives(this); }
    ~FakeOpenArchives() override { SetOpenArchives(nullptr); }
    std::vector<std::string> OpenArchivePaths() const override { return paths; }
    // Also drops the path from the open list, so a later query no longer reports the archive. The
    // comparison is exact: closing backup.zip leaves BACKUP.ZIP open.
    void CloseArchive(const std::string& path) override
    {
        closed.push_back(path);
        paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    }
    std::vector<std::string> paths;
    std::vector<std::string> closed;
};

// Keeps the hints in order of arrival. Tests compare the whole list, so one update too many fails
// as surely as a missing one.
class RecordingView : public host::View {
public:
    void OnUpdate(host::View*, int hint, void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// Gives each test fresh drives, services, settings and document. A setting changed in a test body
// therefore needs no undoing there.
class DiskCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Most tests expect files to be really deleted and the questions to say so; the Trash test
        // switches this back on for itself.
        CurrentSettings().FileManager.MoveToTrash = false;
        for (const char* name : {"c:\\dos\\a.txt", "c:\\dos\\b.txt", "c:\\dos\\c.txt"})
            ASSERT_TRUE(m_drives.WriteFile(name, "x"));
        // Places an archive two levels below c:\data, so tests can check that the search for open
        // archives goes deeper than the direct children.
        ASSERT_TRUE(m_drives.WriteFile("c:\\data\\sub\\inner\\backup.zip", "PK"));
        ASSERT_TRUE(m_drives.WriteFile("c:\\data\\sub\\keep.txt", "k"));
        // The files are written before the document is built. A test that adds directories to the
        // root later has to select the drive again to see them in the tree.
        m_document.OnNewDocument();
        // Attached after the document is built, so nothing announced while building it ends up in
        // the recorded hints.
        m_document.AddView(&m_view);
    }
    // The view is declared after the document and so is destroyed before it; without this the
    // document would be left with a pointer to a dead view.
    void TearDown() override { m_document.RemoveView(&m_view); }

    // Makes c:\dos current with its files read; returns them in name order.
    std::vector<FMENTRY*> OpenDos()
    {
        FMENTRY* dos = m_document.Root()->FindSubdirectory("dos");
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_NE(dos, nullptr);
        m_document.SetCurrent(dos);
        EXPECT_TRUE(dos->ReadChildren(kReadFiles, false));
        return dos->Files();
    }
    bool Exists(const char* dosPath) { return host::PathExists(dosPath); }

    // Describes one delete question as the asker should receive it: a tab between label and name,
    // and Yes not being the default. For a.txt the text is "Delete file:", a tab, then "a.txt?".
    // The answer is what the script gives back.
    static ScriptedOverwriteAsker::Expected DeleteQuestion(const char* name, bool yesToAll, int answer)
    {
        ScriptedOverwriteAsker::Expected expected;
        expected.text = std::string("Delete file:\t") + name + "?";
        expected.caption = "Confirm File Delete";
        expected.yesToAllEnabled = yesToAll;
        expected.defaultYes = false;
        expected.answer = answer;
        return expected;
    }

    // Declared first and therefore destroyed last, so the directories behind the drives outlive
    // the document that reads them.
    host::testing::TempDrives m_drives{"C;D"};
    testing::FakeAppServices m_services;
    kelmar::testing::ScopedSettings m_settings;
    FMDOC m_document;
    RecordingView m_view;
};

TEST_F(DiskCommandsTest, YesToAllOnTheFirstQuestionDeletesEveryFile)
{
    std::vector<FMENTRY*> files = OpenDos();
    ASSERT_EQ(files.size(), 3u);
    ScriptedOverwriteAsker asker;
    // Only one question is scripted for three files: the answer has to carry over to b.txt and
    // c.txt.
    asker.Expect(DeleteQuestion("a.txt", true, kAnswerYesToAll));
    RecordingRows rows;
    const std::vector<int> indexes = {0, 1, 2};
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, files));
    EXPECT_FALSE(Exists("c:\\dos\\a.txt"));
    EXPECT_FALSE(Exists("c:\\dos\\b.txt"));
    EXPECT_FALSE(Exists("c:\\dos\\c.txt"));
    // Each removal moves the later rows up by one. Row 1 is at 0 once a.txt is gone, and row 2 is
    // at 0 once both files before it are gone.
    EXPECT_EQ(rows.removed, (std::vector<int>{0, 0, 0}));
    // Redrawing is switched off and on once around the whole batch, not once per file.
    EXPECT_EQ(rows.redraw, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_document.Current()->CountFiles(), 0);
    // Holds only if OpenDos sends no hint itself, since the list is not cleared after it.
    EXPECT_EQ(m_view.hints, std::vector<int>{hintFiles});
}

TEST_F(DiskCommandsTest, CancelKeepsThisAndEveryLaterFile)
{
    std::vector<FMENTRY*> files = OpenDos();
    ScriptedOverwriteAsker asker;
    asker.Expect(DeleteQuestion("a.txt", true, kAnswerYes));
    asker.Expect(DeleteQuestion("b.txt", true, kAnswerCancel));
    RecordingRows rows;
    const std::vector<int> indexes = {0, 1, 2};
    // The result is true although the user cancelled, so it does not mean that every file was
    // deleted.
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, files));
    EXPECT_FALSE(Exists("c:\\dos\\a.txt"));
    EXPECT_TRUE(Exists("c:\\dos\\b.txt"));
    EXPECT_TRUE(Exists("c:\\dos\\c.txt"));
    EXPECT_EQ(rows.removed, std::vector<int>{0});
    // The third file is never asked about; Cancel ends the loop, unlike No, which keeps a single
    // file.
    EXPECT_EQ(asker.AskedCount(), 2);
}

TEST_F(DiskCommandsTest, NoKeepsOneFileAndASingleFileIsNotOfferedYesToAll)
{
    std::vector<FMENTRY*> files = OpenDos();
    ScriptedOverwriteAsker asker;
    asker.Expect(DeleteQuestion("b.txt", false, kAnswerNo));
    RecordingRows rows;
    const std::vector<int> indexes = {1};
    // The index list and the entry list run in parallel: row 1 of the list belongs to the one
    // entry passed.
    const std::vector<FMENTRY*> one = {files[1]};
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, one));
    EXPECT_TRUE(Exists("c:\\dos\\b.txt"));
    EXPECT_TRUE(rows.removed.empty());
}

TEST_F(DiskCommandsTest, AReadOnlyFileIsAskedAboutEvenWithoutConfirmations)
{
    // This setting silences the ordinary confirmation only; the read-only question goes through
    // the prompter, not the overwrite asker.
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    ::chmod(host::DosToHost("c:\\dos\\b.txt")->c_str(), 0444);
    // Read after the mode was changed, so the entries are made from a file that is already
    // read-only.
    std::vector<FMENTRY*> files = OpenDos();
    ScriptedPrompter prompter;
    prompter.Expect(YesNo("File c:\\dos\\b.txt is readonly.\nDelete anyway?"), host::kIdNo);
    RecordingRows rows;
    const std::vector<int> indexes = {0, 1, 2};
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, files));
    EXPECT_FALSE(Exists("c:\\dos\\a.txt"));
    EXPECT_TRUE(Exists("c:\\dos\\b.txt"));
    EXPECT_FALSE(Exists("c:\\dos\\c.txt"));
    // The kept b.txt still takes up a row. Deleting a.txt moves it to row 0 and c.txt from row 2
    // to row 1, which is where c.txt is removed.
    EXPECT_EQ(rows.removed, (std::vector<int>{0, 1}));
}

TEST_F(DiskCommandsTest, DeletingAnOpenArchiveClosesItsWindow)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    FakeOpenArchives archives;
    // The open archive is the file itself; an archive open under its case twin's name is another
    // file and is neither asked about nor closed.
    archives.paths = {"c:\\data\\sub\\inner\\BACKUP.ZIP", "c:\\data\\sub\\inner\\backup.zip"};
    FMENTRY* inner = m_document.Root()->FindSubdirectory("data");
    // Each level is read before the next one is looked up in it; only the last one needs its
    // files.
    ASSERT_TRUE(inner->ReadChildren(kReadDirectories, false));
    inner = inner->FindSubdirectory("sub");
    ASSERT_TRUE(inner->ReadChildren(kReadDirectories, false));
    inner = inner->FindSubdirectory("inner");
    ASSERT_TRUE(inner->ReadChildren(kReadFiles, false));
    m_document.SetCurrent(inner);
    std::vector<FMENTRY*> files = inner->Files();
    ASSERT_EQ(files.size(), 1u);

    const std::string question = NumberedMessage(kMsgOpenArchiveDelete, "c:\\data\\sub\\inner\\backup.zip");
    RecordingRows rows;
    const std::vector<int> indexes = {0};
    {
        // The inner scope ends this script before the second prompter is created.
        ScriptedPrompter prompter;
        prompter.Expect(YesNo(question), host::kIdNo);
        // Answering No still gives true, as with the ordinary question, but the file stays and its
        // archive window is left open.
        EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, files));
        EXPECT_TRUE(Exists("c:\\data\\sub\\inner\\backup.zip"));
        EXPECT_TRUE(archives.closed.empty());
    }
    ScriptedPrompter prompter;
    prompter.Expect(YesNo(question), host::kIdYes);
    // The same entries can be used again because the refused deletion left the file in the list.
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, files));
    EXPECT_FALSE(Exists("c:\\data\\sub\\inner\\backup.zip"));
    EXPECT_EQ(archives.closed, std::vector<std::string>{"c:\\data\\sub\\inner\\backup.zip"});
    // A deleted archive is also taken off the list of recent files, under the same path.
    EXPECT_EQ(m_services.removedFromRecent, std::vector<std::string>{"c:\\data\\sub\\inner\\backup.zip"});
}

TEST_F(DiskCommandsTest, AFileDeletedBehindTheProgramsBackLeavesTheList)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    std::vector<FMENTRY*> files = OpenDos();
    // Happens after the list was read, so the document still holds an entry for a file that no
    // longer exists.
    ASSERT_EQ(::unlink(host::DosToHost("c:\\dos\\a.txt")->c_str()), 0);
    // With no box scripted, the missing file has to be treated as already deleted and not reported
    // as an error.
    ScriptedPrompter prompter;
    RecordingRows rows;
    const std::vector<int> indexes = {0};
    const std::vector<FMENTRY*> first = {files[0]};
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, first));
    EXPECT_EQ(rows.removed, std::vector<int>{0});
}

// Stands in for the directory tree, but knows two rows at most: the one being deleted and, if a
// test sets it, the one above. Place has to run before DeleteDirectory, or no entry is found in
// any row.
class RecordingDirectoryRows : public DirectoryRows {
public:
    // Returns the row that is selected afterwards, so removing row 1 gives 0. Nothing is
    // renumbered, and Place's mapping stays as it was.
    int RemoveRowSelectAbove(int row) override
    {
        removed.push_back(row);
        return row - 1;
    }
    void SetRowHasSubfolders(int row, bool has) override { subfolderMarks.push_back({row, has}); }
    FMENTRY* EntryOfRow(int row) const override
    {
        // Checked first, so it wins if both rows are equal. With the defaults, row -1 gives null.
        if (row == aboveRow) return aboveEntry;
        return row == deletedRow ? deletedEntry : nullptr;
    }
    int RowOfEntry(const FMENTRY* entry) const override { return entry == deletedEntry ? deletedRow : -1; }
    // Sets the answer for both lookups at once. The row may differ from the one passed to
    // DeleteDirectory, which is how a rebuilt tree is imitated.
    void Place(int row, FMENTRY* entry)
    {
        deletedRow = row;
        deletedEntry = entry;
    }
    void RunDirectorySelection() override { ++selections; }

    int aboveRow = -1;
    FMENTRY* aboveEntry = nullptr;
    int deletedRow = -1;
    // Only compared and returned, never dereferenced here, so it may outlast the entry that the
    // command deletes.
    FMENTRY* deletedEntry = nullptr;
    std::vector<int> removed;
    std::vector<std::pair<int, bool>> subfolderMarks;
    int selections = 0;
};

TEST_F(DiskCommandsTest, ALinkIsDeletedAsALinkAndItsTargetIsNeverTouched)
{
    ASSERT_TRUE(m_drives.WriteFile("d:\\ro.txt", "target"));
    ASSERT_TRUE(m_drives.WriteFile("d:\\tree\\inner.txt", "inner"));
    const std::string target = *host::DosToHost("d:\\ro.txt");
    // Makes the target read-only, so a check that followed the link would ask a question that is
    // not scripted.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const std::string link = *host::DosToHost("c:\\dos\\b.txt");
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::symlink(host::DosToHost("d:\\tree")->c_str(), host::DosToHost("c:\\dirlink")->c_str()), 0);
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    // The tree was built before c:\dirlink existed, so the drive is selected again to bring the
    // link in.
    ASSERT_TRUE(m_document.SelectDrive('C', true));
    std::vector<FMENTRY*> files = OpenDos();
    ScriptedPrompter prompter;  // no read-only question: the link itself is deleted
    RecordingRows rows;
    FakeOpenArchives archives;
    // By its text this path lies below the link that is about to go. Removing a link removes
    // nothing behind it, so the archive must be neither asked about nor closed.
    archives.paths = {"c:\\dirlink\\a.zip"};
    const std::vector<int> indexes = {1};
    const std::vector<FMENTRY*> linkEntry = {files[1]};
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, linkEntry));
    struct stat info {};
    // lstat looks at the link itself, so failure means the link is gone; stat would also fail for
    // a link whose target is missing.
    EXPECT_NE(::lstat(link.c_str(), &info), 0);
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The unchanged mode shows that nothing made the target writable through the link.
    EXPECT_EQ(info.st_mode & 0777, 0444u);

    FMENTRY* dirlink = m_document.Root()->FindSubdirectory("dirlink");
    ASSERT_NE(dirlink, nullptr);
    RecordingDirectoryRows directoryRows;
    directoryRows.Place(2, dirlink);
    EXPECT_TRUE(DeleteDirectory(m_document, directoryRows, 2, dirlink));
    EXPECT_NE(::lstat(host::DosToHost("c:\\dirlink")->c_str(), &info), 0);
    EXPECT_EQ(m_drives.ReadFile("d:\\tree\\inner.txt"), "inner");
    EXPECT_TRUE(archives.closed.empty());
}

// Needs a host file system that tells upper from lower case, since it puts a.zip beside A.zip and
// Data beside data.
TEST_F(DiskCommandsTest, OpenArchivesAreMatchedAsFilesNotAsNamesWithoutCase)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\a.zip", "PK"));
    ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\A.zip", "PK"));
    ASSERT_TRUE(m_drives.WriteFile("c:\\Data\\twin.zip", "PK"));
    // Makes d:\dos\a.zip and c:\dos\a.zip two paths to one file.
    ASSERT_EQ(::symlink(host::DosToHost("c:\\dos")->c_str(), host::DosToHost("d:\\dos")->c_str()), 0);
    ASSERT_TRUE(m_document.SelectDrive('C', true));
    FakeOpenArchives archives;
    // A twin in case is another file; the same file under another path is this one.
    archives.paths = {"c:\\dos\\A.zip", "d:\\dos\\a.zip", "c:\\Data\\twin.zip"};
    std::vector<FMENTRY*> files = OpenDos();
    // Looked up by exact name, so the test does not depend on how the twins are ordered in the
    // list.
    const auto lower = std::find_if(files.begin(), files.end(), [](const FMENTRY* f) { return f->name == "a.zip"; });
    ASSERT_NE(lower, files.end());
    {
        ScriptedPrompter prompter;
        // The question names the path under which the archive is open, not the one under which the
        // file is being deleted. CloseArchive later gets that same path.
        prompter.Expect(YesNo(NumberedMessage(kMsgOpenArchiveDelete, "d:\\dos\\a.zip")), host::kIdYes);
        RecordingRows rows;
        const std::vector<int> indexes = {static_cast<int>(lower - files.begin())};
        const std::vector<FMENTRY*> entries = {*lower};
        EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, entries));
    }
    EXPECT_FALSE(Exists("c:\\dos\\a.zip"));
    EXPECT_TRUE(Exists("c:\\dos\\A.zip"));
    EXPECT_EQ(archives.closed, std::vector<std::string>{"d:\\dos\\a.zip"});

    FMENTRY* data = m_document.Root()->FindSubdirectory("data");
    RecordingDirectoryRows rows;
    rows.Place(1, data);
    ScriptedPrompter prompter;  // nothing of c:\Data is below c:\data
    EXPECT_TRUE(DeleteDirectory(m_document, rows, 1, data));
    EXPECT_FALSE(Exists("c:\\data"));
    EXPECT_TRUE(Exists("c:\\Data\\twin.zip"));
    // Unchanged since the first half: twin.zip is still open and was not closed.
    EXPECT_EQ(archives.closed, std::vector<std::string>{"d:\\dos\\a.zip"});
}

TEST_F(DiskCommandsTest, AnOpenArchiveTwoLevelsDownIsAskedAboutBeforeAnythingIsDeleted)
{
    FakeOpenArchives archives;
    // c:\\DATA is not c:\\data: an archive below it is not asked about.
    archives.paths = {"c:\\other.zip", "c:\\DATA\\sub\\inner\\backup.zip", "c:\\data\\sub\\inner\\backup.zip"};
    FMENTRY* data = m_document.Root()->FindSubdirectory("data");
    RecordingDirectoryRows rows;
    // Row 0 has to lead to the root, because the row above the deleted one gets its subfolder mark
    // updated.
    rows.aboveRow = 0;
    rows.aboveEntry = m_document.Root();
    {
        ScriptedPrompter prompter;
        // The general question comes first and the one about the archive second. Both are answered
        // before the disk is touched, so a No to the second leaves everything in place.
        prompter.Expect(YesNo("Delete all files in \"c:\\data\"?"), host::kIdYes);
        prompter.Expect(YesNo(NumberedMessage(kMsgOpenArchiveDelete, "c:\\data\\sub\\inner\\backup.zip")), host::kIdNo);
        rows.Place(1, data);
        // Here a refusal gives false, while DeleteFiles gives true in the same situation.
        EXPECT_FALSE(DeleteDirectory(m_document, rows, 1, data));
        EXPECT_TRUE(Exists("c:\\data\\sub\\inner\\backup.zip"));
        EXPECT_TRUE(Exists("c:\\data\\sub\\keep.txt"));
        EXPECT_TRUE(rows.removed.empty());
    }
    ScriptedPrompter prompter;
    prompter.Expect(YesNo("Delete all files in \"c:\\data\"?"), host::kIdYes);
    prompter.Expect(YesNo(NumberedMessage(kMsgOpenArchiveDelete, "c:\\data\\sub\\inner\\backup.zip")), host::kIdYes);
    rows.Place(1, data);
    EXPECT_TRUE(DeleteDirectory(m_document, rows, 1, data));
    EXPECT_FALSE(Exists("c:\\data"));
    EXPECT_EQ(archives.closed, std::vector<std::string>{"c:\\data\\sub\\inner\\backup.zip"});
    EXPECT_EQ(m_document.Root()->FindSubdirectory("data"), nullptr);
    EXPECT_EQ(rows.removed, std::vector<int>{1});
    // Removing row 1 selects row 0, the root. It still contains dos, so it is marked as having
    // subfolders.
    EXPECT_EQ(rows.subfolderMarks, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_EQ(rows.selections, 1);
}

TEST_F(DiskCommandsTest, DeletingTheCurrentDirectoryOrOneAboveItMovesCurrentToTheParent)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    FMENTRY* data = m_document.Root()->FindSubdirectory("data");
    ASSERT_TRUE(data->ReadChildren(kReadDirectories, false));
    // Current lies inside the branch to be deleted, so it has to be moved before its entry
    // disappears. It goes to the parent of the deleted directory, not to the parent of sub.
    m_document.SetCurrent(data->FindSubdirectory("sub"));
    RecordingDirectoryRows rows;
    ScriptedPrompter prompter;
    rows.Place(1, data);
    EXPECT_TRUE(DeleteDirectory(m_document, rows, 1, data));
    EXPECT_EQ(m_document.Current(), m_document.Root());
}

TEST_F(DiskCommandsTest, ARemovalThatStopsHalfwayShowsWhatIsLeft)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    ASSERT_TRUE(m_drives.WriteFile("c:\\data\\a.txt", "a"));
    ASSERT_EQ(::chmod(host::DosToHost("c:\\data\\sub\\keep.txt")->c_str(), 0444), 0);
    FMENTRY* data = m_document.Root()->FindSubdirectory("data");
    // Both levels are read in full beforehand, so there are entries in memory that turn stale when
    // files vanish halfway.
    ASSERT_TRUE(data->ReadChildren(kReadAll, false));
    FMENTRY* sub = data->FindSubdirectory("sub");
    ASSERT_TRUE(sub->ReadChildren(kReadAll, false));
    m_document.SetCurrent(sub->FindSubdirectory("inner"));
    m_view.hints.clear();
    RecordingDirectoryRows rows;
    ScriptedPrompter prompter;
    // Refusing the one read-only file stops the removal, and the failure is then reported in a
    // second box.
    prompter.Expect(YesNo("File c:\\data\\sub\\keep.txt is readonly.\nDelete anyway?"), host::kIdNo);
    prompter.Expect(Box("Unable to recursively remove the specified directory", host::Icon::None, host::Buttons::Ok),
                    host::kIdOk);
    rows.Place(1, data);
    EXPECT_FALSE(DeleteDirectory(m_document, rows, 1, data));
    EXPECT_FALSE(Exists("c:\\data\\a.txt"));
    EXPECT_TRUE(Exists("c:\\data\\sub\\keep.txt"));
    // Current had been c:\data\sub\inner and falls back to the directory whose deletion was tried,
    // whether or not deeper levels survived.
    EXPECT_EQ(m_document.Current(), data);
    EXPECT_EQ(data->children.count("a.txt"), 0u);
    EXPECT_NE(data->FindSubdirectory("sub"), nullptr);
    // One tree update shows the remains; the row of c:\data itself stays because the directory
    // still exists.
    EXPECT_EQ(m_view.hints, std::vector<int>{hintTree});
    EXPECT_TRUE(rows.removed.empty());
}

TEST_F(DiskCommandsTest, TheRowIsFoundAgainWhenTheTreeWasRebuiltMeanwhile)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    FMENTRY* data = m_document.Root()->FindSubdirectory("data");
    RecordingDirectoryRows rows;
    rows.Place(4, data);
    ScriptedPrompter prompter;
    // The call says row 1 but the entry now sits in row 4. Trusting the number would remove the
    // row of another directory.
    EXPECT_TRUE(DeleteDirectory(m_document, rows, 1, data));
    EXPECT_EQ(rows.removed, std::vector<int>{4});
}

TEST_F(DiskCommandsTest, TheDriveRootIsNeverEmptied)
{
    RecordingDirectoryRows rows;
    ScriptedPrompter prompter;
    // The question is asked even for the root. Yes still deletes nothing and leads to the failure
    // box.
    prompter.Expect(YesNo("Delete all files in \"c:\\\"?"), host::kIdYes);
    prompter.Expect(Box("Unable to recursively remove the specified directory", host::Icon::None, host::Buttons::Ok),
                    host::kIdOk);
    rows.Place(0, m_document.Root());
    EXPECT_FALSE(DeleteDirectory(m_document, rows, 0, m_document.Root()));
    EXPECT_TRUE(Exists("c:\\dos\\a.txt"));
    EXPECT_TRUE(rows.removed.empty());
}

TEST_F(DiskCommandsTest, DirectoryWithoutSubdirectoriesGetsTheShortQuestion)
{
    FMENTRY* dos = m_document.Root()->FindSubdirectory("dos");
    RecordingDirectoryRows rows;
    ScriptedPrompter prompter;
    // The directory holds three files, yet they are not mentioned: the longer text is for
    // directories that have subdirectories.
    prompter.Expect(YesNo("Delete directory \"c:\\dos\"?"), host::kIdNo);
    rows.Place(1, dos);
    EXPECT_FALSE(DeleteDirectory(m_document, rows, 1, dos));
    EXPECT_TRUE(Exists("c:\\dos\\a.txt"));
}

// Takes the place of the name dialog while it lives. The destructor sets null, so only one may
// exist at a time.
class ScriptedCreateDirectory : public CreateDirectoryAsker {
public:
    ScriptedCreateDirectory() { SetCreateDirectoryAsker(this); }
    ~ScriptedCreateDirectory() override { SetCreateDirectoryAsker(nullptr); }
    std::optional<std::string> Ask(const std::string& currentText) override
    {
        shownCurrent = currentText;
        return answer;
    }
    // Empty stands for a cancelled dialog, which is also what a test gets if it sets no answer.
    std::optional<std::string> answer;
    std::string shownCurrent;
};

TEST_F(DiskCommandsTest, CreatingInTheRootRereadsTheDriveAndMakesTheNewDirectoryCurrent)
{
    ScriptedCreateDirectory dialog;
    dialog.answer = "NEW";
    ScriptedPrompter prompter;
    m_view.hints.clear();
    EXPECT_TRUE(CreateDirectoryCommand(m_document));
    EXPECT_EQ(dialog.shownCurrent, "c:\\");
    EXPECT_TRUE(Exists("c:\\NEW"));
    // In the root the new directory becomes current, unlike below another directory, where current
    // stays put.
    EXPECT_EQ(m_document.CurrentPath(), "c:\\NEW");
    EXPECT_EQ(m_view.hints, std::vector<int>{hintTree});
}

TEST_F(DiskCommandsTest, CreatingBelowADirectoryLeavesItCurrent)
{
    m_document.SetCurrent(m_document.Root()->FindSubdirectory("dos"));
    ScriptedCreateDirectory dialog;
    dialog.answer = "new";
    ScriptedPrompter prompter;
    EXPECT_TRUE(CreateDirectoryCommand(m_document));
    EXPECT_TRUE(Exists("c:\\dos\\new"));
    EXPECT_EQ(m_document.CurrentPath(), "c:\\dos");
    dialog.answer.reset();
    // A cancelled dialog makes the command return false.
    EXPECT_FALSE(CreateDirectoryCommand(m_document));
}

TEST(DirectoryName, OnlyWhatTheFileSystemCannotHoldIsRefused)
{
    // The name with a zero byte is given its length, because a plain literal would end at that
    // byte and become the valid name "a". Three dots are an ordinary name; only one and two are
    // special. 255 characters pass and 256 do not.
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"new", true},
        {"longer than eight.text", true},
        {"a+b", true},
        {"a=b", true},
        {"[x]", true},
        {"a|b<c>d?e*", true},
        {"Foo", true},
        {".hidden", true},
        {"...", true},
        {"ünïcode", true},
        {"a\\b", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},
        {"", false},
        {".", false},
        {"..", false},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidDirectoryName(c.name), c.valid) << c.name;
    ScriptedPrompter prompter;
    prompter.Expect(Box("Invalid directory name", host::Icon::Exclamation, host::Buttons::Ok), host::kIdOk);
    // This variant tells the user through a box, while IsValidDirectoryName, used in the loop
    // before any prompter exists, only gives the verdict.
    EXPECT_FALSE(CheckDirectoryName("a/b"));
}

}  // namespace
}  // namespace kelmar

namespace kelmar {
namespace {

TEST_F(DiskCommandsTest, WithTheTrashPreferenceFilesAndDirectoriesGoToTheTrashWithTheirInfo)
{
    CurrentSettings().FileManager.MoveToTrash = true;
    ASSERT_EQ(::chmod(host::DosToHost("c:\\dos\\b.txt")->c_str(), 0444), 0);
    std::vector<FMENTRY*> files = OpenDos();
    ScriptedOverwriteAsker asker;
    ScriptedOverwriteAsker::Expected question = DeleteQuestion("a.txt", true, kAnswerYesToAll);
    // Only the text changes for the Trash; the caption and the default answer stay as for
    // deleting.
    question.text = "Move file to the Trash:\ta.txt?";
    asker.Expect(question);
    RecordingRows rows;
    const std::vector<int> indexes = {0, 1};
    const std::vector<FMENTRY*> two = {files[0], files[1]};
    ScriptedPrompter prompter;  // the read-only file is not asked about: the Trash keeps it as it is
    EXPECT_TRUE(DeleteFiles(m_document, rows, indexes, two));
    EXPECT_FALSE(Exists("c:\\dos\\a.txt"));
    EXPECT_FALSE(Exists("c:\\dos\\b.txt"));
    const std::string trash = m_drives.Root() + "/data/Trash";
    // c.txt was not among the entries passed, so Yes to All must not reach it.
    EXPECT_EQ(m_drives.ReadFile("c:\\dos\\c.txt"), "x");
    for (const char* name : {"a.txt", "b.txt"}) {
        const std::string info = trash + "/info/" + name + ".trashinfo";
        std::ifstream in(info);
        std::string header, path;
        std::getline(in, header);
        std::getline(in, path);
        EXPECT_EQ(header, "[Trash Info]") << info;
        // The info file records the original place as a host path, not in the drive-letter form.
        EXPECT_EQ(path, "Path=" + *host::DosToHost(std::string("c:\\dos\\") + name));
        EXPECT_TRUE(std::filesystem::exists(trash + "/files/" + name));
    }
    EXPECT_EQ(rows.removed, (std::vector<int>{0, 0}));

    RecordingDirectoryRows directoryRows;
    FMENTRY* data = m_document.Root()->FindSubdirectory("data");
    directoryRows.Place(1, data);
    prompter.Expect(YesNo("Move \"c:\\data\" and everything in it to the Trash?"), host::kIdYes);
    EXPECT_TRUE(DeleteDirectory(m_document, directoryRows, 1, data));
    EXPECT_FALSE(Exists("c:\\data"));
    // The directory arrives with its tree intact and has an info file under its own name.
    EXPECT_TRUE(std::filesystem::exists(trash + "/files/data/sub/inner/backup.zip"));
    EXPECT_TRUE(std::filesystem::exists(trash + "/info/data.trashinfo"));
}

}  // namespace
}  // namespace kelmar
