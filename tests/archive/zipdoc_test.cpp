/*
 * Runs the archive document against real files on temporary drives, with scripted dialogs, message
 * boxes and questions in place of the user. A test queues the answers and expected boxes, calls a
 * document method or command, and then checks the file on disk, the node tree, the INI file, the
 * recorded application services or the hints sent to a view. Answers must be queued before the
 * call that consumes them. Destroying a document does work of its own, such as deleting an empty
 * archive, so the inner scopes and reset() calls are part of what is tested.
 */
#include "archive/testing/scriptedarchivedialogs.h"
#include "archive/operations.h"
#include "archive/treebuild.h"
#include "archive/zipdoc.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "host/ini.h"
#include "strings/commandids.h"
#include "appcore/testing/recordingappservices.h"
#include "tests/archive/opsfixture.h"

#include "appcore/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmar::testing {
namespace {

// Keeps the hints in the order in which they arrive, so a test can check both which notifications
// a document sends and their sequence.
class HintRecorder : public host::View {
public:
    void OnUpdate(host::View*, int hint, void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// Joins the drives of the base fixture with recorded application services and scripted dialogs.
// The members live as long as the test, so documents created inside a test body are gone before
// the view and the services they refer to.
class ZipDocTest : public ArchiveOpsTest {
protected:
    ZipDocTest()
    {
        app.iniPath = drives.IniFile();
        drives.MakeDirs("c:\\zips");
    }
    std::unique_ptr<ZIPDOC> Open(const std::string& path)
    {
        // The view is attached before the file is opened, so hints sent during the opening are
        // recorded too. A failed open marks the test as failed but still returns the document,
        // because EXPECT does not leave the function.
        auto doc = std::make_unique<ZIPDOC>();
        doc->AddView(&view);
        EXPECT_TRUE(doc->OnOpenDocument(path));
        return doc;
    }
    std::string Ini(const std::string& section, const std::string& key)
    {
        // The default text tells a missing key from a key that is present but empty.
        return host::IniReadString(drives.IniFile(), section, key, "<none>");
    }

    RecordingAppServices app;
    // Holds a pointer to app and is declared after it, so it is destroyed first and never refers
    // to a dead object.
    ScopedAppServices installApp{&app};
    ScriptedArchiveDialogs dialogs;
    HintRecorder view;
};

TEST_F(ZipDocTest, NewArchiveGetsItsExtensionAndLeavesNoFileUntilWritten)
{
    // The name has no extension; the document has to add .zip before it is used as path, tree root
    // and recent entry.
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\backup"));
    {
        ZIPDOC doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.PathName(), "c:\\zips\\backup.zip");
        ASSERT_NE(doc.root, nullptr);
        EXPECT_EQ(FullPath(doc.root.get()), "c:\\zips\\backup.zip");
        EXPECT_FALSE(Exists("c:\\zips\\backup.zip"));
        EXPECT_EQ(app.recent, (std::vector<std::string>{"c:\\zips\\backup.zip"}));
        EXPECT_EQ(Ini("Zip", "LastNewDirectory"), "c:\\zips");
        // The directory is available both as an INI value and through the function that later
        // dialogs can ask, and the two must agree.
        EXPECT_EQ(LastNewDirectory(), "c:\\zips");
    }
    // Closing an archive that was never written leaves no file and no recent entry.
    EXPECT_FALSE(Exists("c:\\zips\\backup.zip"));
    EXPECT_TRUE(app.recent.empty());
}

TEST_F(ZipDocTest, NewArchiveDialogComesBackUntilANameIsUsable)
{
    ZIPDOC open;
    WriteZip("c:\\zips\\open.zip", {{"a.txt", "a"}});
    ASSERT_TRUE(open.OnOpenDocument("c:\\zips\\open.zip"));

    // Three answers drive three rounds of the dialog: the open archive is refused, the existing
    // file is declined, and the empty answer cancels. Only the cancel ends the loop, with a false
    // result.
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\open.zip"));
    prompter.Expect(Box("Cannot overwrite open archive.", host::Icon::Stop), host::kIdOk);
    WriteFile("c:\\zips\\old.zip", "x");
    // The box below names old.zip although the answer says old, so the extension is added before
    // the check for an existing file. Checking the bare name would miss the file.
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\old"));
    prompter.Expect(Box("c:\\zips\\old.zip\nThis file already exists.\n\nReplace it?", host::Icon::Exclamation,
                        host::Buttons::YesNo),
                    host::kIdNo);
    dialogs.newArchive.push_back(std::nullopt);
    ZIPDOC doc;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(dialogs.newArchiveDirectories.size(), 3u);
    EXPECT_EQ(drives.ReadFile("c:\\zips\\old.zip"), "x");
}

TEST_F(ZipDocTest, NewArchiveRefusesTheOpenArchiveUnderAnyPathButNotItsCaseTwin)
{
    WriteZip("c:\\zips\\open.zip", {{"a.txt", "a"}});
    // The link gives the open archive a second path with a different directory, so comparing path
    // texts would not recognise it.
    std::filesystem::create_directory_symlink(Host("c:\\zips"), Host("c:\\alias"));
    ZIPDOC open;
    ASSERT_TRUE(open.OnOpenDocument("c:\\zips\\open.zip"));
    dialogs.newArchive.push_back(NameChoiceOf("c:\\alias\\open.zip"));
    prompter.Expect(Box("Cannot overwrite open archive.", host::Icon::Stop), host::kIdOk);
    // This differs from the open archive only in case and is a different file on the host, so it
    // is accepted without a question.
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\OPEN.zip"));
    ZIPDOC doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.PathName(), "c:\\zips\\OPEN.zip");
    EXPECT_EQ(CountEntries("c:\\zips\\open.zip", false), 1);
}

// The open archive is a file, not a spelling: its case twin is another file, and a path to it
// through another drive is the same file.
TEST_F(ZipDocTest, NewArchiveRefusesTheOpenArchiveFileByIdentity)
{
    ZIPDOC open;
    WriteZip("c:\\zips\\open.zip", {{"a.txt", "a"}});
    ASSERT_TRUE(open.OnOpenDocument("c:\\zips\\open.zip"));
    // Drive Z reaches the host's file system from its root, so a host path such as
    // /t/zips/open.zip becomes z:\t\zips\open.zip and names the same file as the path on C.
    std::string throughZ = "z:" + drives.HostDir('C', "zips/open.zip");
    std::replace(throughZ.begin(), throughZ.end(), '/', '\\');
    const struct {
        const char* label;
        std::string name;
        bool refused;
    } cases[] = {
        {"the open archive", "c:\\zips\\open.zip", true},
        {"the open archive through drive Z", throughZ, true},
        {"its case twin", "c:\\zips\\Open.zip", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs.newArchive.push_back(NameChoiceOf(c.name));
        if (c.refused) {
            prompter.Expect(Box("Cannot overwrite open archive.", host::Icon::Stop), host::kIdOk);
            // A refusal brings the dialog back, so a second answer is needed to end the loop; the
            // empty one cancels it.
            dialogs.newArchive.push_back(std::nullopt);
        }
        ZIPDOC doc;
        EXPECT_EQ(doc.OnNewDocument(), !c.refused);
        if (!c.refused) {
            EXPECT_EQ(doc.PathName(), c.name);
        }
        // An answer left over would mean that the dialog came up less often than expected, and it
        // would also leak into the next case.
        EXPECT_TRUE(dialogs.newArchive.empty());
    }
    EXPECT_FALSE(drives.ReadFile("c:\\zips\\open.zip").empty());
}

TEST_F(ZipDocTest, NewArchiveReplacesAnExistingFileOnYes)
{
    // The content is no archive, so replacing the file cannot depend on being able to read it as
    // one.
    WriteFile("c:\\zips\\old.zip", "not an archive");
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\old"));
    prompter.Expect(Box("c:\\zips\\old.zip\nThis file already exists.\n\nReplace it?", host::Icon::Exclamation,
                        host::Buttons::YesNo),
                    host::kIdYes);
    ZIPDOC doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.PathName(), "c:\\zips\\old.zip");
    EXPECT_FALSE(Exists("c:\\zips\\old.zip"));  // the new archive appears with the first add
}

TEST_F(ZipDocTest, NewMultiVolumeMarksComeFromTheDialog)
{
    ArchiveNameChoice choice = NameChoiceOf("c:\\zips\\set.zip");
    choice.multiVolume = true;
    choice.wipeDisks = true;
    dialogs.newArchive.push_back(choice);
    ZIPDOC doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.newMultiVolume);
    EXPECT_TRUE(doc.wipeDisks);
    // Multi-volume and wipe are separate marks on the document, and the add option is worked out
    // from both.
    EXPECT_EQ(MultiVolumeAddOptions(doc), vantzip::kMultiVolumeWipe);
}

TEST_F(ZipDocTest, OpenBuildsTheTreeAndRestoresTheWindowsDirectory)
{
    WriteZip("c:\\zips\\Tools.zip", {{"src/util/a.c", "a"}, {"b.txt", "b"}});
    // The window number is part of the section name, so window 3 reads Zip3. Both the value and
    // the number must be set before opening, because the directory is restored during
    // OnOpenDocument.
    host::IniWriteString(drives.IniFile(), "Zip3", "LastDirectory", "src\\util");
    ZIPDOC doc;
    doc.SetWindowNumber(3);
    ASSERT_TRUE(doc.OnOpenDocument("c:\\zips\\Tools.zip"));
    EXPECT_EQ(doc.CurrentDirectoryPath(), "src\\util");
    EXPECT_FALSE(doc.selfExtracting);
    EXPECT_FALSE(doc.newMultiVolume);
    EXPECT_EQ(app.recent.front(), "c:\\zips\\Tools.zip");

    // The saved directory is relative to the archive root: src is written, without the archive's
    // own path in front.
    doc.currentDir = FindDirectory(doc.root.get(), "src");
    doc.SaveWindowState();
    EXPECT_EQ(Ini("Zip3", "ArchiveFile"), "c:\\zips\\Tools.zip");
    EXPECT_EQ(Ini("Zip3", "LastDirectory"), "src");
}

TEST_F(ZipDocTest, OpenFailures)
{
    // A file that cannot be opened is also taken off the recent list, so the user is not offered
    // it again.
    prompter.Expect(Box("Unable to open file c:\\zips\\none.zip", host::Icon::Stop), host::kIdOk);
    ZIPDOC missing;
    EXPECT_FALSE(missing.OnOpenDocument("c:\\zips\\none.zip"));
    EXPECT_EQ(app.removedFromRecent, (std::vector<std::string>{"c:\\zips\\none.zip"}));

    // A directory exists but is no archive file; it gets the same message as a missing file.
    prompter.Expect(Box("Unable to open file c:\\zips", host::Icon::Stop), host::kIdOk);
    ZIPDOC directory;
    EXPECT_FALSE(directory.OnOpenDocument("c:\\zips"));
}

// An archive holding a name through a file of its own (a link "a", then "a/b") opens; only that
// entry is left out, and named.
TEST_F(ZipDocTest, AnEntryBelowAFileDoesNotKeepTheArchiveFromOpening)
{
    WriteZip("c:\\zips\\link.zip", {{"a", "1"}, {"a/b", "2"}, {"c", "3"}});
    prompter.Expect(Box("These entries are not shown and not extracted: a folder of their path is a file or a link "
                        "of the archive.\na/b",
                        host::Icon::Exclamation),
                    host::kIdOk);
    ZIPDOC doc;
    ASSERT_TRUE(doc.OnOpenDocument("c:\\zips\\link.zip"));
    EXPECT_NE(doc.root->children.Find("a"), nullptr);
    EXPECT_NE(doc.root->children.Find("c"), nullptr);
}

TEST_F(ZipDocTest, OpeningAFifoNamedLikeAnArchiveDoesNotWait)
{
    ASSERT_EQ(::mkfifo(Host("c:\\zips\\x.zip").c_str(), 0600), 0);
    // A child tries first, so that an open that waits for a writer fails the test instead of hanging it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so the destructors and the test report inherited from the
    // parent do not run twice. Exit status 0 stands for the expected refusal.
    if (child == 0) {
        prompter.Expect(Box("Unable to open file c:\\zips\\x.zip", host::Icon::Stop), host::kIdOk);
        ZIPDOC fifo;
        ::_exit(fifo.OnOpenDocument("c:\\zips\\x.zip") ? 1 : 0);
    }
    int status = 0;
    pid_t done = 0;
    // Polls up to 500 times with 10 ms between, about five seconds in all. waitpid returns 0 while
    // the child still runs, and done stays 0 if the time runs out.
    for (int waited = 0; waited < 500 && done == 0; ++waited) {
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0) ::usleep(10000);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_EQ(done, child) << "opening the FIFO blocked";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // What the child recorded vanished with its memory. Now that the open is known to return, it
    // is repeated here so that the box and the recent list can be checked.
    prompter.Expect(Box("Unable to open file c:\\zips\\x.zip", host::Icon::Stop), host::kIdOk);
    ZIPDOC fifo;
    EXPECT_FALSE(fifo.OnOpenDocument("c:\\zips\\x.zip"));
    EXPECT_EQ(app.removedFromRecent.back(), "c:\\zips\\x.zip");
}

TEST_F(ZipDocTest, ExeIsSelfExtractingAndTheDropMarkerBecomesExe)
{
    WriteZip("c:\\zips\\tool.exe", {{"a.txt", "a"}});
    ZIPDOC doc(ZipDocumentType::SelfExtracting);
    // A dot followed by three line feeds takes the place of the extension; the document replaces
    // the line feeds by exe and opens tool.exe.
    ASSERT_TRUE(doc.OnOpenDocument("c:\\zips\\tool.\n\n\n"));
    EXPECT_EQ(doc.PathName(), "c:\\zips\\tool.exe");
    EXPECT_TRUE(doc.selfExtracting);
    CommandState state;
    ASSERT_TRUE(doc.UpdateCommand(ID_MAKE_SELF_EXTRACTING, state));
    // The archive is self-extracting already, so the command to make it so is known but disabled.
    EXPECT_FALSE(state.enabled);
}

TEST_F(ZipDocTest, DroppedFileThatIsNoArchiveBecomesANewArchive)
{
    CurrentSettings().General.NameCase = host::LetterCase::Lower;  // the texts below are in lower case
    WriteFile("c:\\in\\Note.txt", "note");
    // Drop mode is what turns a file that is no archive into a question; it is set before the
    // document is asked to open the file.
    app.dropMode = true;
    app.droppedFiles = 1;
    asker.Expect({.text = "c:\\in\\note.txt is not a ZIP file.\nCreate new archive for it?",
                  .caption = "Dropping Non-ZIP files",
                  .yesToAllEnabled = false,
                  .defaultYes = false,
                  .answer = kAnswerYes});
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\notes.zip"));
    ZIPDOC doc;
    // The call succeeds although Note.txt is no archive: the file has been added to a new archive,
    // whose path is handed over through the application services.
    ASSERT_TRUE(doc.OnOpenDocument("c:\\in\\Note.txt"));
    EXPECT_EQ(app.dropAnswer, kAnswerYes);
    EXPECT_EQ(app.newDropArchive, "c:\\zips\\notes.zip");
    auto root = BuildFromArchive("c:\\zips\\notes.zip");
    // The entry keeps the case of the file on disk. Only the question shows the name in lower
    // case, so the display setting must not reach stored names.
    EXPECT_NE(root->children.Find("Note.txt"), nullptr);

    asker.Expect({.text = "c:\\in\\note.txt is not a ZIP file.\nCreate new archive for it?",
                  .caption = "Dropping Non-ZIP files",
                  .yesToAllEnabled = false,
                  .defaultYes = false,
                  .answer = kAnswerNo});
    // No further answer for the new-archive dialog is queued, since a No has to end the matter
    // before that dialog.
    ZIPDOC refused;
    EXPECT_FALSE(refused.OnOpenDocument("c:\\in\\Note.txt"));
}

TEST_F(ZipDocTest, CommentIsReadOnOpenAndWrittenBack)
{
    WriteZip("c:\\zips\\c.zip", {{"a.txt", "a"}});
    int posted = 0;
    // The callback counts requests to show a comment. It holds a reference to a local variable, so
    // it must not stay installed after this test.
    SetShowCommentsPoster([&](ZIPDOC*) { ++posted; });
    {
        auto doc = Open("c:\\zips\\c.zip");
        EXPECT_EQ(posted, 0);  // no comment yet
        // The line break is stored as carriage return and line feed, and must come back from the
        // file byte for byte.
        dialogs.comments.push_back(std::string("Hello\r\nWorld"));
        doc->OnComments();
        EXPECT_EQ(doc->comment, "Hello\r\nWorld");
        CommandState state;
        doc->UpdateCommand(ID_COMMENTS, state);
        EXPECT_TRUE(state.checked);
    }
    std::string stored;
    ASSERT_TRUE(GetComment("c:\\zips\\c.zip", stored));
    EXPECT_EQ(stored, "Hello\r\nWorld");
    // The document is opened afresh, so the comment can only come from the file. This time opening
    // posts one request to show it.
    auto again = Open("c:\\zips\\c.zip");
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(again->comment, "Hello\r\nWorld");
    {
        // An archive that a session restores keeps its comment but does not show it.
        RestoringArchives restoring;
        auto restored = Open("c:\\zips\\c.zip");
        EXPECT_EQ(restored->comment, "Hello\r\nWorld");
        EXPECT_EQ(posted, 1);
    }
    // Removes the callback before the counter it refers to goes out of scope.
    SetShowCommentsPoster(nullptr);
}

TEST_F(ZipDocTest, AddKeepsTheCommentAlsoWhenTheListsLeaveAFileOut)
{
    WriteZip("c:\\zips\\c.zip", {{"old.txt", "o"}});
    WriteFile("c:\\in\\a.txt", "a");
    WriteFile("c:\\in\\b.txt", "b");
    auto doc = Open("c:\\zips\\c.zip");
    dialogs.comments.push_back(std::string("keep me"));
    doc->OnComments();
    // One engine call per name: the call for b.txt has only an excluded candidate.
    CurrentSettings().Archive.AddExclude = "b.*";
    AddDialogChoice add;
    add.directory = "c:\\in";
    add.names = {"a.txt", "b.txt"};
    dialogs.filesToAdd.push_back(add);
    ASSERT_TRUE(doc->AddToOpenArchive(nullptr));
    // The comment is read back from the archive file as well as from the document, because adding
    // could lose it on disk while the copy in memory still looked right.
    std::string stored;
    ASSERT_TRUE(GetComment("c:\\zips\\c.zip", stored));
    EXPECT_EQ(stored, "keep me");
    EXPECT_EQ(doc->comment, "keep me");
    // old.txt and a.txt make two entries; b.txt is held back by the exclude list.
    EXPECT_EQ(CountEntries("c:\\zips\\c.zip", false), 2);
}

TEST_F(ZipDocTest, FailedCommentWriteRestoresTheListsAndSaysSo)
{
    WriteZip("c:\\zips\\c.zip", {{"a.txt", "a"}});
    // Both lists are given values that can be told from each other, so a failure path that left
    // them altered or swapped would show at the end.
    CurrentSettings().Archive.AddExclude = "*.bak";
    CurrentSettings().Archive.AddInclude = "*.c;*.h";
    auto doc = Open("c:\\zips\\c.zip");
    // Replaces the engine by one whose call returns 13 whatever it is given, which makes the
    // comment write fail without touching the archive.
    InstallEngineEntryPoints({[](vantzip::ZIPCMD&) { return 13; }, {}});
    dialogs.comments.push_back(std::string("new"));
    prompter.Expect(Box("Unable to modify comment.", host::Icon::Stop), host::kIdOk);
    doc->OnComments();
    EXPECT_EQ(CurrentSettings().Archive.AddExclude, "*.bak");
    EXPECT_EQ(CurrentSettings().Archive.AddInclude, "*.c;*.h");
}

TEST_F(ZipDocTest, TitleWithSizeOptions)
{
    CurrentSettings().General.NameCase = host::LetterCase::Lower;  // the texts below are in lower case
    struct Case {
        bool extract, comp, ratio, fullPath;
        const char* title;
    };
    const Case cases[] = {
        {true, true, true, true, "c:\\zips\\t.zip (1.23M 450.0K 63.5%)"},
        {false, true, true, false, "t.zip (450.0K 63.5%)"},
        {false, false, true, true, "c:\\zips\\t.zip (63.5%)"},
        {false, false, false, true, "c:\\zips\\t.zip"},
    };
    ZIPDOC doc;
    // The tree is built by hand with sizes of its own; the title needs only the nodes, so no
    // archive is written to disk.
    doc.root = NewArchiveRoot("c:\\zips\\", "t.zip");
    auto file = MakeChildNode(*doc.root, NodeKind::File, "big.bin");
    // The units are decimal: 1,234,567 bytes show as 1.23M and 450,000 as 450.0K. The ratio is the
    // share saved: 450,000 / 1,234,567 is about 0.3645, which leaves 63.5%.
    file->size = 1234567;
    file->compressedSize = 450000;
    AddChild(doc.root.get(), std::move(file));
    for (const Case& c : cases) {
        ZipSettings& z = CurrentSettings().Zip;
        z.ShowExtractSize = c.extract;
        z.ShowCompSize = c.comp;
        z.ShowCompRatio = c.ratio;
        z.ShowFullPath = c.fullPath;
        // The path is given with a capital T and the title shows a small one, because the name
        // case setting applies to the title.
        doc.SetPathName("c:\\zips\\T.zip", false);
        EXPECT_EQ(doc.Title(), c.title);
    }
}

TEST_F(ZipDocTest, SortCommandsToggleAndFollowTheColumns)
{
    ZIPDOC doc;
    doc.AddView(&view);
    // Choosing the current key again flips the direction, while choosing another key keeps it:
    // size, then size reversed, then name still reversed. The reverse command flips the direction
    // without changing the key.
    doc.RunCommand(ID_SORT_SIZE);
    EXPECT_EQ(doc.sortKey, kSortSize);
    EXPECT_FALSE(doc.reverseSort);
    doc.RunCommand(ID_SORT_SIZE);
    EXPECT_TRUE(doc.reverseSort);
    doc.RunCommand(ID_SORT_NAME);
    EXPECT_EQ(doc.sortKey, kSortName);
    EXPECT_TRUE(doc.reverseSort);
    doc.RunCommand(ID_SORT_REVERSE);
    EXPECT_FALSE(doc.reverseSort);
    EXPECT_EQ(view.hints, (std::vector<int>{5, 5, 5, 5}));

    // Only the date column is displayed, so sorting by size is not offered. The name stays
    // available whatever the columns are, and it is checked because it is the current key.
    doc.displayColumns = kColumnDate;
    CommandState size, date, name;
    doc.UpdateCommand(ID_SORT_SIZE, size);
    doc.UpdateCommand(ID_SORT_DATE, date);
    doc.UpdateCommand(ID_SORT_NAME, name);
    EXPECT_FALSE(size.enabled);
    EXPECT_TRUE(date.enabled);
    EXPECT_TRUE(name.enabled && name.checked);
}

// Needs no fixture, because the sort choice is worked out from the two numbers alone.
TEST(ZipDocSort, FromTheSettings)
{
    struct Case {
        int16_t sort, display;
        SortChoice expect;
    };
    // The first number is one key bit plus 32 for the reverse direction, so 4 + 32 is date,
    // reversed. A key whose column is not displayed falls back to name: size (8) does with display
    // 1. Ratio (64) works with 27 but not with 11, and those two differ only in bit 16.
    const Case cases[] = {
        {1, 27, {kSortName, false}}, {2, 27, {kSortExtension, false}},   {4, 27, {kSortDate, false}},
        {8, 27, {kSortSize, false}}, {16, 27, {kSortCompressed, false}}, {64, 27, {kSortRatio, false}},
        {8, 1, {kSortName, false}},  {4 + 32, 27, {kSortDate, true}},    {64, 11, {kSortName, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(SortFromSettings(c.sort, c.display), c.expect) << c.sort << "/" << c.display;
}

TEST_F(ZipDocTest, ClosingDeletesAnArchiveWithoutEntries)
{
    WriteZip("c:\\zips\\empty.zip", {});
    {
        // Leaving the scope destroys the document, and that is the moment when the archive without
        // entries is deleted.
        auto doc = Open("c:\\zips\\empty.zip");
    }
    EXPECT_FALSE(Exists("c:\\zips\\empty.zip"));
    EXPECT_EQ(app.refreshed, (std::vector<std::string>{"c:\\zips"}));

    WriteZip("c:\\zips\\set.zip", {{"a.txt", "a"}});
    {
        auto doc = Open("c:\\zips\\set.zip");
        // This mark deletes the archive on closing even though it holds an entry; the last case
        // shows that an entry without the mark keeps the file.
        doc->deleteOnClose = true;
    }
    EXPECT_FALSE(Exists("c:\\zips\\set.zip"));

    WriteZip("c:\\zips\\keep.zip", {{"a.txt", "a"}});
    {
        auto doc = Open("c:\\zips\\keep.zip");
    }
    EXPECT_TRUE(Exists("c:\\zips\\keep.zip"));
}

TEST_F(ZipDocTest, DeleteArchiveAsksAndClosesTheWindows)
{
    WriteZip("c:\\zips\\gone.zip", {{"a.txt", "a"}});
    auto doc = Open("c:\\zips\\gone.zip");
    int closed = 0;
    doc->closeWindows = [&] { ++closed; };
    host::testing::ExpectedQuestion ask =
        Box("Delete c:\\zips\\gone.zip?\nThe archive cannot be recovered if it is deleted.", host::Icon::Question,
            host::Buttons::YesNo);
    // The default button is No, so pressing Enter without thinking does not destroy the archive.
    ask.defaultButton = host::kIdNo;
    // The command runs twice with opposite answers. After No the file stays; after Yes it is gone.
    // The count of one at the end shows that the windows were closed for the Yes alone.
    prompter.Expect(ask, host::kIdNo);
    doc->RunCommand(ID_DELETE_ARCHIVE);
    EXPECT_TRUE(Exists("c:\\zips\\gone.zip"));
    prompter.Expect(ask, host::kIdYes);
    doc->RunCommand(ID_DELETE_ARCHIVE);
    EXPECT_FALSE(Exists("c:\\zips\\gone.zip"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(app.refreshed.back(), "c:\\zips");
}

TEST_F(ZipDocTest, RenameMovesTheFileAndTheRecentEntry)
{
    WriteZip("c:\\zips\\Tools.zip", {{"a.txt", "a"}});
    auto doc = Open("c:\\zips\\Tools.zip");
    // Drops the hints sent while the archive was opened, so that the check below sees only those
    // of the rename.
    view.hints.clear();
    // The target lies on another drive, in a directory that does not exist, and has no extension.
    // The directory is created after a Yes, and .zip is added to the name.
    dialogs.renameArchive.push_back(NameChoiceOf("d:\\saved\\Kit"));
    prompter.Expect(
        Box("Directory 'd:\\saved' does not exist.\nCreate it?", host::Icon::Question, host::Buttons::YesNo),
        host::kIdYes);
    ASSERT_TRUE(doc->RenameOrCopy(true));
    EXPECT_EQ(dialogs.renameRequests.back().fileName, "Tools.zip");
    EXPECT_EQ(dialogs.renameRequests.back().caption, "Rename Archive");
    EXPECT_FALSE(Exists("c:\\zips\\Tools.zip"));
    EXPECT_TRUE(Exists("d:\\saved\\Kit.zip"));
    EXPECT_EQ(doc->PathName(), "d:\\saved\\Kit.zip");
    // The tree root holds the file name in lower case, while PathName() keeps the case the user
    // typed; the two must not be compared as plain text.
    EXPECT_EQ(FullPath(doc->root.get()), "d:\\saved\\kit.zip");
    EXPECT_EQ(app.recent.front(), "d:\\saved\\Kit.zip");
    EXPECT_EQ(std::count(app.recent.begin(), app.recent.end(), "c:\\zips\\Tools.zip"), 0);
    EXPECT_EQ(view.hints, (std::vector<int>{kHintFileNameChanged}));
    EXPECT_EQ(Ini("Zip", "LastRenameDirectory"), "d:\\saved");
    // Both directories are refreshed, the old one first. The matching entries of rereads differ:
    // false for the source and true for the target.
    EXPECT_EQ(app.refreshed, (std::vector<std::string>{"c:\\zips", "d:\\saved"}));
    EXPECT_EQ(app.rereads, (std::vector<bool>{false, true}));
}

TEST_F(ZipDocTest, RenameOnTheSameDriveRenamesTheFile)
{
    WriteZip("c:\\zips\\old.zip", {{"a.txt", "a"}});
    auto doc = Open("c:\\zips\\old.zip");
    // Source and target are on the same drive, and the new name's capital letter must survive in
    // both the file and the document's path.
    dialogs.renameArchive.push_back(NameChoiceOf("c:\\zips\\New.zip"));
    ASSERT_TRUE(doc->RenameOrCopy(true));
    EXPECT_FALSE(Exists("c:\\zips\\old.zip"));
    EXPECT_TRUE(Exists("c:\\zips\\New.zip"));
    EXPECT_EQ(doc->PathName(), "c:\\zips\\New.zip");
    EXPECT_EQ(CountEntries("c:\\zips\\New.zip", false), 1);
}

TEST_F(ZipDocTest, RenameAndCopyOntoTheSameFileAreRefusedWhateverThePath)
{
    WriteZip("c:\\zips\\TOOLS.ZIP", {{"a.txt", std::string(40, 'a')}});
    std::filesystem::create_directory_symlink(Host("c:\\zips"), Host("c:\\alias"));
    // The size is checked after each refusal, because copying a file onto itself could truncate it
    // while the name still exists.
    const auto sizeBefore = std::filesystem::file_size(Host("c:\\zips\\TOOLS.ZIP"));
    auto doc = Open("c:\\zips\\TOOLS.ZIP");
    struct Case {
        const char* target;
        bool rename;
    };
    // The first target is the very same path, the other two reach the file through the linked
    // directory. Rename and copy both have to compare files and not spellings.
    const Case cases[] = {
        {"c:\\zips\\TOOLS.ZIP", true},
        {"c:\\alias\\TOOLS.ZIP", true},
        {"c:\\alias\\TOOLS.ZIP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.rename ? " rename" : " copy"));
        dialogs.renameArchive.push_back(NameChoiceOf(c.target));
        prompter.Expect(Box("New name same as old name.", host::Icon::Exclamation), host::kIdOk);
        EXPECT_FALSE(doc->RenameOrCopy(c.rename));
        ASSERT_TRUE(Exists("c:\\zips\\TOOLS.ZIP"));
        EXPECT_EQ(std::filesystem::file_size(Host("c:\\zips\\TOOLS.ZIP")), sizeBefore);
        EXPECT_EQ(doc->PathName(), "c:\\zips\\TOOLS.ZIP");
    }
    EXPECT_EQ(CountEntries("c:\\zips\\TOOLS.ZIP", false), 1);
}

TEST_F(ZipDocTest, NamesThatDifferInCaseAreTwoFiles)
{
    WriteZip("c:\\zips\\TOOLS.ZIP", {{"a.txt", "a"}});
    auto doc = Open("c:\\zips\\TOOLS.ZIP");
    // Only the case differs. On the host that is a second file, so the copy is allowed and the
    // document moves on to it.
    dialogs.renameArchive.push_back(NameChoiceOf("c:\\zips\\tools.zip"));
    ASSERT_TRUE(doc->RenameOrCopy(false));
    EXPECT_TRUE(Exists("c:\\zips\\TOOLS.ZIP"));
    EXPECT_EQ(CountEntries("c:\\zips\\tools.zip", false), 1);
    EXPECT_EQ(doc->PathName(), "c:\\zips\\tools.zip");
}

TEST_F(ZipDocTest, CopyNeedsRoomForTheWholeArchiveFile)
{
    // Ten stored bytes fit the 16 free bytes of drive E; the archive file with its headers does not.
    WriteZip("c:\\zips\\small.zip", {{"a.txt", std::string(10, 'a')}});
    auto doc = Open("c:\\zips\\small.zip");
    // Moving to another drive needs the same room as a copy, so both are refused. The source must
    // survive, which matters most for the rename, where it would otherwise be removed.
    for (bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "rename" : "copy");
        dialogs.renameArchive.push_back(NameChoiceOf("e:\\copy.zip"));
        prompter.Expect(Box("Not enough space on destination disk to perform operation!", host::Icon::Stop),
                        host::kIdOk);
        EXPECT_FALSE(doc->RenameOrCopy(rename));
        EXPECT_EQ(dialogs.renameRequests.back().caption, rename ? "Rename Archive" : "Save Copy of Archive As");
        EXPECT_FALSE(Exists("e:\\copy.zip"));
        EXPECT_TRUE(Exists("c:\\zips\\small.zip"));
    }
}

TEST_F(ZipDocTest, KilledCopyLeavesNoPartialArchiveAndTheNextCopyClearsItsFile)
{
    // Enough bytes that the copy takes a while.
    WriteZip("c:\\zips\\a.zip", {{"a.txt", std::string(64u << 20, 'a')}});
    auto doc = Open("c:\\zips\\a.zip");
    const std::uintmax_t size = std::filesystem::file_size(Host("c:\\zips\\a.zip"));
    const std::filesystem::path target = Host("d:\\b.zip");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child asks for a rename, which removes the source when it succeeds; the source must
        // therefore stay whole while the transfer is unfinished.
        dialogs.renameArchive.push_back(NameChoiceOf("d:\\b.zip"));
        doc->RenameOrCopy(true);
        ::_exit(0);
    }
    // Kill the copy as soon as anything of it shows on drive D.
    const std::filesystem::path drive = Host("d:\\");
    // Polls without a pause to catch the copy early. The loop also ends if the child is finished,
    // so a copy that never writes to the drive cannot hang the test.
    while (std::filesystem::is_empty(drive) && ::waitpid(child, nullptr, WNOHANG) == 0) {}
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The kill may come at different points, so the target may or may not exist. If it does, it
    // must have its full size: a partial archive may not stand under the final name.
    if (std::filesystem::exists(target)) {
        EXPECT_EQ(std::filesystem::file_size(target), size);
    }
    EXPECT_EQ(std::filesystem::file_size(Host("c:\\zips\\a.zip")), size);

    // The next copy there removes what the killed one left.
    dialogs.renameArchive.push_back(NameChoiceOf("d:\\b.zip"));
    ASSERT_TRUE(doc->RenameOrCopy(false));
    std::vector<std::string> left;
    // Lists the whole drive, so a leftover under another name would be found as well.
    for (const auto& entry : std::filesystem::directory_iterator(drive)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"b.zip"});
    EXPECT_EQ(std::filesystem::file_size(target), size);
}

TEST_F(ZipDocTest, SaveCopyWorksOnTheCopyAfterwards)
{
    WriteZip("c:\\zips\\a.zip", {{"a.txt", "a"}});
    auto doc = Open("c:\\zips\\a.zip");
    dialogs.renameArchive.push_back(NameChoiceOf("d:\\b.zip"));
    // With false the original stays, on disk and in the recent list, while the document continues
    // on the copy. Later changes therefore go to d:\b.zip.
    ASSERT_TRUE(doc->RenameOrCopy(false));
    EXPECT_TRUE(Exists("c:\\zips\\a.zip"));
    EXPECT_TRUE(Exists("d:\\b.zip"));
    EXPECT_EQ(doc->PathName(), "d:\\b.zip");
    EXPECT_NE(std::count(app.recent.begin(), app.recent.end(), "c:\\zips\\a.zip"), 0);
}

TEST_F(ZipDocTest, PasswordsAreKeptForTheRunAndShowACheckMark)
{
    ZIPDOC doc;
    // The fields are the encryption password, its confirmation, the decryption password and the
    // AES strength.
    dialogs.passwords.push_back(PasswordFields{"pw", "pw", "dec", 3});
    doc.RunCommand(ID_SET_PASSWORDS);
    CommandState state;
    doc.UpdateCommand(ID_SET_PASSWORDS, state);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(EncryptPassword(), "pw");
    EXPECT_EQ(DecryptPassword(), "dec");
    // Nothing of them reaches the INI file.
    std::ifstream ini(drives.IniFile());
    std::string text((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_EQ(text.find("pw"), std::string::npos);
    EXPECT_EQ(text.find("AES"), std::string::npos);

    // An empty answer stands for Cancel. The dialog must have been filled with the values kept so
    // far, and cancelling must leave them in force.
    dialogs.passwords.push_back(std::nullopt);
    doc.RunCommand(ID_SET_PASSWORDS);
    EXPECT_EQ(dialogs.passwordsShown.back().encryption, "pw");
    EXPECT_EQ(dialogs.passwordsShown.back().aesStrength, 3);
    EXPECT_EQ(EncryptAesStrength(), 3);
    EXPECT_EQ(EncryptPassword(), "pw");
}

TEST_F(ZipDocTest, AddCommandAddsRebuildsAndRemembersTheDirectory)
{
    WriteFile("c:\\in\\a.txt", "a");
    WriteFile("c:\\in\\b.txt", "b");
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\new.zip"));
    ZIPDOC doc;
    doc.AddView(&view);
    ASSERT_TRUE(doc.OnNewDocument());
    AddDialogChoice add;
    add.directory = "c:\\in";
    add.names = {"a.txt", "b.txt"};
    // With the full path saved, c:\in\a.txt is stored below the folder in, and the document then
    // shows that folder.
    add.saveFullPath = true;
    dialogs.filesToAdd.push_back(add);
    ASSERT_TRUE(doc.AddToOpenArchive(nullptr));
    EXPECT_EQ(CountFiles(FindDirectory(doc.root.get(), "in")), 2);
    EXPECT_EQ(doc.CurrentDirectoryPath(), "in");
    EXPECT_EQ(view.hints, (std::vector<int>{kHintContentsChanged}));
    EXPECT_EQ(Ini("Zip", "LastAddDirectory"), "c:\\in");
    EXPECT_EQ(LastAddDirectory(), "c:\\in");

    // Adding the same names again with AddOverwrite Never drops them all.
    CurrentSettings().Archive.AddOverwrite = OverwriteMode::Never;
    dialogs.filesToAdd.push_back(add);
    prompter.Expect(Box("No files to add that do not already exist in archive.", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(doc.AddToOpenArchive(nullptr));
    // The second dialog starts in the directory remembered from the first add, although that
    // second add came to nothing.
    EXPECT_EQ(dialogs.addRequests.back().initialDirectory, "c:\\in");
}

TEST_F(ZipDocTest, AddOverwriteNeverDropsOnlyNamesThatAreExactlyInTheArchive)
{
    // The names are chosen to mislead a loose comparison: x*.txt read as a pattern would match
    // in/xa.txt, and a.txt without regard to case would match in/A.txt. Only xa.txt is really in
    // the archive.
    WriteZip("c:\\zips\\w.zip", {{"in/xa.txt", "old"}, {"in/A.txt", "old"}});
    WriteFile("c:\\in\\x*.txt", "star");
    WriteFile("c:\\in\\a.txt", "lower");
    WriteFile("c:\\in\\xa.txt", "new");
    auto doc = Open("c:\\zips\\w.zip");
    CurrentSettings().Archive.AddOverwrite = OverwriteMode::Never;
    AddDialogChoice add;
    add.directory = "c:\\in";
    add.names = {"x*.txt", "a.txt", "xa.txt"};
    add.saveFullPath = true;
    dialogs.filesToAdd.push_back(add);
    ASSERT_TRUE(doc->AddToOpenArchive(nullptr));
    // Two old entries plus x*.txt and a.txt make four; xa.txt is dropped and adds none.
    EXPECT_EQ(CountEntries("c:\\zips\\w.zip", false), 4);
    vantzip::ZIPENTRYINFO info;
    std::vector<std::string> names;
    for (int i = 0; i < 4 && NextEntryInfo("c:\\zips\\w.zip", info); ++i) names.push_back(info.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in/A.txt", "in/a.txt", "in/x*.txt", "in/xa.txt"}));
}

TEST_F(ZipDocTest, CancelledMultiVolumeAddClosesTheWindowAndDeletesTheArchive)
{
    // Multi-volume archives are written to removable drives only.
    host::testing::TempDrives floppy("A=removable,1457664;C");
    floppy.MakeDirs("c:\\tmp");
    ASSERT_TRUE(floppy.WriteFile("c:\\in\\a.txt", "a"));
    ArchiveNameChoice choice = NameChoiceOf("a:\\set.zip");
    choice.multiVolume = true;
    dialogs.newArchive.push_back(choice);
    auto doc = std::make_unique<ZIPDOC>();
    ASSERT_TRUE(doc->OnNewDocument());
    int closed = 0;
    doc->closeWindows = [&] { ++closed; };
    AddDialogChoice add;
    add.directory = "c:\\in";
    add.names = {"a.txt"};
    dialogs.filesToAdd.push_back(add);
    // The user cancels as soon as the add starts and confirms the warning about the disk set.
    status.onText = [](StatusDialog& dialog) {
        // The hook may be called for several texts, so the check keeps the cancel, and the warning
        // that follows it, from being raised again.
        if (!dialog.IsCancelled()) dialog.Cancel();
    };
    host::testing::ExpectedQuestion warning = Box(
        "Canceling this operation will result in a bad set of disks.\nTherefore, if you cancel, Kelmar will close "
        "the zip file.\n If you have difficulties after canceling this operation\nexit Kelmar then restart it.\n\nAre "
        "you sure you want to cancel?",
        host::Icon::Exclamation, host::Buttons::YesNo);
    prompter.Expect(warning, host::kIdYes);
    EXPECT_FALSE(doc->AddToOpenArchive(nullptr));
    // The cancelled add marks the archive for deletion and asks the windows to close; the file
    // itself goes when the document is destroyed by the reset below.
    EXPECT_TRUE(doc->deleteOnClose);
    EXPECT_EQ(closed, 1);
    doc.reset();
    EXPECT_FALSE(Exists("a:\\set.zip"));
}

TEST_F(ZipDocTest, AddCommandRefusals)
{
    WriteFile("c:\\in\\a.txt", "a");
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\new.zip"));
    ZIPDOC doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The one chosen file is caught by the exclude list, so the add ends with a message instead of
    // calling for an empty operation.
    CurrentSettings().Archive.AddExclude = "*.txt";
    AddDialogChoice add;
    add.directory = "c:\\in";
    add.names = {"a.txt"};
    dialogs.filesToAdd.push_back(add);
    prompter.Expect(Box("No files to add!", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(doc.AddToOpenArchive(nullptr));

    // The two marks together stand for a set that is already written. No add answer is queued for
    // the second attempt, so the refusal has to come before the dialog.
    doc.newMultiVolume = doc.existingMultiVolume = true;
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(doc.AddToOpenArchive(nullptr));
    // The commands that would alter, move or copy such a set are still known to the document but
    // have to be reported as disabled.
    for (int id :
         {ID_ADD, ID_COMMENTS, ID_DELETE_ARCHIVE, ID_RENAME_ARCHIVE, ID_SAVE_COPY_AS, ID_DELETE, ID_CREATE_DIRECTORY}) {
        CommandState state;
        ASSERT_TRUE(doc.UpdateCommand(id, state));
        EXPECT_FALSE(state.enabled) << id;
    }
}

TEST_F(ZipDocTest, SettingsChangedSendsItsHints)
{
    ZIPDOC doc;
    doc.AddView(&view);
    SETTINGS& s = CurrentSettings();
    // Only the columns differ from the previous settings, yet the font hint follows too: it is
    // sent after each of the three calls in this test.
    s.Zip.Display = 3;
    doc.SettingsChanged();
    EXPECT_EQ(view.hints, (std::vector<int>{kHintColumnsChanged, kHintFontChanged}));

    view.hints.clear();
    s.Zip.Sort = 2;
    doc.SettingsChanged();
    EXPECT_EQ(view.hints, (std::vector<int>{kHintSortChanged, kHintFontChanged}));
    EXPECT_EQ(doc.sortKey, kSortExtension);

    view.hints.clear();
    // 8 is the size key and 32 the reverse bit. The key and the direction are taken over, but no
    // sort hint is listed below; the hint for the changed case comes in its place.
    s.Zip.Sort = 8 + 32;
    s.General.NameCase = host::LetterCase::Upper;
    s.General.ChildStatusBar = false;
    s.Zip.FontSize = 10;
    doc.SettingsChanged();
    EXPECT_EQ(view.hints, (std::vector<int>{kHintDisplayCaseChanged, kHintFontChanged, kHintStatusBarChanged}));
    EXPECT_EQ(doc.sortKey, kSortSize);
    EXPECT_TRUE(doc.reverseSort);
    // Ten points at 96 dots per inch are 960 / 72, or 13.3 pixels; adding 71 before the integer
    // division rounds this up to 14. A negative height is the Windows form for the character
    // height without internal leading.
    EXPECT_EQ(doc.logFont.height, -((10 * 96 + 71) / 72));
}

TEST_F(ZipDocTest, FontChoiceReachesTheViewsButNotTheSettings)
{
    ZIPDOC doc;
    doc.AddView(&view);
    // The dialog must be offered this font. The choice then changes the document's font alone, and
    // the setting read at the end still has the old name.
    const ListFont before = doc.logFont;
    EXPECT_EQ(before.faceName, "MS Sans Serif");
    dialogs.fonts.push_back(ListFont{-20, "Arial"});
    doc.RunCommand(ID_FONT);
    EXPECT_EQ(dialogs.fontsShown.back(), before);
    EXPECT_EQ(doc.logFont, (ListFont{-20, "Arial"}));
    EXPECT_EQ(view.hints, (std::vector<int>{kHintFontChanged}));
    EXPECT_EQ(CurrentSettings().Zip.FontName, "MS Sans Serif");
    // Cancelling sends no hint, so the count stays at the one from the first choice.
    dialogs.fonts.push_back(std::nullopt);
    doc.RunCommand(ID_FONT);
    EXPECT_EQ(view.hints.size(), 1u);
}

TEST_F(ZipDocTest, CommentsNeedARootAndAnUnfinishedSetRefusesThem)
{
    ZIPDOC none;
    none.OnComments();  // no tree: no dialog
    EXPECT_TRUE(dialogs.commentsShown.empty());

    WriteZip("c:\\zips\\c.zip", {{"a.txt", "a"}});
    auto doc = Open("c:\\zips\\c.zip");
    // With both marks set, the comment and rename commands each show the box and stop there. The
    // two empty request lists at the end prove that neither dialog was opened.
    doc->newMultiVolume = doc->existingMultiVolume = true;
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop), host::kIdOk);
    doc->OnComments();
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(doc->RenameOrCopy(true));
    EXPECT_TRUE(dialogs.commentsShown.empty());
    EXPECT_TRUE(dialogs.renameRequests.empty());
    // Clears the marks before the document is destroyed, so that it closes as an ordinary archive.
    doc->newMultiVolume = doc->existingMultiVolume = false;
}

TEST_F(ZipDocTest, ForgettingTheCurrentDirectoryMovesUp)
{
    WriteZip("c:\\zips\\f.zip", {{"a/b/c.txt", "c"}});
    auto doc = Open("c:\\zips\\f.zip");
    ZIPNODE* a = FindDirectory(doc->root.get(), "a");
    ZIPNODE* b = FindDirectory(doc->root.get(), "a\\b");
    doc->currentDir = b;
    // Forgetting a node that is not itself the current directory changes nothing, even when it is
    // the parent of the current one.
    doc->ForgetNode(a, doc->root.get());
    EXPECT_EQ(doc->currentDir, b);
    // Here the current directory is the node forgotten, so the document moves to the parent passed
    // as the second argument. Otherwise it would keep pointing at a node about to go away.
    doc->ForgetNode(b, a);
    EXPECT_EQ(doc->currentDir, a);
    EXPECT_EQ(doc->CurrentDirectoryPath(), "a");
    doc->currentDir = doc->root.get();
    EXPECT_EQ(doc->CurrentDirectoryPath(), "");
}

TEST_F(ZipDocTest, ArchiveInformationIsShownForTheRoot)
{
    WriteZip("c:\\zips\\i.zip", {{"a.txt", "abc"}});
    auto doc = Open("c:\\zips\\i.zip");
    doc->RunCommand(ID_ARCHIVE_INFORMATION);
    ASSERT_EQ(dialogs.informationShown.size(), 1u);
    EXPECT_EQ(dialogs.informationShown[0].archive, "c:\\zips\\i.zip");
    // The total is the number of entries: one file gives 1, whatever its size.
    EXPECT_EQ(dialogs.informationShown[0].total, "1");
}

}  // namespace
}  // namespace kelmar::testing

namespace kelmar::testing {
namespace {

// Reads the names of an archive in an order that does not depend on how they were stored. The
// count limits the loop and a failing NextEntryInfo ends it early, so an unreadable archive yields
// a short or empty list instead of an endless loop.
std::vector<std::string> SortedEntryNames(const std::string& archive)
{
    std::vector<std::string> names;
    const int64_t count = CountEntries(archive, false);
    vantzip::ZIPENTRYINFO info;
    for (int64_t i = 0; i < count && NextEntryInfo(archive, info); ++i) names.push_back(info.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ZipDocTest, AddedFoldersKeepTheirTreeAndGoIntoTheViewedFolderOnRequest)
{
    WriteZip("c:\\zips\\f.zip", {{"docs/old.txt", "old"}});
    WriteFile("c:\\in\\top.txt", "t");
    WriteFile("c:\\in\\proj\\main.c", "m");
    WriteFile("c:\\in\\proj\\skip.bak", "b");
    WriteFile("c:\\in\\proj\\sub\\deep.h", "d");
    CurrentSettings().Archive.AddExclude = "*.bak";
    auto doc = Open("c:\\zips\\f.zip");

    // A folder and a file at the top: the folder under its own name, relative to its parent.
    AddDialogChoice add;
    add.directory = "c:\\in";
    // One folder and one plain file go through the same add, since the folder is walked with its
    // subfolders and the file is not.
    add.names = {"proj", "top.txt"};
    dialogs.filesToAdd.push_back(add);
    ASSERT_TRUE(doc->AddToOpenArchive(nullptr));
    // Folders get entries of their own, with a trailing slash. skip.bak is missing, which shows
    // that the exclude list is also applied to files found inside a folder.
    EXPECT_EQ(
        SortedEntryNames("c:\\zips\\f.zip"),
        (std::vector<std::string>{"docs/old.txt", "proj/", "proj/main.c", "proj/sub/", "proj/sub/deep.h", "top.txt"}));
    EXPECT_EQ(doc->CurrentDirectoryPath(), "") << "the files went to the top, which is shown";
    EXPECT_EQ(dialogs.addRequests.back().viewedFolder, "\\");

    // The same into the folder viewed; the box is remembered.
    doc->SetCurrentDirectory(FindDirectory(doc->root.get(), "docs"));
    // The request is the one used before apart from this mark, so the different place in the
    // archive is due to it alone.
    add.intoViewedFolder = true;
    dialogs.filesToAdd.push_back(add);
    ASSERT_TRUE(doc->AddToOpenArchive(nullptr));
    EXPECT_EQ(dialogs.addRequests.back().viewedFolder, "\\docs");
    // The dialog was still offered the old value, because the box is remembered only after it has
    // been accepted; the INI value on the next line is the new one.
    EXPECT_FALSE(dialogs.addRequests.back().intoViewedFolder);
    EXPECT_EQ(Ini("Zip", "AddIntoViewed"), "TRUE");
    const std::vector<std::string> names = SortedEntryNames("c:\\zips\\f.zip");
    // Only the expected names are looked up, since the entries added at the top by the first step
    // are still in the archive.
    for (const char* expected : {"docs/old.txt", "docs/proj/main.c", "docs/proj/sub/deep.h", "docs/top.txt"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_EQ(std::find(names.begin(), names.end(), "docs/proj/skip.bak"), names.end()) << "the exclude list holds";
    EXPECT_EQ(doc->CurrentDirectoryPath(), "docs");

    // A folder alone, into the folder viewed.
    WriteFile("c:\\in\\solo\\s.txt", "s");
    // The directory and the mark carry over from the previous step; only the names change, so the
    // folder lands below docs.
    add.names = {"solo"};
    dialogs.filesToAdd.push_back(add);
    ASSERT_TRUE(doc->AddToOpenArchive(nullptr));
    EXPECT_TRUE(dialogs.addRequests.back().intoViewedFolder) << "preset from KELMAR.INI";
    const std::vector<std::string> after = SortedEntryNames("c:\\zips\\f.zip");
    EXPECT_NE(std::find(after.begin(), after.end(), "docs/solo/s.txt"), after.end());
}

}  // namespace
}  // namespace kelmar::testing
