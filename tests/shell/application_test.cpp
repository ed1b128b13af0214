// The application object: Reset Preferences, Open document, dropped files, the recent file list,
// file manager windows shown a directory, the close check, and the single-instance socket.
#include "bridge/testing/scriptedoverwriteasker.h"
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "strings/commandids.h"
#include "shell/application.h"
#include "appcore/settingstable.h"
#include "shell/mainframe.h"
#include "shell/preferences/generalpage.h"
#include "shell/preferences/preferencesdialog.h"
#include "shell/registration.h"
#include "shell/toolbarex.h"
#include "host/testing/scriptedprompter.h"
#include "tests/appcore/scopedsettings.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kelmar {
namespace {

using host::testing::Box;

// One open window of the fakes below; records what the application asks of it.
class FakeDocument : public ChildDocument {
public:
    // Stores the path directly instead of through SetPathName, so a freshly opened document has
    // setPathCalls at 0 and leaves the recent file list alone. A count of 1 in a test therefore
    // means one later call by the application.
    FakeDocument(DocumentKind kind, QMdiSubWindow* window, std::string path)
        : m_kind(kind), m_window(window), m_path(std::move(path))
    {
    }
    DocumentKind Kind() const override { return m_kind; }
    QMdiSubWindow* Window() const override { return m_window; }
    std::string PathName() const override { return m_path; }
    void SetPathName(const std::string& path) override
    {
        m_path = path;
        ++setPathCalls;
        // The application is reached through the global service pointer because the document keeps
        // no reference to it. The check lets the fake work while no services are installed.
        if (AppServices* app = GetAppServices()) app->AddToRecentFiles(path);
    }
    void Reread() override { ++rereads; }
    // Reports success for whatever path it gets, so a drop onto this fake is never interrupted by
    // a failed add, and added shows the exact order of the calls.
    bool AddFile(const std::string& path, bool) override
    {
        added.push_back(path);
        return true;
    }
    void SettingsChanged() override { ++settingsChanged; }
    std::string CurrentPath() const override { return current; }
    // The path arrives without a drive, so the first two characters of current are kept and the
    // rest is replaced: with current "d:\work", a call with "\WORK" leaves "d:\WORK". Current must
    // therefore begin with a drive letter and a colon.
    void GoToPath(const std::string& path) override
    {
        current = current.substr(0, 2) + path;
        moves.push_back(path);
    }
    void UpdateAllViews(int hint) override { hints.push_back(hint); }

    std::string current;
    std::vector<std::string> moves;
    std::vector<int> hints;
    std::vector<std::string> added;
    int setPathCalls = 0;
    int rereads = 0;
    int settingsChanged = 0;

private:
    DocumentKind m_kind;
    QMdiSubWindow* m_window;
    std::string m_path;
};

// Opens windows of one kind; a path that is not "an archive" makes the drop offer of the archive
// document: the scripted answer becomes the drop answer, Yes creates "<name>.zip".
class FakeFactory : public ChildWindowFactory {
public:
    explicit FakeFactory(DocumentKind kind) : m_kind(kind) {}
    // Outside drop mode, or for a path listed in archives, the path is used as it stands. A null
    // result means the drop offer was declined and no window was made.
    std::unique_ptr<ChildDocument> Open(QMdiArea* area, const std::string& path) override
    {
        opened.push_back(path);
        AppServices* app = GetAppServices();
        std::string docPath = path;
        if (!path.empty() && app->InDropMode() && !archives.count(path)) {
            // The answer is handed to the application before the early return, so it is known
            // there even when no document comes back.
            app->SetDropAnswer(dropOfferAnswer);
            if (dropOfferAnswer != kDropAnswerYes && dropOfferAnswer != kDropAnswerYesToAll) return nullptr;
            // Everything from the last dot on is replaced: "c:\a.txt" becomes "c:\a.zip". With no
            // dot in the path, find_last_of gives npos, substr keeps the whole string and ".zip"
            // is appended.
            docPath = path.substr(0, path.find_last_of('.')) + ".zip";
            app->SetNewDropArchivePath(docPath);
        }
        // The MDI area takes ownership of the subwindow, and the subwindow of the plain widget
        // inside it. The document gets a bare pointer and must not delete it.
        QMdiSubWindow* window = area->addSubWindow(new QWidget);
        window->show();
        auto doc = std::make_unique<FakeDocument>(m_kind, window, docPath);
        doc->current = "c:\\";
        // The caller owns the document; last is a borrowed pointer for the tests and is valid only
        // as long as the application keeps that document. The next Open overwrites it, so a test
        // with two windows has to copy it in between.
        last = doc.get();
        return doc;
    }

    std::vector<std::string> opened;
    // Paths that count as real archives. The fixture's archive test reads the same set, so the
    // application and this factory agree on which dropped files are archives.
    std::set<std::string> archives;
    int dropOfferAnswer = kDropAnswerYes;
    FakeDocument* last = nullptr;

private:
    DocumentKind m_kind;
};

// Runs a real KelmarApplication and main frame against fake windows and temporary drives. The
// factories are members declared before m_app because the application is given their addresses and
// must not outlive them.
class ApplicationTest : public host::testing::TempDrivesTest {
protected:
    kelmar::testing::ScopedSettings m_settings;

    // The base class goes first, since Drives() supplies the INI path. The settings record and the
    // application get that same path, so a test can read back from one file what either of them
    // wrote.
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        CurrentSettings().IniPath = Drives().IniFile();
        m_app = std::make_unique<KelmarApplication>(Drives().IniFile(), "/opt/kelmar");
        m_app->SetFactory(DocumentKind::Archive, &m_archives);
        m_app->SetFactory(DocumentKind::SelfExtracting, &m_selfExtracting);
        m_app->SetFactory(DocumentKind::FileManager, &m_fileManagers);
        // The lambda looks into the set when it is called, not now, so a test may still add
        // archives after SetUp.
        m_app->SetArchiveTest([this](const std::string& path) { return m_archives.archives.count(path) > 0; });
        m_app->CreateMainFrame();
    }

    // Undoes SetUp in reverse: the frame is deleted while its application still exists, then the
    // application goes, and the base class, which provided the INI file, comes last.
    void TearDown() override
    {
        delete m_app->MainFrame();
        m_app.reset();
        TempDrivesTest::TearDown();
    }

    FakeFactory m_archives{DocumentKind::Archive};
    FakeFactory m_selfExtracting{DocumentKind::SelfExtracting};
    FakeFactory m_fileManagers{DocumentKind::FileManager};
    std::unique_ptr<KelmarApplication> m_app;
};

// The 9 is set in memory only. After No it must still be there, and the empty Archive section
// shows that the command did not write to the INI file on the way.
TEST_F(ApplicationTest, ResetPreferencesNoChangesNothing)
{
    CurrentSettings().Archive.Compression = 9;
    host::testing::ScriptedPrompter prompter;
    prompter.Expect(
        Box("Are you sure you want to reset all the preferences?", host::Icon::Question, host::Buttons::YesNo),
        host::kIdNo);
    EXPECT_TRUE(m_app->RunCommand(ID_RESET_PREFERENCES));
    EXPECT_EQ(CurrentSettings().Archive.Compression, 9);
    EXPECT_TRUE(host::IniReadSection(Drives().IniFile(), "Archive").empty());
}

// Three settings are moved first so that the reset has something to undo. The settings table then
// drives the check, so a key added to the table later is covered without a change here.
TEST_F(ApplicationTest, ResetPreferencesYesWritesEveryKey)
{
    CurrentSettings().Archive.Compression = 9;
    CurrentSettings().General.ToolBar = false;
    CurrentSettings().FileManager.FontColor = -1;
    host::testing::ScriptedPrompter prompter;
    prompter.Expect(
        Box("Are you sure you want to reset all the preferences?", host::Icon::Question, host::Buttons::YesNo),
        host::kIdYes);
    EXPECT_TRUE(m_app->RunCommand(ID_RESET_PREFERENCES));
    int keys = 0;
    SETTINGS written = CurrentSettings();
    VisitSettingsKeys(written, [&](const SettingsKey& key, auto&) {
        ++keys;
        const std::string value = host::IniReadString(Drives().IniFile(), key.section, key.name, "<none>");
        EXPECT_NE(value, "<none>") << key.section << "/" << key.name;
        if (key.reset != nullptr && key.name != "TempFilePath") {
            EXPECT_EQ(value, key.reset) << key.section << "/" << key.name;
        }
    });
    // Without this bound, a visitor that reached no keys would let the test pass without having
    // checked anything.
    EXPECT_GT(keys, 30);
    EXPECT_EQ(host::IniReadString(Drives().IniFile(), "General", "TempFilePath", ""), "C:\\tmp");
    EXPECT_EQ(host::IniReadString(Drives().IniFile(), "FileManager", "FontColor", ""), "-1");
    // The frame is not shown in this test, so isVisible would be false in any case. isVisibleTo
    // asks whether the toolbar would appear along with the frame, which proves that the reset
    // reached the live window and not just the record.
    EXPECT_TRUE(m_app->MainFrame()->ToolBar()->isVisibleTo(m_app->MainFrame()));
}

TEST_F(ApplicationTest, PreferencesSavesWhicheverButtonClosedItAndApplies)
{
    ASSERT_TRUE(Drives().MakeDirs("c:\\tmp"));
    CurrentSettings().General.TempFilePath = "c:\\tmp";
    MAINFRAME* frame = m_app->MainFrame();
    frame->show();
    // Cancel runs first because it must leave ToolBar true. The OK pass then starts from the same
    // state, and clearing the box is a real change again.
    for (const bool ok : {false, true}) {
        // RunCommand does not return until the modal dialog closes, so the click has to be queued
        // beforehand. The zero timer fires inside the dialog's own event loop, where the dialog is
        // the active modal widget.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->General()->Control<QCheckBox>(1043)->setChecked(false);  // Show Toolbar
            if (ok)
                dialog->OnOK();
            else
                dialog->OnCancel();
        });
        EXPECT_TRUE(m_app->RunCommand(ID_PREFERENCES));
        // Saved either way; Cancel keeps the record as it was.
        EXPECT_EQ(host::IniReadString(Drives().IniFile(), "General", "ToolBar", "<none>"), ok ? "FALSE" : "TRUE");
        // With ok false the record and the toolbar stay on; with ok true both go off. The frame
        // has to follow at once, without a restart.
        EXPECT_EQ(CurrentSettings().General.ToolBar, !ok);
        EXPECT_EQ(frame->ToolBar()->isVisibleTo(frame), !ok);
    }
}

// Whether an archive is already open is decided by the file it names, not by the spelling of the
// path. The two files differ in case alone, so the test needs a host file system that tells them
// apart.
TEST_F(ApplicationTest, OpeningAnOpenArchiveActivatesItsWindow)
{
    ASSERT_TRUE(Drives().WriteFile("c:\\a.zip", "a"));
    ASSERT_TRUE(Drives().WriteFile("c:\\A.ZIP", "A"));
    EXPECT_TRUE(m_app->OpenDocument("c:\\a.zip"));
    // Opening a second window takes the activation away from a.zip, so the later check on the
    // active window can't pass by chance.
    EXPECT_TRUE(m_app->OpenDocument("c:\\b.exe"));
    EXPECT_EQ(m_archives.opened, std::vector<std::string>{"c:\\a.zip"});
    EXPECT_EQ(m_selfExtracting.opened, std::vector<std::string>{"c:\\b.exe"});
    QMdiSubWindow* first = m_app->Documents()[0]->Window();
    // The same file, also through drive Z (which maps "/"), is the open archive.
    std::string throughZ = "z:" + Drives().HostDir('C', "a.zip");
    // HostDir gives a host path with forward slashes. For a host file /t/a.zip the result is
    // "z:\t\a.zip", a second DOS name for the same file.
    std::replace(throughZ.begin(), throughZ.end(), '/', '\\');
    for (const std::string& again : {std::string("c:\\a.zip"), throughZ}) {
        SCOPED_TRACE(again);
        // False here means that no new document was made, not that something failed: the existing
        // window is brought to the front instead.
        EXPECT_FALSE(m_app->OpenDocument(again));
        EXPECT_EQ(m_archives.opened.size(), 1u);
        EXPECT_EQ(m_app->MainFrame()->MdiArea()->activeSubWindow(), first);
    }
    // Its case twin is another file and opens in a window of its own.
    EXPECT_TRUE(m_app->OpenDocument("c:\\A.ZIP"));
    EXPECT_EQ(m_archives.opened, (std::vector<std::string>{"c:\\a.zip", "c:\\A.ZIP"}));
}

// The first file creates the target archive through the factory's offer. The Yes given there does
// not cover the others: b.txt is still asked about, and it is Yes to All at that question which
// lets c, d and e through.
TEST_F(ApplicationTest, DroppingFiveNonArchivesWithYesToAllAddsTheRestWithoutAsking)
{
    const std::vector<std::string> files = {"c:\\setup.exe", "c:\\b.txt", "c:\\c.txt", "c:\\d.txt", "c:\\e.txt"};
    ScriptedOverwriteAsker asker;
    asker.Expect(
        {"Add file:\tc:\\b.txt to archive c:\\setup.zip?", "Dropping Non-ZIP files", true, true, kAnswerYesToAll});
    m_app->DropFiles(files);
    // setup.exe went to the archive type under the marker name, never to the self-extracting type.
    ASSERT_EQ(m_archives.opened.size(), 1u);
    // The extension is replaced by three line feeds, which no longer reads as an .exe name. The
    // factory cuts at the last dot, so the new archive still becomes "c:\setup.zip".
    EXPECT_EQ(m_archives.opened[0], "c:\\setup.\n\n\n");
    EXPECT_TRUE(m_selfExtracting.opened.empty());
    FakeDocument* target = m_archives.last;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->PathName(), "c:\\setup.zip");
    EXPECT_EQ(target->added, (std::vector<std::string>{"c:\\b.txt", "c:\\c.txt", "c:\\d.txt", "c:\\e.txt"}));
    // Four files were added but the window is reread once, after the last of them.
    EXPECT_EQ(target->rereads, 1);
    EXPECT_EQ(m_app->RecentFiles().Entries()[0], "c:\\setup.zip");
    // The marker name is internal to the drop. Were it recorded as a recent file, the menu would
    // offer a path that does not exist.
    for (const std::string& entry : m_app->RecentFiles().Entries()) EXPECT_EQ(entry.find('\n'), std::string::npos);
    // Drop mode and the remembered answer are both reset at the end; otherwise Yes to All would
    // carry over into the next drop.
    EXPECT_FALSE(m_app->InDropMode());
    EXPECT_EQ(m_app->DropAnswer(), kDropAnswerNo);
}

// a.txt creates a.zip, b.txt is asked about and cancelled, and c.txt is then passed over without a
// question of its own.
TEST_F(ApplicationTest, CancelInADropSkipsTheRest)
{
    m_archives.archives.insert("c:\\real.zip");
    ScriptedOverwriteAsker asker;
    asker.Expect({"Add file:\tc:\\b.txt to archive c:\\a.zip?", "Dropping Non-ZIP files", true, true, kAnswerCancel});
    m_app->DropFiles({"c:\\a.txt", "c:\\b.txt", "c:\\c.txt", "c:\\real.zip"});
    EXPECT_TRUE(m_archives.last->added.empty());
    // Archives among the dropped files still open; the cancelled ones are skipped.
    EXPECT_EQ(m_archives.opened, (std::vector<std::string>{"c:\\a.txt", "c:\\real.zip"}));
}

// Added in the order d, c, b, a, the list reads a, b, c, d, newest first. Removal ignores case,
// and the last entry fills the gap instead of the others moving up, which gives a, d, c and an
// empty slot.
TEST_F(ApplicationTest, RecentFilesRemovalReachesTheMenu)
{
    for (const char* p : {"c:\\d.zip", "c:\\c.zip", "c:\\b.zip", "c:\\a.zip"}) m_app->AddToRecentFiles(p);
    m_app->RemoveFromRecentFiles("C:\\B.ZIP");
    EXPECT_EQ(m_app->RecentFiles().Entries(), (std::array<std::string, 4>{"c:\\a.zip", "c:\\d.zip", "c:\\c.zip", ""}));
    MAINFRAME* frame = m_app->MainFrame();
    // Menu ids run on from ID_FILE_MRU_FILE1, so +1 is the second entry with the label "&2". The
    // emptied fourth slot has no action at all, and +2 must open c.zip, the entry now in third
    // place.
    ASSERT_NE(frame->Action(ID_FILE_MRU_FILE1 + 1), nullptr);
    EXPECT_EQ(frame->Action(ID_FILE_MRU_FILE1 + 1)->text(), QStringLiteral("&2 c:\\d.zip"));
    EXPECT_EQ(frame->Action(ID_FILE_MRU_FILE1 + 3), nullptr);
    EXPECT_TRUE(m_app->RunCommand(ID_FILE_MRU_FILE1 + 2));
    EXPECT_EQ(m_archives.opened, std::vector<std::string>{"c:\\c.zip"});
}

TEST_F(ApplicationTest, FileOpenStartsInTheLastDirectoryAndRemembersTheNewOne)
{
    host::IniWriteString(Drives().IniFile(), "Zip", "LastOpenDirectory", "c:\\old");
    std::vector<std::string> seen;
    // The chooser stands in for the file dialog and puts title, directory and filters into one
    // vector, so a single comparison checks them and the order of the filters.
    m_app->SetOpenFileChooser([&seen](const std::string& title, const std::string& directory,
                                      const std::vector<std::string>& filters) -> std::optional<std::string> {
        seen = {title, directory};
        seen.insert(seen.end(), filters.begin(), filters.end());
        return std::string("d:\\new\\x.zip");
    });
    EXPECT_TRUE(m_app->RunCommand(ID_FILE_OPEN));
    EXPECT_EQ(seen, (std::vector<std::string>{"File Open", "c:\\old", "ZIP Files (*.zip)", "Self-extract Files (*.exe)",
                                              "All Files (*)"}));
    EXPECT_EQ(host::IniReadString(Drives().IniFile(), "Zip", "LastOpenDirectory", ""), "d:\\new");
    EXPECT_EQ(m_archives.opened, std::vector<std::string>{"d:\\new\\x.zip"});

    // An empty optional is a cancelled dialog. The command still counts as handled and returns
    // true, but no further document is opened.
    m_app->SetOpenFileChooser([](const std::string&, const std::string&, const std::vector<std::string>&) {
        return std::optional<std::string>();
    });
    EXPECT_TRUE(m_app->RunCommand(ID_FILE_OPEN));
    EXPECT_EQ(m_archives.opened.size(), 1u);
}

TEST_F(ApplicationTest, ShowDirectoryMovesFileManagersOnThatDriveOnly)
{
    ASSERT_TRUE(m_app->NewDocument(DocumentKind::FileManager));
    FakeDocument* onC = m_fileManagers.last;
    ASSERT_TRUE(m_app->NewDocument(DocumentKind::FileManager));
    FakeDocument* onD = m_fileManagers.last;
    // Both windows start at "c:\" from the factory, so this one is put on drive D by hand before
    // the application compares drives.
    onD->current = "d:\\work";
    // The upper case "C:" has to match a window whose path begins with "c:". The window receives
    // the directory without its drive, followed by an update with hint 2.
    m_app->ShowDirectoryInFileManagers("C:\\DOS\\UTIL");
    EXPECT_EQ(onC->moves, std::vector<std::string>{"\\DOS\\UTIL"});
    EXPECT_EQ(onC->hints, std::vector<int>{2});
    EXPECT_TRUE(onD->moves.empty());

    // Here the path matches the directory the D window already shows, apart from case. It is sent
    // there again with hint 0, and the hint count of the C window stays at 1.
    m_app->RefreshFileManagers("D:\\WORK", true);
    EXPECT_EQ(onD->moves, std::vector<std::string>{"\\WORK"});
    EXPECT_EQ(onD->hints, std::vector<int>{0});
    EXPECT_EQ(onC->hints.size(), 1u);
}

// Restored archives come from sections numbered from 1, Zip1 and Zip2, and the extension picks the
// factory. The path passed in is deliberately not created, and it must open no window.
TEST_F(ApplicationTest, StartupOpensFileManagersAndReopensArchives)
{
    const std::string ini = Drives().IniFile();
    ASSERT_TRUE(Drives().WriteFile("c:\\one.zip", "x"));
    ASSERT_TRUE(Drives().WriteFile("c:\\two.exe", "x"));
    host::IniWriteString(ini, "General", "FileManagers", "2");
    host::IniWriteString(ini, "General", "OpenArchives", "2");
    host::IniWriteString(ini, "Zip1", "ArchiveFile", "c:\\one.zip");
    host::IniWriteString(ini, "Zip2", "ArchiveFile", "c:\\two.exe");
    m_app->OpenStartupWindows("c:\\missing.zip");
    EXPECT_EQ(m_fileManagers.opened.size(), 2u);
    EXPECT_EQ(m_archives.opened, std::vector<std::string>{"c:\\one.zip"});
    EXPECT_EQ(m_selfExtracting.opened, std::vector<std::string>{"c:\\two.exe"});
}

TEST_F(ApplicationTest, EveryFileOfTheCommandLineOpensAWindowAfterTheRequestedFileManager)
{
    ASSERT_TRUE(Drives().WriteFile("c:\\one.zip", "x"));
    ASSERT_TRUE(Drives().WriteFile("c:\\two.zip", "x"));
    ASSERT_TRUE(Drives().WriteFile("c:\\three.exe", "x"));
    host::IniWriteString(Drives().IniFile(), "General", "FileManagers", "1");
    // Keeps archives of an earlier session out, so the opened lists hold just what the command
    // line asked for.
    CurrentSettings().General.OpenArchs = false;
    m_app->OpenStartupWindows({"c:\\one.zip", "c:\\missing.zip", "c:\\two.zip", "c:\\three.exe"}, "c:\\work");
    EXPECT_EQ(m_archives.opened, (std::vector<std::string>{"c:\\one.zip", "c:\\two.zip"}));
    EXPECT_EQ(m_selfExtracting.opened, std::vector<std::string>{"c:\\three.exe"});
    EXPECT_EQ(m_fileManagers.opened.size(), 2u) << "the restored window and the requested one";
    // The fakes do not fetch the directory, so it is still waiting here. The next call, with an
    // empty string, opens a third window and must clear it, or that window would start in the old
    // directory.
    EXPECT_EQ(m_app->NextFileManagerDirectory(), "c:\\work");

    m_app->OpenFileManagerFromShell(QString());
    EXPECT_EQ(m_fileManagers.opened.size(), 3u);
    EXPECT_EQ(m_app->NextFileManagerDirectory(), "");
}

TEST_F(ApplicationTest, NoFileManagerWindowWhenTheCountIsZero)
{
    host::IniWriteString(Drives().IniFile(), "General", "FileManagers", "0");
    CurrentSettings().General.OpenArchs = false;
    m_app->OpenStartupWindows("");
    EXPECT_TRUE(m_fileManagers.opened.empty());
}

// 2000000000 still fits a 32-bit int, so the number is read correctly and it is the limit of 64
// that stops the loop.
TEST_F(ApplicationTest, ADamagedFileManagerCountOpensABoundedNumberOfWindows)
{
    host::IniWriteString(Drives().IniFile(), "General", "FileManagers", "2000000000");
    CurrentSettings().General.OpenArchs = false;
    m_app->OpenStartupWindows("");
    EXPECT_EQ(m_fileManagers.opened.size(), 64u);
}

TEST_F(ApplicationTest, AcceleratorsRunTheirCommands)
{
    MAINFRAME* frame = m_app->MainFrame();
    frame->show();
    // Qt delivers a shortcut only to the active window, so the frame is shown and activated before
    // the key is sent.
    QApplication::setActiveWindow(frame);
    QTest::keyClick(frame, Qt::Key_F9);
    EXPECT_EQ(m_fileManagers.opened.size(), 1u);
    // The second press comes while a child window is open, which must not keep the key from
    // reaching the frame.
    QTest::keyClick(frame, Qt::Key_F9);
    EXPECT_EQ(m_fileManagers.opened.size(), 2u);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);
}

// The counters are raised directly, without opening windows. QueryClose writes them under the two
// keys that OpenStartupWindows reads at the next start.
TEST_F(ApplicationTest, ClosingWritesTheWindowCounts)
{
    m_app->IncrementArchiveWindows();
    m_app->IncrementFileManagerWindows();
    m_app->IncrementFileManagerWindows();
    EXPECT_TRUE(m_app->QueryClose());
    EXPECT_EQ(host::IniReadString(Drives().IniFile(), "General", "OpenArchives", ""), "1");
    EXPECT_EQ(host::IniReadString(Drives().IniFile(), "General", "FileManagers", ""), "2");
}

TEST_F(ApplicationTest, SettingsChangesReachTheOpenWindows)
{
    ASSERT_TRUE(m_app->OpenDocument("c:\\a.zip"));
    FakeDocument* archive = m_archives.last;
    ASSERT_TRUE(m_app->NewDocument(DocumentKind::FileManager));
    FakeDocument* fm = m_fileManagers.last;
    SETTINGS before = CopySettings(CurrentSettings());
    SETTINGS after = CopySettings(before);
    // Picks whichever letter case is not in force, so there is a difference for
    // ApplySettingsChanges to find, whatever the defaults are.
    after.General.NameCase =
        before.General.NameCase == host::LetterCase::Upper ? host::LetterCase::Lower : host::LetterCase::Upper;
    after.Zip.ShowCompRatio = !before.Zip.ShowCompRatio;
    after.General.ParentStatusBar = false;
    ApplySettingsChanges(before, after, *m_app);
    // Several settings differ, yet each window gets a single notice. The archive is also given its
    // path once more.
    EXPECT_EQ(archive->settingsChanged, 1);
    EXPECT_EQ(archive->setPathCalls, 1);
    EXPECT_EQ(fm->settingsChanged, 1);
    EXPECT_FALSE(m_app->MainFrame()->statusBar()->isVisibleTo(m_app->MainFrame()));
}

// No factory is set on the second application. UpdateCommand still returns true, because the
// command is known, and reports it as disabled; the state is rebuilt before each call so that no
// earlier result shows through.
TEST_F(ApplicationTest, CommandsOfMissingWindowKindsStayDisabled)
{
    KelmarApplication bare(Drives().IniFile(), "/opt/kelmar");
    CommandState state;
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_NEW_FILE_MANAGER}) {
        state = CommandState{};
        EXPECT_TRUE(bare.UpdateCommand(id, state));
        EXPECT_FALSE(state.enabled) << id;
        state = CommandState{};
        EXPECT_TRUE(m_app->UpdateCommand(id, state));
        EXPECT_TRUE(state.enabled) << id;
    }
    // The fakes find the application through the global pointer, and bare is destroyed at the end
    // of this body. The pointer has to name the fixture's application again before that.
    SetAppServices(m_app.get());
}

// Registry keys are kept as INI sections, with "@" for the default value. The lookup takes two
// steps: ".zip" names ZIP.Document, and that section holds the command, built from the program
// path given in SetUp.
TEST_F(ApplicationTest, RegistersTheDocumentTypesBesideTheIni)
{
    m_app->RegisterDocumentTypes();
    const std::string regDat = Drives().Root() + "/REG.DAT";
    EXPECT_EQ(host::IniReadString(regDat, "ZIP.Document\\shell\\open\\command", "@", ""), "/opt/kelmar %1");
    EXPECT_EQ(host::IniReadString(regDat, ".zip", "@", ""), "ZIP.Document");
}

TEST(SettingsNotice, AFailedSettingsWriteIsToldOnce)
{
    host::testing::TempDrives drives("C");
    // A directory standing where the file belongs makes the writes fail even for a user with full
    // rights, which removing write permission would not.
    std::filesystem::create_directory(drives.IniFile());  // a KELMAR.INI that cannot be written
    host::testing::ScriptedPrompter prompter;
    prompter.Expect({.text = "Unable to save the settings in " + drives.IniFile() +
                             ".\nChanges made from now on are lost when Kelmar ends.",
                     .icon = host::Icon::Exclamation,
                     .defaultButton = std::nullopt},
                    host::kIdOk);
    TellOnceWhenSettingsCannotBeSaved();
    EXPECT_FALSE(host::IniWriteString(drives.IniFile(), "General", "ToolBar", "0"));
    EXPECT_FALSE(host::IniWriteString(drives.IniFile(), "General", "StatusBar", "0"));
    // The handler is global and would stay in place after this test, so it is cleared before the
    // prompter goes out of scope.
    host::SetIniWriteFailureHandler({});
    EXPECT_EQ(prompter.Asked().size(), 1u);
}

}  // namespace
}  // namespace kelmar
