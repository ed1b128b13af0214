/*
 * These tests run the archive window's pane commands (delete, verify, extract, create directory,
 * launch) against real zip files on temporary drives. A fixture writes an archive, RebuildTree
 * turns it into a tree of nodes, and a test puts some of those nodes into a selection or list rows
 * and calls a command. The outcome is then read back from the archive file, the drives, the rows
 * and the update hints. Questions and dialogs are answered from scripts, so the answers must be
 * queued before the command that asks. The fixtures build on each other: the launch tests extend
 * the exact-name tests, which extend the basic pane tests.
 */
#include "controls/hierlistmodel.h"
#include "archivewin/dircommands.h"
#include "archivewin/filecommands.h"
#include "archivewin/launchentry.h"
#include "archivewin/panecommon.h"

#include "appcore/launching.h"
#include "appcore/launchtable.h"
#include "appcore/testing/recordingappservices.h"
#include "archive/operations.h"
#include "archive/testing/scriptedarchivedialogs.h"
#include "archive/treebuild.h"
#include "appcore/settings.h"
#include "appcore/testing/recordingappservices.h"
#include "bridge/bridge.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "filemgr/displaycase.h"
#include "host/ini.h"
#include "host/programstart.h"
#include "host/regdat.h"
#include "host/inipath.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/archive/zipwriter.h"
#include "tests/appcore/scopedsettings.h"
#include "strings/messageids.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;

using host::testing::Box;

// An archive document as the panes see it: the tree of a real archive, its views.
class TestDocument : public ArchiveDocument, public host::Document {
public:
    explicit TestDocument(std::string path) : m_path(std::move(path)) {}
    std::string ArchivePath() const override { return m_path; }
    ZIPNODE* Root() const override { return m_root.get(); }
    // Takes ownership and frees the previous tree, so node pointers taken before the call must be
    // looked up again afterwards. The current directory is not touched here.
    void SetRoot(std::unique_ptr<ZIPNODE> root) override { m_root = std::move(root); }
    ZIPNODE* CurrentDirectory() const override { return m_current; }
    void SetCurrentDirectory(ZIPNODE* directory) override { m_current = directory; }
    bool NewMultiVolume() const override { return false; }
    void SetNewMultiVolume(bool) override {}
    bool ExistingMultiVolume() const override { return m_existingMultiVolume; }
    void SetExistingMultiVolume(bool on) override { m_existingMultiVolume = on; }
    bool WipeDisks() const override { return false; }

private:
    std::string m_path;
    std::unique_ptr<ZIPNODE> m_root;
    // Points into the tree that m_root owns and is never freed through this pointer.
    ZIPNODE* m_current = nullptr;
    bool m_existingMultiVolume = false;
};

// Keeps the hints in the order they arrive, so comparing the whole vector proves both which
// refresh was sent and that no second one followed.
class HintRecorder : public host::View {
public:
    std::vector<int> hints;
    void OnUpdate(host::View*, int hint, void*) override { hints.push_back(hint); }
};

// Counts the engine's calls and passes them on to the real engine.
class EngineCallCounter {
public:
    // The installed function captures this, so the counter must stay where it is until its
    // destructor puts the real entry points back. The unzip side is passed on unwrapped and leaves
    // no trace in zipCalls.
    EngineCallCounter()
    {
        EngineEntryPoints real = RealEngineEntryPoints();
        // The real entry points are captured by value because the local copy ends with the
        // constructor, while the function is called long after it.
        InstallEngineEntryPoints({[this, real](vantzip::ZIPCMD& cmd) {
                                      zipCalls.push_back(cmd.function);
                                      return real.dzip(cmd);
                                  },
                                  real.dunzip});
    }
    ~EngineCallCounter() { RestoreRealEngineEntryPoints(); }
    int Deletes() const
    {
        int n = 0;
        // The comparison yields 0 or 1, so other zip functions in zipCalls add nothing: one delete
        // among three recorded calls gives 1.
        for (uint16_t f : zipCalls) n += f == vantzip::kZipDelete;
        return n;
    }
    std::vector<uint16_t> zipCalls;
};

// Base fixture: c:\test.zip with five files at its root, a docs directory with a sub directory, a
// document holding its tree, and a view that records hints.
class PaneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each of these files holds 300 bytes, which makes an extracted copy easy to compare and
        // is more than drive A is given.
        for (const char* name :
             {"src/a.txt", "src/b.txt", "src/c.txt", "src/readme", "src/docs/x.txt", "src/docs/sub/y.txt"})
            ASSERT_TRUE(drives.WriteFile(std::string("c:\\") + name, std::string(300, 'q')));
        // The zero-length file is the case in which verify and extract find nothing to work on.
        ASSERT_TRUE(drives.WriteFile("c:\\src\\empty.txt", ""));
        // Changing into src first keeps that level out of the stored names, so an entry is called
        // docs/x.txt and not src/docs/x.txt.
        const std::string command = "cd '" + drives.HostDir('c', "src") + "' && zip -q -r ../test.zip . -x '.*'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(RebuildTree(document, document.ArchivePath()));
        // The recorder joins after the tree is built, so the hints a test sees come from the
        // command it runs.
        document.AddView(&recorder);
    }
    // The recorder is declared after the document and is therefore destroyed before it. Removing
    // the view here keeps the document from holding a pointer to a dead object.
    void TearDown() override { document.RemoveView(&recorder); }

    // The same object fills the first two places because TestDocument is both the archive and the
    // host document whose views are updated.
    PaneTarget Target() { return {document, document, nullptr}; }
    // Levels are separated by backslashes here, as in docs\sub, while entry names in the archive
    // use forward slashes.
    ZIPNODE* Dir(const std::string& path) { return FindDirectory(document.Root(), path); }
    std::set<std::string> Entries()
    {
        // The names come from the archive file and not from the tree, so a command that changed
        // the tree alone would be found out. A count of zero or less gives an empty set.
        std::set<std::string> names;
        const int64_t n = CountEntries(document.ArchivePath(), false);
        for (int64_t i = 0; i < n; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (NextEntryInfo(document.ArchivePath(), info)) names.insert(info.name);
        }
        return names;
    }
    // The root's files as the file list shows them, sorted by name.
    FileSelection RootFiles(HierListModel& list, const std::vector<std::string>& names)
    {
        // Rows and nodes run in parallel: the same index in both means the same file. The row is
        // whatever AddItem returns, so rows already in the model shift it; with one row present,
        // the first file gets row 1.
        FileSelection selection;
        for (const std::string& name : names) {
            ZIPNODE* node = document.Root()->children.Find(name);
            const int row = list.AddItem(std::make_unique<HIERITEM>("|" + name, 0, node));
            selection.rows.push_back(row);
            selection.nodes.push_back(node);
        }
        return selection;
    }

    // Drive A gets 100 so that a single 300-byte file does not fit on it. The drives are declared
    // before the document and so outlive it.
    host::testing::TempDrives drives{"A=removable,100;C;D"};
    TestDocument document{"c:\\test.zip"};
    HintRecorder recorder;

private:
    kelmar::testing::ScopedSettings m_settings;
};

// Yes to All on the first of three files must silence the questions for the other two, and the
// three entries must go in one engine call instead of one call per file.
TEST_F(PaneCommandsTest, YesToAllDeletesTheRemainingEntriesInOneEngineCall)
{
    HierListModel model(true);
    ModelPaneList list(model);
    const FileSelection selection = RootFiles(model, {"a.txt", "b.txt", "c.txt"});
    // A fourth row outside the selection keeps the list from running empty, so the outcome is
    // Done, one row is left and it becomes current.
    model.AddItem(std::make_unique<HIERITEM>("|readme", 0, document.Root()->children.Find("readme")));
    ScriptedOverwriteAsker asker;
    asker.Expect({"Delete file:\ta.txt?", "Confirm File Delete", true, false, kAnswerYesToAll});
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Done);
    EXPECT_EQ(engine.Deletes(), 1);
    EXPECT_EQ(Entries().count("a.txt") + Entries().count("b.txt") + Entries().count("c.txt"), 0u);
    EXPECT_EQ(Entries().count("readme"), 1u);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(document.Root()->children.Find("b.txt"), nullptr);
}

// Answers Yes, No and Cancel in turn. Cancel ends the questions but does not take back the Yes
// before it: a.txt is still deleted, b.txt and c.txt stay, and the outcome is Done.
TEST_F(PaneCommandsTest, EachAnswerDecidesItsOwnEntry)
{
    HierListModel model(true);
    ModelPaneList list(model);
    // This row stands above the selection. Deleting a.txt from row 1 then leaves row 0 current and
    // moves b.txt up to row 1.
    model.AddItem(std::make_unique<HIERITEM>("|empty.txt", 0, document.Root()->children.Find("empty.txt")));
    FileSelection selection = RootFiles(model, {"a.txt", "b.txt", "c.txt"});
    ScriptedOverwriteAsker asker;
    asker.Expect({"Delete file:\ta.txt?", "Confirm File Delete", true, false, kAnswerYes});
    asker.Expect({"Delete file:\tb.txt?", "Confirm File Delete", true, false, kAnswerNo});
    asker.Expect({"Delete file:\tc.txt?", "Confirm File Delete", true, false, kAnswerCancel});
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Done);
    EXPECT_EQ(engine.Deletes(), 1);
    const std::set<std::string> left = Entries();
    EXPECT_EQ(left.count("a.txt"), 0u);
    EXPECT_EQ(left.count("b.txt"), 1u);
    EXPECT_EQ(left.count("c.txt"), 1u);
    // The row above the first selected one becomes current.
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.GetItem(1)->text, "|b.txt");
}

// With NeverAsk no question is scripted, and the selected rows are the whole list.
TEST_F(PaneCommandsTest, DeletingWithoutPromptsAndEmptyingTheList)
{
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    HierListModel model(true);
    ModelPaneList list(model);
    const FileSelection selection = RootFiles(model, {"a.txt", "b.txt"});
    EngineCallCounter engine;
    // Emptied speaks of the list and not of the archive: both rows are gone, though c.txt and
    // readme are still in test.zip.
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Emptied);
    EXPECT_EQ(engine.Deletes(), 1);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(recorder.hints, std::vector<int>{4});
}

// A multi-volume archive is refused before the engine is reached, so no zip call is recorded and
// the row stays in the list.
TEST_F(PaneCommandsTest, AnExistingMultiVolumeArchiveIsNotChanged)
{
    document.SetExistingMultiVolume(true);
    HierListModel model(true);
    ModelPaneList list(model);
    const FileSelection selection = RootFiles(model, {"a.txt"});
    ScriptedPrompter prompter;
    // The message is queued twice because both the delete and the create command below show it.
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop), host::kIdOk);
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop), host::kIdOk);
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Failed);
    EXPECT_FALSE(CreateDirectoryCommand(Target()));
    EXPECT_TRUE(engine.zipCalls.empty());
    EXPECT_EQ(model.count(), 1);
}

// Deletes docs from the tree pane with one question for the whole directory and not one per file.
TEST_F(PaneCommandsTest, DeletingADirectoryAsksAboutItsFilesAndSelectsTheRowAbove)
{
    HierListModel model;
    ModelPaneList tree(model);
    model.AddItem(std::make_unique<HIERITEM>("test.zip", 0, document.Root(), true, true, true));
    model.AddItem(std::make_unique<HIERITEM>("docs", 1, Dir("docs"), true, true, false));
    // Making the doomed directory current checks that the command moves the current directory up
    // to the root and leaves no pointer to a deleted node.
    document.SetCurrentDirectory(Dir("docs"));
    ScriptedPrompter prompter;
    prompter.Expect(Box("Delete all files in \"docs\"?", host::Icon::Question, host::Buttons::YesNo), host::kIdYes);
    EXPECT_TRUE(DeleteDirectoryCommand(Target(), tree, 1));
    // A result of 0 from rfind means the name starts with docs/, so this catches the directory's
    // own entry as well as deeper ones such as docs/sub/y.txt.
    for (const std::string& name : Entries()) EXPECT_NE(name.rfind("docs/", 0), 0u) << name;
    EXPECT_EQ(Entries().count("a.txt"), 1u);
    EXPECT_EQ(document.CurrentDirectory(), document.Root());
    // The docs row was the only child of the archive row, so the archive row must stop claiming
    // children once docs is gone.
    EXPECT_FALSE(model.GetItem(0)->hasChildren);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(recorder.hints, std::vector<int>{4});
}

// Row 0 is the archive itself, so the question names its full path and not a directory name.
TEST_F(PaneCommandsTest, NoToTheDirectoryQuestionChangesNothing)
{
    HierListModel model;
    ModelPaneList tree(model);
    model.AddItem(std::make_unique<HIERITEM>("test.zip", 0, document.Root(), true, true, true));
    // The question follows the display case setting: c:\test.zip is shown as C:\TEST.ZIP.
    CurrentSettings().General.NameCase = host::LetterCase::Upper;
    ScriptedPrompter prompter;
    prompter.Expect(
        Box("Delete all files in \"" + std::string("C:\\TEST.ZIP") + "\"?", host::Icon::Question, host::Buttons::YesNo),
        host::kIdNo);
    EngineCallCounter engine;
    // Answering No is not a failure. The command returns true, and the empty call and hint lists
    // show that nothing happened.
    EXPECT_TRUE(DeleteDirectoryCommand(Target(), tree, 0));
    EXPECT_TRUE(engine.zipCalls.empty());
    EXPECT_TRUE(recorder.hints.empty());
}

// A directory is reported by its name, the root by the full path of the archive.
TEST_F(PaneCommandsTest, VerifyingADirectoryAndTheArchive)
{
    ScriptedPrompter prompter;
    prompter.Expect(Box("Integrity of docs verified.", host::Icon::Information), host::kIdOk);
    prompter.Expect(Box("Integrity of c:\\test.zip verified.", host::Icon::Information), host::kIdOk);
    EXPECT_TRUE(VerifyDirectoryCommand(Target(), Dir("docs")));
    EXPECT_TRUE(VerifyDirectoryCommand(Target(), document.Root()));
}

// The tree is built by hand for an archive file that does not exist. Verifying a directory in it
// fails with the reason on a second line, while verifying the root succeeds.
TEST_F(PaneCommandsTest, VerifyingAnArchiveNotYetWritten)
{
    TestDocument fresh("c:\\new.zip");
    fresh.SetRoot(NewArchiveRoot("c:\\", "new.zip"));
    auto sub = MakeChildNode(*fresh.Root(), NodeKind::Directory, "dir");
    // The plain pointer is taken before the move. Moving the unique_ptr hands over ownership but
    // leaves the node at its address, so the pointer stays good for as long as the tree holds the
    // node.
    ZIPNODE* dir = sub.get();
    AddChild(fresh.Root(), std::move(sub));
    ScriptedPrompter prompter;
    prompter.Expect(Box("Integrity of dir compromised.\nFile does not exist.", host::Icon::Stop), host::kIdOk);
    prompter.Expect(Box("Integrity of c:\\new.zip verified.", host::Icon::Information), host::kIdOk);
    EXPECT_FALSE(VerifyDirectoryCommand({fresh, fresh, nullptr}, dir));
    EXPECT_TRUE(VerifyDirectoryCommand({fresh, fresh, nullptr}, fresh.Root()));
}

// Creates New below docs\sub and follows it through the dialog text, the archive entry, the
// current directory and the hint.
TEST_F(PaneCommandsTest, CreatingADirectoryAddsEveryLevelAndMakesItCurrent)
{
    document.SetCurrentDirectory(Dir("docs\\sub"));
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.directoryNames.push_back("New");
    CurrentSettings().Archive.AddExclude = "*.bak";
    EXPECT_TRUE(CreateDirectoryCommand(Target()));
    // The dialog is shown where the directory will go, as a path that starts with the archive's
    // name.
    EXPECT_EQ(dialogs.directoryCurrentTexts, std::vector<std::string>{"test.zip\\docs\\sub"});
    const std::set<std::string> entries = Entries();
    EXPECT_EQ(entries.count("docs/sub/New/"), 1u) << "entries: " << entries.size();
    // No file entry may be left behind in the new directory; the archive gains just the directory
    // entry with its trailing slash.
    EXPECT_EQ(entries.count("docs/sub/New/xxx.xxx"), 0u);
    ASSERT_NE(document.CurrentDirectory(), nullptr);
    // FullPath gives the name in lower case although the entry was stored as New.
    EXPECT_EQ(FullPath(document.CurrentDirectory()), "docs\\sub\\new");
    EXPECT_EQ(recorder.hints, std::vector<int>{2});
    // The add filter set before the command must come through it unchanged, or a later add would
    // use the wrong files.
    EXPECT_EQ(CurrentSettings().Archive.AddExclude, "*.bak");
    EXPECT_EQ(CurrentSettings().Archive.AddInclude, "*.*");
}

// Extracts two files straight into the chosen directory, then checks that the directory is
// remembered in the ini file and offered again.
TEST_F(PaneCommandsTest, ExtractingFilesWithoutPathsAndRememberingTheDestination)
{
    HierListModel model(true);
    const FileSelection selection = RootFiles(model, {"a.txt", "b.txt"});
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\out", false});
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    EXPECT_TRUE(ExtractSelectedFiles(Target(), selection, nullptr));
    EXPECT_EQ(drives.ReadFile("d:\\out\\a.txt"), std::string(300, 'q'));
    EXPECT_EQ(drives.ReadFile("d:\\out\\b.txt"), std::string(300, 'q'));
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip", "LastExtractDirectory", ""), "d:\\out");
    ASSERT_EQ(dialogs.extractCaptions.size(), 1u);
    EXPECT_EQ(dialogs.extractCaptions[0], "Select Destination Directory");

    // The next extraction starts where the last one went.
    dialogs.extractDirectories.push_back(std::nullopt);
    // An empty choice stands for a dialog left without a directory. The command returns false, but
    // by then the dialog has already recorded the directory it was opened with.
    EXPECT_FALSE(ExtractSelectedFiles(Target(), selection, nullptr));
    EXPECT_EQ(dialogs.extractInitialDirectories.back(), "d:\\out");
}

// Extracts twice into a new folder named after the archive, the first time with opening it
// afterwards, the second time without.
TEST_F(PaneCommandsTest, ExtractHereMakesAFolderNamedAfterTheArchiveAndCanOpenIt)
{
    HierListModel model(true);
    const FileSelection selection = RootFiles(model, {"a.txt"});
    testing::ScriptedArchiveDialogs dialogs;
    kelmar::testing::RecordingAppServices services;
    // The services must point at the same ini file that the test reads, otherwise the remembered
    // directory would be looked for in the wrong place.
    services.iniPath = drives.IniFile();
    ScopedAppServices installServices{&services};
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    const std::string stem = NewFolderForArchive("d:\\out", Target().archive.ArchivePath()).substr(7);
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\out", false, {true, true}});
    EXPECT_TRUE(ExtractSelectedFiles(Target(), selection, nullptr));
    EXPECT_EQ(drives.ReadFile("d:\\out\\" + stem + "\\a.txt"), std::string(300, 'q'));
    EXPECT_EQ(services.openedFileManagers, std::vector<std::string>{"d:\\out\\" + stem});
    // The chosen directory is remembered and not the folder made inside it; otherwise the second
    // extraction would start inside the first one's folder.
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip", "LastExtractDirectory", ""), "d:\\out");

    // Again: the folder exists, so the next name is taken; the options come back as presets.
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\out", false, {true, false}});
    EXPECT_TRUE(ExtractSelectedFiles(Target(), selection, nullptr));
    // The last presets are what the second dialog was opened with, so they show the first run's
    // choices, both true, although the second run answers with true and false.
    EXPECT_TRUE(dialogs.extractPresets.back().intoNewFolder);
    EXPECT_TRUE(dialogs.extractPresets.back().openWhenDone);
    EXPECT_EQ(drives.ReadFile("d:\\out\\" + stem + " (2)\\a.txt"), std::string(300, 'q'));
    // Still one opened window: the second run asked for the folder but not for opening it.
    EXPECT_EQ(services.openedFileManagers.size(), 1u);
}

// Only the last extension is dropped, so Backup.2024.zip gives Backup.2024. A trailing backslash
// on the destination is not doubled, and a name that is nothing but an extension is kept whole.
TEST(ExtractFolderName, StemOfTheArchiveName)
{
    host::testing::TempDrives drives("C");
    EXPECT_EQ(NewFolderForArchive("c:\\", "c:\\zips\\Backup.2024.zip"), "c:\\Backup.2024");
    EXPECT_EQ(NewFolderForArchive("c:\\out", "c:\\setup.exe"), "c:\\out\\setup");
    EXPECT_EQ(NewFolderForArchive("c:\\out\\", "c:\\.zip"), "c:\\out\\.zip");
    // The directory must exist for this case, since a name that is already taken gets a number,
    // starting with (2).
    ASSERT_TRUE(drives.MakeDirs("c:\\out\\data"));
    EXPECT_EQ(NewFolderForArchive("c:\\out", "c:\\data"), "c:\\out\\data (2)");
}

// Covers a selection with no data, a file too large for the destination, and a directory too large
// for it.
TEST_F(PaneCommandsTest, ExtractionRefusals)
{
    HierListModel model(true);
    const FileSelection empty = RootFiles(model, {"empty.txt"});
    const FileSelection big = RootFiles(model, {"a.txt"});
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\", false});
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"a:\\", false});
    ScriptedPrompter prompter;
    prompter.Expect(Box("No files to extract!", host::Icon::Exclamation), host::kIdOk);
    prompter.Expect(Box("Not enough space on destination disk to perform operation!", host::Icon::Stop), host::kIdOk);
    prompter.Expect(Box("Not enough space on destination disk to perform operation!", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(ExtractSelectedFiles(Target(), empty, nullptr));
    EXPECT_FALSE(ExtractSelectedFiles(Target(), big, nullptr));
    // ReadFile gives an empty string for a missing file, so a size of zero shows that nothing was
    // written.
    EXPECT_FALSE(drives.ReadFile("a:\\a.txt").size());
    // A directory is refused before anything is written, too.
    EXPECT_FALSE(ExtractDirectoryNode(Target(), Dir("docs"), "a:\\"));
    EXPECT_FALSE(drives.ReadFile("a:\\docs\\x.txt").size());
}

// Extracting docs recreates docs and its sub directory below the destination and leaves files
// outside it alone.
TEST_F(PaneCommandsTest, ExtractingADirectoryKeepsItsPaths)
{
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    EXPECT_TRUE(ExtractDirectoryNode(Target(), Dir("docs"), "d:\\out"));
    EXPECT_EQ(drives.ReadFile("d:\\out\\docs\\sub\\y.txt"), std::string(300, 'q'));
    EXPECT_EQ(drives.ReadFile("d:\\out\\a.txt"), "");
    // A plain extraction sends hint 0, the general refresh that the refilling tree pane reacts to.
    EXPECT_EQ(recorder.hints, std::vector<int>{0});
}

// A tree pane whose rows change on a general refresh: before it a row stands above "docs", after
// it "docs" follows the archive row directly.
class RefillingTree : public host::View {
public:
    // The extra node is used for the first filling only and is not kept, so the caller must own it
    // while rows refer to it.
    RefillingTree(HierListModel& model, ZIPNODE* root, ZIPNODE* extra, ZIPNODE* docs)
        : m_model(model), m_root(root), m_docs(docs)
    {
        // The first filling puts the archive at row 0, the extra directory at row 1 and docs at
        // row 2.
        Fill({m_root, extra, m_docs});
    }
    void OnUpdate(host::View*, int hint, void*) override
    {
        // Dropping the extra row moves docs from row 2 to row 1, so a row number taken before the
        // refresh no longer means docs.
        if (hint == 0) Fill({m_root, m_docs});
    }

private:
    void Fill(std::initializer_list<ZIPNODE*> nodes)
    {
        m_model.Clear();
        for (ZIPNODE* node : nodes)
            m_model.AddItem(std::make_unique<HIERITEM>(node->name, node == m_root ? 0 : 1, node, true));
    }
    HierListModel& m_model;
    ZIPNODE* m_root;
    ZIPNODE* m_docs;
};

// Extraction sends a general refresh before the originals are deleted, and that refresh renumbers
// the rows. The deletion must therefore find docs again and may not reuse row 2, which no longer
// exists.
TEST_F(PaneCommandsTest, ExtractingWithDeleteOriginalsDeletesTheExtractedDirectory)
{
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    // This node is never added to the root's children. It exists for its row in the pane, and the
    // test keeps ownership.
    const std::unique_ptr<ZIPNODE> extra = MakeChildNode(*document.Root(), NodeKind::Directory, "aaa");
    HierListModel model;
    RefillingTree pane(model, document.Root(), extra.get(), Dir("docs"));
    document.AddView(&pane);
    ModelPaneList tree(model);
    testing::ScriptedArchiveDialogs dialogs;
    // The second value asks for the originals to be deleted after extraction, which brings up the
    // usual directory question.
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\out", true});
    ScriptedPrompter prompter;
    prompter.Expect(Box("Delete all files in \"docs\"?", host::Icon::Question, host::Buttons::YesNo), host::kIdYes);
    EXPECT_TRUE(ExtractDirectoryCommand(Target(), tree, 2));
    EXPECT_EQ(drives.ReadFile("d:\\out\\docs\\x.txt"), std::string(300, 'q'));
    for (const std::string& name : Entries()) EXPECT_NE(name.rfind("docs/", 0), 0u) << name;
    // The pane is a local object, so it has to leave the document's views before it goes out of
    // scope.
    document.RemoveView(&pane);
}

// One file is reported by name and several files by a common message. A selection with just the
// empty file returns false without any message.
TEST_F(PaneCommandsTest, VerifyingSelectedFiles)
{
    HierListModel model(true);
    const FileSelection one = RootFiles(model, {"a.txt"});
    const FileSelection two = RootFiles(model, {"b.txt", "readme"});
    const FileSelection nothing = RootFiles(model, {"empty.txt"});
    ScriptedPrompter prompter;
    prompter.Expect(Box("Integrity of a.txt verified.", host::Icon::Information), host::kIdOk);
    prompter.Expect(Box("Integrity of all files verified.", host::Icon::Information), host::kIdOk);
    EXPECT_TRUE(VerifySelectedFiles(Target(), one));
    EXPECT_TRUE(VerifySelectedFiles(Target(), two));
    EXPECT_FALSE(VerifySelectedFiles(Target(), nothing));
}

// An archive whose second entry fails its CRC check: stored entries, one byte of bad.txt changed.
class DamagedArchiveTest : public PaneCommandsTest {
protected:
    void SetUp() override
    {
        PaneCommandsTest::SetUp();
        ASSERT_TRUE(drives.WriteFile("c:\\bad\\good.txt", std::string(300, 'G')));
        ASSERT_TRUE(drives.WriteFile("c:\\bad\\bad.txt", std::string(300, 'B')));
        // The option -0 stores the data uncompressed, so the run of 300 letters can be found word
        // for word in the archive's bytes.
        const std::string zip = "cd '" + drives.HostDir('c', "bad") + "' && zip -q -0 ../bad.zip good.txt bad.txt";
        ASSERT_EQ(std::system(zip.c_str()), 0);
        std::string bytes = drives.ReadFile("c:\\bad.zip");
        const size_t at = bytes.find(std::string(300, 'B'));
        ASSERT_NE(at, std::string::npos);
        // Changing a byte inside the data breaks the CRC but leaves sizes and headers as they
        // were, so the tree can still be built from the damaged archive.
        bytes[at + 10] = 'X';
        ASSERT_TRUE(drives.WriteFile("c:\\bad.zip", bytes));
        ASSERT_TRUE(RebuildTree(damaged, damaged.ArchivePath()));
    }
    FileSelection Files(const std::vector<std::string>& names)
    {
        FileSelection selection;
        for (const std::string& name : names) {
            // Verification works on the nodes. No list model stands behind these rows, so they are
            // simply numbered from 0.
            selection.rows.push_back(static_cast<int>(selection.rows.size()));
            selection.nodes.push_back(damaged.Root()->children.Find(name));
        }
        return selection;
    }

    // What the engine itself says about the damaged entry before the pane reports.
    void ExpectEngineMessages(ScriptedPrompter& prompter)
    {
        host::testing::ExpectedQuestion named = Box("Bad CRC: bad.txt", host::Icon::Stop);
        // The engine's own message has a caption that differs from the one Box fills in, so it has
        // to be set by hand.
        named.caption = "Kelmar Message";
        prompter.Expect(named, host::kIdOk);
    }

    TestDocument damaged{"c:\\bad.zip"};
};

TEST_F(DamagedArchiveTest, AFailureBeforeTheLastEntryAsksWhetherToGoOn)
{
    ScriptedPrompter prompter;
    ExpectEngineMessages(prompter);
    prompter.Expect(
        Box("Integrity of bad.txt compromised.\nContinue verifying files?", host::Icon::Stop, host::Buttons::YesNo),
        host::kIdYes);
    // Yes goes on to good.txt; the command has failed, so no "verified" follows.
    EXPECT_FALSE(VerifySelectedFiles({damaged, damaged, nullptr}, Files({"bad.txt", "good.txt"})));
    // Checked before the second round is queued, so that an answer left over from the first round
    // cannot be used up by the second.
    EXPECT_EQ(prompter.Remaining(), 0u);
    ExpectEngineMessages(prompter);
    prompter.Expect(
        Box("Integrity of bad.txt compromised.\nContinue verifying files?", host::Icon::Stop, host::Buttons::YesNo),
        host::kIdNo);
    EXPECT_FALSE(VerifySelectedFiles({damaged, damaged, nullptr}, Files({"bad.txt", "good.txt"})));
}

// With bad.txt last in the selection there is nothing to go on to, so the message ends without a
// question. The position in the selection decides this: bad.txt is the last entry of the archive
// in both tests.
TEST_F(DamagedArchiveTest, AFailureOfTheLastEntryIsReportedAlone)
{
    ScriptedPrompter prompter;
    ExpectEngineMessages(prompter);
    prompter.Expect(Box("Integrity of bad.txt compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(VerifySelectedFiles({damaged, damaged, nullptr}, Files({"good.txt", "bad.txt"})));
}

// An archive of names that differ only in case and names that look like patterns, written by
// the in-tree writer with exactly these names. Each entry's data is unique, so that a damaged
// twin shows which entries an operation really read.
const std::vector<testing::StoredEntry> kTwins = {
    {"README", "upper readme"},
    {"readme", "lower readme"},
    {"a?.txt", "question"},
    {"ab.txt", "ab data"},
    {"ac.txt", "ac data"},
    {"[x].txt", "brackets"},
    {"x.txt", "plain x"},
    {"Docs/", ""},
    {"Docs/a.txt", "upper docs a"},
    {"docs/", ""},
    {"docs/a.txt", "lower docs a"},
    {"docs/b.txt", "lower docs b"},
    {"d*/", ""},
    {"Build", "build file"},
    {"build/x.o", "object"},
};

// The names before any change. Tests erase or insert what a command should alter and compare the
// whole set, so an entry lost or added by mistake shows up as well.
std::set<std::string> AllTwinEntries()
{
    std::set<std::string> names;
    for (const testing::StoredEntry& e : kTwins) names.insert(e.name);
    return names;
}

// Fixture for names that must be matched letter by letter. Prompts for deletion are off, so its
// deletions need no scripted answers.
class ExactNamesTest : public PaneCommandsTest {
protected:
    void SetUp() override
    {
        PaneCommandsTest::SetUp();
        CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
        Rewrite();
    }
    void Rewrite()
    {
        // Writes the archive afresh, undoing what an earlier case deleted or added. The tree is
        // rebuilt with it, so nodes must be looked up after this call.
        ASSERT_TRUE(testing::WriteStoredZip(drives.HostDir('c', "twins.zip"), kTwins));
        ASSERT_TRUE(RebuildTree(twins, twins.ArchivePath()));
        ASSERT_EQ(twins.Root()->complete, 1);
    }
    PaneTarget TwinsTarget() { return {twins, twins, nullptr}; }
    std::set<std::string> TwinEntries()
    {
        // Reads the archive file as Entries does, but for the twins.
        std::set<std::string> names;
        const int64_t n = CountEntries(twins.ArchivePath(), false);
        for (int64_t i = 0; i < n; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (NextEntryInfo(twins.ArchivePath(), info)) names.insert(info.name);
        }
        return names;
    }
    // Every file below a host directory, relative, with "/" between levels.
    std::set<std::string> FilesBelow(const std::string& hostDirectory)
    {
        std::set<std::string> files;
        // Directories are skipped, so an empty one such as d* never appears in the result.
        for (const auto& e : std::filesystem::recursive_directory_iterator(hostDirectory))
            if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), hostDirectory).string());
        return files;
    }
    // Changes one byte of an entry's stored data so that its CRC no longer holds.
    void Damage(const std::string& data)
    {
        std::string bytes = drives.ReadFile("c:\\twins.zip");
        // The search works because the entries are stored uncompressed and each one's text is
        // unique; the first match is therefore the wanted entry.
        const size_t at = bytes.find(data);
        ASSERT_NE(at, std::string::npos);
        bytes[at] = '#';
        ASSERT_TRUE(drives.WriteFile("c:\\twins.zip", bytes));
    }

    TestDocument twins{"c:\\twins.zip"};
};

// Each case names a row and an entry that looser matching would also hit. Taken as a pattern,
// a?.txt would match ab.txt and ac.txt, and [x].txt would match x.txt.
TEST_F(ExactNamesTest, DeletingOneFileRowDeletesThatEntryAndNothingElse)
{
    const struct {
        const char* row;
        const char* twin;  // an entry that a pattern or a case-blind match would have taken too
    } cases[] = {
        {"README", "readme"}, {"readme", "README"}, {"a?.txt", "ab.txt"}, {"[x].txt", "x.txt"}, {"Build", "build/x.o"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Rewrite();
        HierListModel model(true);
        ModelPaneList list(model);
        FileSelection selection;
        selection.nodes.push_back(twins.Root()->children.Find(c.row));
        ASSERT_NE(selection.nodes[0], nullptr);
        selection.rows.push_back(
            model.AddItem(std::make_unique<HIERITEM>(std::string("|") + c.row, 0, selection.nodes[0])));
        // An extra row keeps the list from running empty, so the outcome stays Done and one row
        // remains.
        model.AddItem(std::make_unique<HIERITEM>("|other", 0, nullptr));
        EXPECT_EQ(DeleteSelectedFiles(TwinsTarget(), list, selection), DeleteOutcome::Done);
        std::set<std::string> expected = AllTwinEntries();
        expected.erase(c.row);
        EXPECT_EQ(TwinEntries(), expected);
        EXPECT_TRUE(TwinEntries().count(c.twin));
        EXPECT_EQ(twins.Root()->children.Find(c.row), nullptr);
        EXPECT_EQ(model.count(), 1);
    }
}

// Taken as a pattern, d* would cover docs too, and a case-blind match would mix Docs with docs or
// the file Build with the directory build.
TEST_F(ExactNamesTest, DeletingOneDirectoryRowDeletesThatTreeAndNothingElse)
{
    const struct {
        const char* directory;
        std::set<std::string> gone;
    } cases[] = {
        {"d*", {"d*/"}},
        {"Docs", {"Docs/", "Docs/a.txt"}},
        {"docs", {"docs/", "docs/a.txt", "docs/b.txt"}},
        {"build", {"build/x.o"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        Rewrite();
        // The build directory has no entry of its own and exists in the tree through build/x.o
        // alone, which is why its case loses just that one entry.
        ZIPNODE* node = twins.Root()->children.Find(c.directory);
        ASSERT_NE(node, nullptr);
        HierListModel model;
        ModelPaneList tree(model);
        model.AddItem(std::make_unique<HIERITEM>("twins.zip", 0, twins.Root(), true, true, true));
        model.AddItem(std::make_unique<HIERITEM>(c.directory, 1, node, true, false, false));
        EXPECT_TRUE(DeleteDirectoryCommand(TwinsTarget(), tree, 1));
        std::set<std::string> expected = AllTwinEntries();
        for (const std::string& name : c.gone) expected.erase(name);
        EXPECT_EQ(TwinEntries(), expected);
        EXPECT_EQ(twins.Root()->children.Find(c.directory), nullptr);
    }
}

// Extracts each awkwardly named file and checks that it is the only one written and that it holds
// its own data and not its twin's.
TEST_F(ExactNamesTest, ExtractingOneFileRowWritesThatFileOnly)
{
    const struct {
        const char* row;
        const char* data;
    } cases[] = {
        {"README", "upper readme"}, {"readme", "lower readme"}, {"a?.txt", "question"}, {"[x].txt", "brackets"}};
    int destinations = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Every case gets its own directory, d:\out1, d:\out2 and so on, so files from an earlier
        // case cannot appear in a later listing.
        const std::string out = "d:\\out" + std::to_string(++destinations);
        ASSERT_TRUE(drives.MakeDirs(out));
        HierListModel model(true);
        FileSelection selection;
        selection.nodes.push_back(twins.Root()->children.Find(c.row));
        selection.rows.push_back(0);
        testing::ScriptedArchiveDialogs dialogs;
        dialogs.extractDirectories.push_back(ExtractDirectoryChoice{out, false});
        EXPECT_TRUE(ExtractSelectedFiles(TwinsTarget(), selection, nullptr));
        // Cutting the first three characters, d:\, leaves the part that HostDir expects below the
        // drive.
        const std::string host = drives.HostDir('d', out.substr(3));
        EXPECT_EQ(FilesBelow(host), std::set<std::string>{c.row});
        EXPECT_EQ(drives.ReadFile(out + "\\" + c.row), c.data);
    }
}

// These checks need a host file system that tells upper from lower case, since Docs and docs must
// exist side by side.
TEST_F(ExactNamesTest, ExtractingDirectoriesKeepsCaseTwinsApart)
{
    ASSERT_TRUE(drives.MakeDirs("d:\\one"));
    EXPECT_TRUE(ExtractDirectoryNode(TwinsTarget(), twins.Root()->children.Find("Docs"), "d:\\one"));
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "one")), std::set<std::string>{"Docs/a.txt"});

    // The whole archive: Docs and docs land in two directories with their own files.
    ZIPNODE* root = twins.Root();
    // Extracting the root node puts everything below a directory named twins. The destination
    // d:\all was not made beforehand, so the operation has to create it.
    ASSERT_EQ(ExtractNodes("d:\\all", twins.ArchivePath(), std::vector<ZIPNODE*>{root}, nullptr, false, nullptr),
              kOperationDone);
    const std::set<std::string> everyFile = {"twins/README",     "twins/readme",     "twins/a?.txt", "twins/ab.txt",
                                             "twins/ac.txt",     "twins/[x].txt",    "twins/x.txt",  "twins/Docs/a.txt",
                                             "twins/docs/a.txt", "twins/docs/b.txt", "twins/Build",  "twins/build/x.o"};
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "all")), everyFile);
    EXPECT_EQ(drives.ReadFile("d:\\all\\twins\\Docs\\a.txt"), "upper docs a");
    EXPECT_EQ(drives.ReadFile("d:\\all\\twins\\docs\\a.txt"), "lower docs a");

    // One directory through the archive operation: only its own files, its twin untouched.
    ASSERT_EQ(ExtractNodes("d:\\lower", twins.ArchivePath(), std::vector<ZIPNODE*>{root->children.Find("docs")},
                           nullptr, false, nullptr),
              kOperationDone);
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "lower")), (std::set<std::string>{"docs/a.txt", "docs/b.txt"}));
    // Selected files by exact name only.
    ASSERT_EQ(ExtractNodes("d:\\picked", twins.ArchivePath(),
                           std::vector<ZIPNODE*>{root->children.Find("a?.txt"), root->children.Find("README")}, nullptr,
                           true, nullptr),
              kOperationDone);
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "picked")), (std::set<std::string>{"a?.txt", "README"}));
}

// Names with blanks, + = [ ] and wildcards are ordinary names of new directories, also beside a
// twin of another case or a directory they would match as patterns.
TEST_F(ExactNamesTest, CreatingDirectoriesWithAnyNameAnEntryCanHold)
{
    // The names include a third spelling of docs and patterns that would match existing
    // directories. None of them may be refused or merged with what is already there.
    for (const char* name : {"a b+c=d", "[x]", "D*", "docs2?", "DOCS"}) {
        SCOPED_TRACE(name);
        Rewrite();
        // The rebuilt tree has new nodes, so the current directory must be set again for every
        // case.
        twins.SetCurrentDirectory(twins.Root());
        testing::ScriptedArchiveDialogs dialogs;
        dialogs.directoryNames.push_back(name);
        EXPECT_TRUE(CreateDirectoryCommand(TwinsTarget()));
        std::set<std::string> expected = AllTwinEntries();
        expected.insert(std::string(name) + "/");
        EXPECT_EQ(TwinEntries(), expected);
        ASSERT_NE(twins.CurrentDirectory(), nullptr);
        // SpelledPath keeps the letters as typed, so DOCS stays DOCS; FullPath would give it in
        // lower case and hide a mix-up with docs.
        EXPECT_EQ(SpelledPath(twins.CurrentDirectory()), name);
    }
}

// The twins are damaged: a verification that read them too would fail.
TEST_F(ExactNamesTest, VerifyingOneRowTestsThatEntryOnly)
{
    // Each damaged entry is one that a loose match would draw in: ab.txt for a?.txt, readme for
    // README, docs/a.txt for Docs, and x.txt for [x].txt.
    for (const char* data : {"ab data", "lower readme", "lower docs a", "plain x"}) Damage(data);
    ScriptedPrompter prompter;
    for (const char* file : {"a?.txt", "README", "[x].txt"}) {
        SCOPED_TRACE(file);
        FileSelection selection;
        selection.nodes.push_back(twins.Root()->children.Find(file));
        selection.rows.push_back(0);
        // The message shows the name in display case, so the expected text goes through the same
        // function.
        prompter.Expect(Box(std::string("Integrity of ") + DisplayCase(file) + " verified.", host::Icon::Information),
                        host::kIdOk);
        EXPECT_TRUE(VerifySelectedFiles(TwinsTarget(), selection));
    }
    prompter.Expect(Box("Integrity of Docs verified.", host::Icon::Information), host::kIdOk);
    EXPECT_TRUE(VerifyDirectoryCommand(TwinsTarget(), twins.Root()->children.Find("Docs")));
    prompter.Expect(Box("Integrity of d* verified.", host::Icon::Information), host::kIdOk);
    // This directory holds no files, just its own entry, and still counts as verified.
    EXPECT_TRUE(VerifyDirectoryCommand(TwinsTarget(), twins.Root()->children.Find("d*")));
    EXPECT_EQ(prompter.Remaining(), 0u);

    // The damage is real: the twin itself is found compromised.
    host::testing::ExpectedQuestion named = Box("Bad CRC: ab.txt", host::Icon::Stop);
    named.caption = "Kelmar Message";
    prompter.Expect(named, host::kIdOk);
    prompter.Expect(Box("Integrity of ab.txt compromised.", host::Icon::Stop), host::kIdOk);
    FileSelection twin;
    twin.nodes.push_back(twins.Root()->children.Find("ab.txt"));
    twin.rows.push_back(0);
    EXPECT_FALSE(VerifySelectedFiles(TwinsTarget(), twin));
}

// Programs that are "started" by recording their argument vector.
class RecordingStarter : public host::ProgramStarter {
public:
    // Installs itself and remembers the starter before it, which the destructor puts back. Such
    // objects must therefore be destroyed in the reverse order of their creation.
    RecordingStarter() : m_previous(host::SetProgramStarter(this)) {}
    ~RecordingStarter() override { host::SetProgramStarter(m_previous); }
    std::optional<std::int64_t> Start(const std::vector<std::string>& arguments, bool watch) override
    {
        // The call is recorded before the failure check, so even a start that is made to fail
        // leaves its arguments here.
        started.push_back(arguments);
        watched.push_back(watch);
        // What the program saw: the file's contents and modes while it "runs".
        struct stat file {
        }, directory{};
        // The last argument is a document only when something stands before it. A program started
        // on its own has one argument and leaves no modes behind.
        if (arguments.size() > 1 && ::stat(arguments.back().c_str(), &file) == 0) {
            ::stat(std::filesystem::path(arguments.back()).parent_path().c_str(), &directory);
            // The mask keeps the permission bits and drops the file type, so a regular file
            // readable and writable by its owner gives 0600.
            modes.push_back({file.st_mode & 0777, directory.st_mode & 0777});
        }
        if (fail) return std::nullopt;
        // Counted up before it is returned, so the first program started gets 101, the number the
        // tests look up.
        return ++lastInstance;
    }
    std::vector<std::vector<std::string>> started;
    std::vector<bool> watched;
    std::vector<std::pair<unsigned, unsigned>> modes;
    std::int64_t lastInstance = 100;
    bool fail = false;

private:
    host::ProgramStarter* m_previous;
};

class NoDesktop : public LaunchServices {
public:
    NoDesktop() : m_previous(SetLaunchServices(this)) {}
    ~NoDesktop() override { SetLaunchServices(m_previous); }
    // No types are offered, so a launch depends on the associations the tests write or on the
    // dialog below.
    std::vector<std::string> MimeTypesOf(const std::string&) override { return {}; }
    // Plays the part of the association dialog: it stores a viewer for whatever extension it is
    // given, and the launch is expected to pick that up.
    bool Associate(const std::string& extension) override
    {
        return host::WriteAssociation(host::RegDatPath(), extension, "Data", "/bin/data-viewer");
    }

private:
    LaunchServices* m_previous;
};

class AllEnded : public LaunchPlatform {
public:
    // No program is running and no file is in use, so the table finds no reason to keep waiting
    // for a program.
    bool IsRunning(std::int64_t) override { return false; }
    bool IsFileInUse(const std::string&) override { return false; }
    void SwitchTo(std::int64_t) override {}
    // Every call moves the clock on by the whole hand-over time, so two looks at it are always at
    // least that far apart.
    std::int64_t NowMs() override { return now += kHandOverMs; }
    std::int64_t now = 0;
};

// Adds launching to the exact-name fixture: programs are recorded instead of run, and the launch
// table follows them until the test says they have ended.
class LaunchEntryTest : public ExactNamesTest {
protected:
    void SetUp() override
    {
        ExactNamesTest::SetUp();
        ASSERT_TRUE(drives.MakeDirs("c:\\tmp"));
        CurrentSettings().General.TempFilePath = "c:\\tmp";
        // Without this link a launch would not reach the table, and the tests could not look up
        // its record.
        services.launchWatcher = &table;
        // The command holds an option, so the tests can check that it is split into separate
        // arguments.
        ASSERT_TRUE(host::WriteAssociation(host::RegDatPath(), "txt", "Text", "/bin/recorder --view"));
    }
    std::set<std::string> TempContents()
    {
        std::set<std::string> names;
        // Directories are listed too, so a private directory left behind counts as a leftover even
        // when its file is gone.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drives.HostDir('c', "tmp")))
            names.insert(std::filesystem::relative(entry.path(), drives.HostDir('c', "tmp")).string());
        return names;
    }
    std::string UnzipP(const std::string& archive, const std::string& entry)
    {
        // Reads the entry with the external unzip program, so the check does not rely on the
        // engine that wrote it. The names stand in single quotes and may therefore not contain
        // one.
        const std::string command = "unzip -p '" + drives.HostDir('c', archive) + "' '" + entry + "'";
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        for (int c; pipe && (c = std::fgetc(pipe)) != EOF;) output += static_cast<char>(c);
        if (pipe) ::pclose(pipe);
        return output;
    }

    RecordingStarter starter;
    NoDesktop desktop;
    AllEnded platform;
    // The table is built on the platform, which is declared before it and so outlives it.
    LaunchTable table{platform};
    kelmar::testing::RecordingAppServices services;
    ScopedAppServices installed{&services};
};

// Follows one launch from start to end: the arguments, the permissions of the temporary file and
// its directory, the record in the table, and the removal of all of it.
TEST_F(LaunchEntryTest, AnEntryStartsOnItsPrivateTemporaryFileWhichGoesWhenTheProgramEnds)
{
    ZIPNODE* entry = document.Root()->children.Find("a.txt");
    ASSERT_TRUE(LaunchEntry(Target(), 1, entry));
    ASSERT_EQ(starter.started.size(), 1u);
    const std::vector<std::string>& command = starter.started[0];
    ASSERT_EQ(command.size(), 3u);
    EXPECT_EQ(command[0], "/bin/recorder");
    EXPECT_EQ(command[1], "--view");
    EXPECT_EQ(std::filesystem::path(command[2]).filename(), "a.txt");
    EXPECT_EQ(starter.watched, std::vector<bool>{true});
    EXPECT_EQ(starter.modes, (std::vector<std::pair<unsigned, unsigned>>{{0600, 0700}}));
    const LaunchRecord* record = table.Find(101);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->program, "/bin/recorder --view ");
    // The record keeps the path in drive-letter form while the program got the host path, so one
    // is converted before they are compared.
    EXPECT_EQ(*host::DosToHost(record->temporaryFile), command[2]);
    EXPECT_EQ(drives.ReadFile(record->temporaryFile), std::string(300, 'q'));

    // The file was not changed, so ending the task asks nothing and takes the file, its directory
    // and the record with it.
    table.TaskEnded(101);
    EXPECT_TRUE(TempContents().empty());
    EXPECT_EQ(table.Size(), 0u);
}

// Goes through the refusals in turn: no extension, a zip inside the zip, two files selected, none
// selected, and a start that fails. In every case the temporary directory and the table must end
// up empty.
TEST_F(LaunchEntryTest, RefusalsLeaveNoTemporaryFile)
{
    ScriptedPrompter prompter;
    prompter.Expect(Box(NumberedMessage(kMsgCannotLaunchWithoutExtension), host::Icon::None), host::kIdOk);
    EXPECT_FALSE(LaunchEntry(Target(), 1, document.Root()->children.Find("readme")));
    // The extension is written in capitals to show that the check for an embedded zip ignores
    // case.
    ASSERT_TRUE(testing::WriteStoredZip(drives.HostDir('c', "inner.zip"), {{"Nested.ZIP", "PK"}}));
    TestDocument inner("c:\\inner.zip");
    ASSERT_TRUE(RebuildTree(inner, inner.ArchivePath()));
    prompter.Expect(Box(NumberedMessage(kMsgCannotLaunchEmbeddedZip), host::Icon::None), host::kIdOk);
    EXPECT_FALSE(LaunchEntry({inner, inner, nullptr}, 1, inner.Root()->children.Find("Nested.ZIP")));
    prompter.Expect(Box(NumberedMessage(kMsgOnlyOneFile), host::Icon::None), host::kIdOk);
    // The count of 2 alone leads to the refusal, although the node passed with it could be
    // launched.
    EXPECT_FALSE(LaunchEntry(Target(), 2, document.Root()->children.Find("a.txt")));
    prompter.Expect(Box(NumberedMessage(kMsgSelectAFile), host::Icon::None), host::kIdOk);
    EXPECT_FALSE(LaunchEntry(Target(), 0, nullptr));
    // A start that fails says so and cleans up.
    starter.fail = true;
    prompter.Expect(Box(NumberedMessage(kMsgUnableToLaunch), host::Icon::None), host::kIdOk);
    EXPECT_FALSE(LaunchEntry(Target(), 1, document.Root()->children.Find("b.txt")));
    EXPECT_TRUE(TempContents().empty());
    EXPECT_EQ(table.Size(), 0u);
}

// There is no association for dat at first. Answering Yes leads to the association dialog, and the
// command stored there starts the file in the same launch.
TEST_F(LaunchEntryTest, WithoutAnAssociationTheNewOneFromTheDialogIsUsed)
{
    ASSERT_TRUE(testing::WriteStoredZip(drives.HostDir('c', "data.zip"), {{"report.dat", "numbers"}}));
    TestDocument data("c:\\data.zip");
    ASSERT_TRUE(RebuildTree(data, data.ArchivePath()));
    ScriptedPrompter prompter;
    prompter.Expect(Box(NumberedMessage(kMsgNoAssociation), host::Icon::Question, host::Buttons::YesNo), host::kIdYes);
    ASSERT_TRUE(LaunchEntry({data, data, nullptr}, 1, data.Root()->children.Find("report.dat")));
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].front(), "/bin/data-viewer");
    // The stored command has no option, so the arguments are the program and the file and nothing
    // else.
    EXPECT_EQ(starter.started[0].size(), 2u);
}

// These names would be split, expanded or taken as options if the command went through a shell or
// carried the bare name. The whole name must arrive as one argument.
TEST_F(LaunchEntryTest, HostileNamesReachTheProgramAsOneArgument)
{
    const std::vector<std::string> names = {"two words.txt",      "\"quoted\".txt", "semi;colon.txt",
                                            "$(touch pwned).txt", "-rf.txt",        "it's `x`.txt"};
    std::vector<testing::StoredEntry> entries;
    for (const std::string& name : names) entries.push_back({name, "data of " + name});
    ASSERT_TRUE(testing::WriteStoredZip(drives.HostDir('c', "hostile.zip"), entries));
    TestDocument hostile("c:\\hostile.zip");
    ASSERT_TRUE(RebuildTree(hostile, hostile.ArchivePath()));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LaunchEntry({hostile, hostile, nullptr}, 1, hostile.Root()->children.Find(name)));
        const std::vector<std::string>& command = starter.started.back();
        ASSERT_EQ(command.size(), 3u);
        EXPECT_EQ(std::filesystem::path(command[2]).filename(), name);
        // The argument is an absolute path, so a file called -rf.txt cannot be read as an option.
        EXPECT_EQ(command[2].front(), '/');
        // Each launch is ended before the next, under the number just given out, so the six files
        // are all gone by the final check.
        table.TaskEnded(starter.lastInstance);
    }
    EXPECT_FALSE(std::filesystem::exists(drives.HostDir('c', "pwned")));
    EXPECT_TRUE(TempContents().empty());
}

// An entry that is itself a program is extracted and started directly, with its own path as the
// single argument.
TEST_F(LaunchEntryTest, AProgramEntryStartsItselfWithoutAnAssociation)
{
    ASSERT_TRUE(testing::WriteStoredZip(drives.HostDir('c', "tools.zip"), {{"Tool.EXE", "#!/bin/sh\n"}}));
    TestDocument tools("c:\\tools.zip");
    ASSERT_TRUE(RebuildTree(tools, tools.ArchivePath()));
    ASSERT_TRUE(LaunchEntry({tools, tools, nullptr}, 1, tools.Root()->children.Find("Tool.EXE")));
    ASSERT_EQ(starter.started.size(), 1u);
    ASSERT_EQ(starter.started[0].size(), 1u);
    EXPECT_EQ(std::filesystem::path(starter.started[0][0]).filename(), "Tool.EXE");
    // The starter records no modes for a single argument, so the file is examined here. It still
    // exists because its task has not ended.
    struct stat info {};
    ASSERT_EQ(::stat(starter.started[0][0].c_str(), &info), 0);
    // A program needs the execute bit, so it gets 0700 where a document gets 0600.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(table.Find(101)->program, starter.started[0][0]);
}

// The entry lies in a directory, so writing it back under its bare file name would add x.txt at
// the root and leave docs/x.txt unchanged.
TEST_F(LaunchEntryTest, AChangedFileGoesBackUnderItsStoredName)
{
    ZIPNODE* docs = Dir("docs");
    ASSERT_NE(docs, nullptr);
    ASSERT_TRUE(LaunchEntry(Target(), 1, docs->children.Find("x.txt")));
    const LaunchRecord* record = table.Find(101);
    ASSERT_NE(record, nullptr);
    // Plays the part of the program saving its document: the 300 bytes become 22.
    ASSERT_TRUE(drives.WriteFile(record->temporaryFile, "changed by the program"));
    ScriptedPrompter prompter;
    std::string question = NumberedMessage(kMsgLaunchedFileChanged);
    question.replace(question.find("%1"), 2, "x.txt");
    // The answer is queued before the task ends, because the question comes up within that call.
    prompter.Expect(Box(question, host::Icon::Question, host::Buttons::YesNo), host::kIdYes);
    table.TaskEnded(101);
    EXPECT_EQ(UnzipP("test.zip", "docs/x.txt"), "changed by the program");
    EXPECT_EQ(Entries().count("x.txt"), 0u);
    // The archive changed on disk, so its open window must be told once to read it again.
    EXPECT_EQ(services.rereadArchives, std::vector<std::string>{"c:\\test.zip"});
    EXPECT_TRUE(TempContents().empty());
}

}  // namespace
}  // namespace kelmar
