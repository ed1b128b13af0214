/*
 * Exercises the document behind a file manager window: which drive it opens, how its title is
 * made, how it walks and rereads the directory model, and how sorting and settings changes reach
 * its views. Each test prepares temporary drives, settings and the ini file first, since a new
 * document takes its state from them, then opens an FMDOC with OnNewDocument and inspects it.
 * Changes are announced to attached views as hints, which RecordingView collects in order. The
 * last tests cover the functions that look for open documents themselves and update those that
 * match.
 */
#include "filemgr/displaycase.h"
#include "filemgr/fmdoc.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

#include "fakeappservices.h"

#include "host/drives.h"
#include "host/filestat.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "strings/commandids.h"
#include "appcore/settings.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;

// Keeps the hints in the order they arrive, repeats included, so a test can check both what was
// sent and what was not.
class RecordingView : public host::View {
public:
    void OnUpdate(host::View*, int hint, void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// The buttons stay as ExpectedQuestion sets them by default; text and icon are what sets this
// message apart.
host::testing::ExpectedQuestion UnreadableDrive()
{
    host::testing::ExpectedQuestion question;
    question.text = NumberedMessage(kMsgUnableToReadDrive);
    question.icon = host::Icon::Stop;
    return question;
}

class FmDocTest : public ::testing::Test {
protected:
    // The tree has directories on two levels, both visible and hidden, as a leading dot marks a
    // name hidden. The 9 bytes of autoexec.bat enter a size sum further down.
    void SetUp() override
    {
        ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\util\\tool.com", "tool"));
        ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\readme.txt", "hello"));
        ASSERT_TRUE(m_drives.WriteFile("c:\\autoexec.bat", "@echo off"));
        ASSERT_TRUE(m_drives.MakeDirs("c:\\.hidden\\inner"));
        ASSERT_TRUE(m_drives.MakeDirs("c:\\dos\\.deephidden"));
    }

    // The window number chooses the ini section. It has to be written before OnNewDocument, which
    // reads it.
    void WriteLastDirectory(int window, const std::string& path)
    {
        ASSERT_TRUE(host::IniWriteString(host::IniPath(), FileManagerSection(window), "LastDirectory", path));
    }
    // Makes drive A: point at a directory that no longer exists, like a floppy drive without a disk.
    void EjectDriveA() { std::filesystem::remove_all(m_drives.HostDir('A')); }

    // A: is the drive that tests take away, C: the one a document falls back to, and D: a second
    // readable one to change to.
    host::testing::TempDrives m_drives{"A=removable;C;D"};
    testing::FakeAppServices m_services;
    kelmar::testing::ScopedSettings m_settings;
};

TEST_F(FmDocTest, InitialPathAndTitleFollowTheDisplayCase)
{
    // InitialPath keeps the remembered path as stored, while the title goes through the display
    // case. For c:\dos the title still shows the root, because opening reads the drive and does
    // not go to the directory yet. With nothing remembered, InitialPath stays empty.
    struct Case {
        const char* lastDirectory;
        host::LetterCase nameCase;
        bool showPath;
        const char* initialPath;
        const char* title;
    } cases[] = {
        {"c:\\", host::LetterCase::Upper, true, "c:\\*.*", "C:\\*.*"},
        {"c:\\", host::LetterCase::Lower, true, "c:\\*.*", "c:\\*.*"},
        {"c:\\", host::LetterCase::AsStored, true, "c:\\*.*", "c:\\*.*"},
        {"c:\\dos", host::LetterCase::Upper, true, "c:\\dos\\*.*",
         "C:\\*.*"},  // the path as stored, shown in display case
        {"c:\\", host::LetterCase::Upper, false, "c:\\*.*", "C:\\"},
        {"", host::LetterCase::Upper, true, "", "C:\\*.*"},
    };
    for (const Case& c : cases) {
        // Settings and ini are changed before the document is made, and each round uses a new one,
        // so no title is carried over.
        CurrentSettings().General.NameCase = c.nameCase;
        CurrentSettings().FileManager.ShowPath = c.showPath;
        WriteLastDirectory(1, c.lastDirectory);
        ScriptedPrompter prompter;
        FMDOC document;
        ASSERT_TRUE(document.OnNewDocument());
        EXPECT_EQ(document.InitialPath(), c.initialPath) << c.lastDirectory;
        EXPECT_EQ(document.Title(), c.title) << c.lastDirectory;
        ASSERT_NE(document.Current(), nullptr);
        EXPECT_EQ(document.Current(), document.Root());
    }
}

TEST_F(FmDocTest, TheRememberedDirectoryComesBeforeTheWindowSection)
{
    WriteLastDirectory(1, "c:\\");
    // A directory handed over by the application outranks the one in the ini file.
    m_services.nextDirectory = "d:\\";
    FMDOC document;
    document.OnNewDocument();
    EXPECT_EQ(document.Root()->name, "d:\\");
    EXPECT_EQ(document.InitialPath(), "d:\\*.*");
}

TEST_F(FmDocTest, TheFirstStartOpensOnTheHomeDrive)
{
    const char* oldHome = std::getenv("HOME");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", m_drives.HostDir('D').c_str(), 1);
    EXPECT_EQ(host::HomeDriveLetter(), 'D');
    FMDOC home;
    home.OnNewDocument();
    EXPECT_EQ(home.Root()->name, "d:\\");
    // Once the window has a remembered directory, C: is opened although HOME still points into D:.
    WriteLastDirectory(1, "c:\\dos");
    FMDOC later;
    later.OnNewDocument();
    EXPECT_EQ(later.Root()->name, "c:\\") << "a window section of its own comes first";
    ::setenv("HOME", m_drives.Root().c_str(), 1);
    EXPECT_EQ(host::HomeDriveLetter(), 0) << "no drive maps the directory itself";
    // An unset HOME has to become unset again; setting it to an empty string would be a different
    // state for later tests.
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(FmDocTest, TheTitleShowsTheHostPathWhenAsked)
{
    WriteLastDirectory(1, "c:\\dos");
    FMDOC document;
    document.OnNewDocument();
    document.SetCurrent(document.Root());
    EXPECT_EQ(document.Title(), "c:\\*.*");
    // A changed setting shows in the title after OnSettingsChanged. The host path replaces the
    // whole text, mask included, but has no effect once ShowPath is off.
    CurrentSettings().General.ShowHostPaths = true;
    document.OnSettingsChanged();
    EXPECT_EQ(document.Title(), m_drives.HostDir('C'));
    CurrentSettings().FileManager.ShowPath = false;
    document.OnSettingsChanged();
    EXPECT_EQ(document.Title(), "c:\\") << "without the path the title is the name, as before";
}

TEST_F(FmDocTest, AnUnreadableLastDriveFallsBackToCQuietly)
{
    EjectDriveA();
    WriteLastDirectory(1, "a:\\data");
    // No box is queued, as the step from A: to C: should go without a message. The remembered path
    // is dropped too, so InitialPath does not name a directory on a drive that isn't shown.
    ScriptedPrompter prompter;
    FMDOC document;
    document.OnNewDocument();
    ASSERT_NE(document.Root(), nullptr);
    EXPECT_EQ(document.Root()->name, "c:\\");
    EXPECT_EQ(document.InitialPath(), "");
}

TEST_F(FmDocTest, WhenDriveCFailsTooTheMessageComesOnceAndThereIsNoRoot)
{
    EjectDriveA();
    std::filesystem::remove_all(m_drives.HostDir('C'));
    WriteLastDirectory(1, "a:\\data");
    ScriptedPrompter prompter;
    // Two drives fail but one box is expected: the first failure stays quiet, and the fallback
    // reports.
    prompter.Expect(UnreadableDrive(), host::kIdOk);
    FMDOC document;
    // Opening counts as successful even without a model, so code that uses Root or Current has to
    // be ready for null.
    EXPECT_TRUE(document.OnNewDocument());
    EXPECT_EQ(document.Root(), nullptr);
    EXPECT_EQ(document.Current(), nullptr);
    EXPECT_EQ(document.Title(), "Ostrel Manager ");
}

TEST_F(FmDocTest, AFailedDriveChangeKeepsTheModel)
{
    FMDOC document;
    document.OnNewDocument();
    FMENTRY* root = document.Root();
    EjectDriveA();
    ScriptedPrompter prompter;
    prompter.Expect(UnreadableDrive(), host::kIdOk);
    EXPECT_FALSE(document.SelectDrive('A', false));
    // The pointer is the same as before, so the new drive is read before the old model is given
    // up. The later change to D: does install another root.
    EXPECT_EQ(document.Root(), root);
    EXPECT_TRUE(document.SelectDrive('D', false));
    EXPECT_EQ(document.Root()->name, "d:\\");
    EXPECT_EQ(document.Current(), document.Root());
}

TEST_F(FmDocTest, ADirectoryRemovedBehindTheProgramsBackIsReportedNotShownEmpty)
{
    FMDOC document;
    document.OnNewDocument();
    FMENTRY* dos = document.Root()->FindSubdirectory("dos");
    ASSERT_NE(dos, nullptr);
    // The entry stays in the model while its directory is gone from the disk, so reading it is
    // what finds out.
    std::filesystem::remove_all(m_drives.HostDir('C', "dos"));
    ScriptedPrompter prompter;
    prompter.Expect(UnreadableDrive(), host::kIdOk);
    // The second argument asks for quiet. Both reads fail, but just the first shows a box, so
    // callers learn of the failure from the result.
    EXPECT_FALSE(dos->ReadChildren(kReadFiles, false));
    EXPECT_FALSE(dos->ReadChildren(kReadFiles, true));  // quiet: no second message
    EXPECT_FALSE(dos->HasSubdirectories(kReadAll));
}

TEST_F(FmDocTest, TheLastWindowOfThreeWritesFileManager3)
{
    // The number of open windows picks the section: 3 writes to FileManager3. The default "?"
    // shows that nothing was written for window 1.
    m_services.fileManagerWindows = 3;
    FMDOC document;
    document.OnNewDocument();
    document.GoToPath("\\dos");
    document.SaveLastDirectory();
    EXPECT_EQ(host::IniReadString(host::IniPath(), "FileManager3", "LastDirectory", "?"), "c:\\dos");
    EXPECT_EQ(host::IniReadString(host::IniPath(), "FileManager1", "LastDirectory", "?"), "?");
}

TEST_F(FmDocTest, GoToPathStopsAtTheFirstDirectoryNotInTheModel)
{
    FMDOC document;
    document.OnNewDocument();
    // GoToPath walks the entries already read and does not read the disk. Here it stops at dos,
    // and after the directories of dos are read the same path leads to util.
    document.GoToPath("\\dos\\util");  // util has not been read yet
    EXPECT_EQ(document.CurrentPath(), "c:\\dos");
    document.Current()->ReadChildren(kReadDirectories, false);
    document.GoToPath("/dos/util/");
    EXPECT_EQ(document.CurrentPath(), "c:\\dos\\util");
    // Each walk starts at the root, so a first name that isn't found ends there and not in the
    // directory shown before. Later names are not tried: \nowhere\dos does not reach dos.
    document.GoToPath("\\DOS\\util");  // names are exact: there is no DOS
    EXPECT_EQ(document.CurrentPath(), "c:\\");
    document.GoToPath("\\nowhere\\dos");
    EXPECT_EQ(document.CurrentPath(), "c:\\");
}

TEST_F(FmDocTest, TheSharedDisplayCaseFollowsTheSetting)
{
    struct Case {
        host::LetterCase nameCase;
        const char* shown;
    } cases[] = {
        {host::LetterCase::AsStored, "c:\\Docs\\Müller README.txt"},
        {host::LetterCase::Lower, "c:\\docs\\müller readme.txt"},
        {host::LetterCase::Upper, "C:\\DOCS\\MÜLLER README.TXT"},
    };
    for (const Case& c : cases) {
        // DisplayCase takes no case argument and follows the setting at the time of the call. The
        // ü shows that letters outside ASCII change as well.
        CurrentSettings().General.NameCase = c.nameCase;
        EXPECT_EQ(DisplayCase("c:\\Docs\\Müller README.txt"), c.shown);
    }
}

TEST_F(FmDocTest, DirectoriesThatDifferOnlyInCaseAreTwoEntries)
{
    // This needs a host file system that tells upper from lower case; otherwise both files would
    // end up in one directory.
    ASSERT_TRUE(m_drives.WriteFile("c:\\Foo\\upper.txt", "U"));
    ASSERT_TRUE(m_drives.WriteFile("c:\\foo\\lower.txt", "l"));
    FMDOC document;
    document.OnNewDocument();
    FMENTRY* upper = document.Root()->FindSubdirectory("Foo");
    FMENTRY* lower = document.Root()->FindSubdirectory("foo");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(document.Root()->FindSubdirectory("FOO"), nullptr);
    // Going back to foo after Foo shows that reading one of them does not disturb the entry of the
    // other.
    for (const char* path : {"\\foo", "\\Foo", "\\foo"}) {
        document.GoToPath(path);
        EXPECT_EQ(document.CurrentPath(), std::string("c:") + path);
        ASSERT_TRUE(document.Current()->ReadChildren(kReadFiles, true));
        ASSERT_EQ(document.Current()->Files().size(), 1u) << path;
        EXPECT_EQ(document.Current()->Files()[0]->name, path[1] == 'F' ? "upper.txt" : "lower.txt");
    }
}

TEST_F(FmDocTest, HiddenDirectoriesAreSeenInAReadOfAllOnly)
{
    // The setting comes before OnNewDocument because that call reads the root. Even with it on, a
    // read of directories alone leaves out .deephidden.
    CurrentSettings().FileManager.SetShowHiddenFiles(true);
    FMDOC document;
    document.OnNewDocument();
    EXPECT_NE(document.Root()->FindSubdirectory(".hidden"), nullptr);
    FMENTRY* dos = document.Root()->FindSubdirectory("dos");
    ASSERT_NE(dos, nullptr);
    ASSERT_TRUE(dos->ReadChildren(kReadDirectories, false));
    EXPECT_EQ(dos->FindSubdirectory(".deephidden"), nullptr);
    EXPECT_NE(dos->FindSubdirectory("util"), nullptr);
    // readme.txt is on the disk, but a read of directories adds no files, so the count is 0 until
    // files are read.
    EXPECT_EQ(dos->CountFiles(), 0);
    EXPECT_TRUE(dos->HasSubdirectories(kReadAll));

    CurrentSettings().FileManager.SetShowHiddenFiles(false);
    FMDOC plain;
    plain.OnNewDocument();
    EXPECT_EQ(plain.Root()->FindSubdirectory(".hidden"), nullptr);
}

TEST_F(FmDocTest, SortCommandsToggleAndKeepTheDirection)
{
    FMDOC document;
    RecordingView view;
    document.AddView(&view);
    // Choosing the current key again turns the direction round, while a new key keeps it. From
    // name ascending, two name commands lead to reverse and back, ID_SORT_REVERSE turns it on, and
    // date, size and extension inherit it.
    struct Step {
        int command;
        int key;
        bool reverse;
    } steps[] = {
        {ID_SORT_NAME, kFmSortName, true},
        {ID_SORT_NAME, kFmSortName, false},
        {ID_SORT_REVERSE, kFmSortName, true},
        {ID_SORT_DATE, kFmSortDate, true},
        {ID_SORT_SIZE, kFmSortSize, true},
        {ID_SORT_EXTENSION, kFmSortExtension, true},
        {ID_SORT_ATTRIBUTES, kFmSortAttributes, true},
        {ID_SORT_ATTRIBUTES, kFmSortAttributes, false},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(document.RunCommand(step.command));
        EXPECT_EQ(document.SortKey(), step.key) << step.command;
        EXPECT_EQ(document.ReverseSort(), step.reverse) << step.command;
    }
    // Eight commands give eight hints: every one of them makes the view sort again, even if just
    // the direction changed.
    EXPECT_EQ(view.hints, std::vector<int>(std::size(steps), hintSort));
    // The view is declared after the document and so is destroyed first; it has to be detached
    // before that.
    document.RemoveView(&view);
}

TEST_F(FmDocTest, SortCommandStatesFollowTheShownColumns)
{
    // A command is checked when its key is current and its column shown. Date and attributes are
    // disabled while their column is hidden, but size stays enabled and merely loses its check
    // mark.
    struct Case {
        int display;
        int command;
        int key;
        bool enabled;
        bool checked;
    } cases[] = {
        {kFmColumnDate | kFmColumnSize, ID_SORT_SIZE, kFmSortSize, true, true},
        {kFmColumnDate, ID_SORT_SIZE, kFmSortSize, true, false},
        {kFmColumnDate, ID_SORT_DATE, kFmSortDate, true, true},
        {kFmColumnSize, ID_SORT_DATE, kFmSortDate, false, false},
        {kFmColumnAttributes, ID_SORT_ATTRIBUTES, kFmSortAttributes, true, true},
        {kFmColumnDate, ID_SORT_ATTRIBUTES, kFmSortName, false, false},
        {0, ID_SORT_NAME, kFmSortName, true, true},
        {0, ID_SORT_EXTENSION, kFmSortName, true, false},
    };
    for (const Case& c : cases) {
        CurrentSettings().FileManager.Display = static_cast<int16_t>(c.display);
        FMDOC document;
        // Sends the command until the key is current, which also works for a hidden column such as
        // date in the fourth case. The choice below has no command for kFmSortExtension, so a case
        // with that key would loop forever.
        while (document.SortKey() != c.key)
            document.RunCommand(c.key == kFmSortAttributes ? ID_SORT_ATTRIBUTES
                                : c.key == kFmSortDate     ? ID_SORT_DATE
                                : c.key == kFmSortSize     ? ID_SORT_SIZE
                                                           : ID_SORT_NAME);
        CommandState state;
        ASSERT_TRUE(document.UpdateCommand(c.command, state));
        EXPECT_EQ(state.enabled, c.enabled) << c.command << " display " << c.display;
        EXPECT_EQ(state.checked, c.checked) << c.command << " display " << c.display;
    }
}

TEST_F(FmDocTest, SortComesFromTheSettingsBits)
{
    // Bits 1, 2, 4 and 8 stand for name, extension, date and size, and 32 for reverse: 40 is 32 +
    // 8. If several keys are set the lowest bit wins, so 6 sorts by extension and 12 by date.
    struct Case {
        int16_t sort;
        int key;
        bool reverse;
    } cases[] = {{1, kFmSortName, false}, {2, kFmSortExtension, false}, {4, kFmSortDate, false},
                 {8, kFmSortSize, false}, {6, kFmSortExtension, false}, {12, kFmSortDate, false},
                 {33, kFmSortName, true}, {40, kFmSortSize, true}};
    for (const Case& c : cases) {
        CurrentSettings().FileManager.Sort = c.sort;
        FMDOC document;
        EXPECT_EQ(document.SortKey(), c.key) << c.sort;
        EXPECT_EQ(document.ReverseSort(), c.reverse) << c.sort;
    }
}

TEST_F(FmDocTest, FontHeightUsesTheScreenResolution)
{
    // The height is points * dpi / 72, rounded away from zero and negative: 8 * 96 / 72 = 10.67
    // gives -11, and 10 * 96 / 72 = 13.33 gives -14.
    EXPECT_EQ(FontHeightForPoints(8, 96), -11);
    EXPECT_EQ(FontHeightForPoints(10, 96), -14);
    EXPECT_EQ(FontHeightForPoints(8, 120), -14);
    CurrentSettings().FileManager.FontName = "Arial";
    CurrentSettings().FileManager.FontSize = 10;
    FMDOC document;
    EXPECT_EQ(document.Font().faceName, "Arial");
    EXPECT_EQ(document.Font().height, FontHeightForPoints(10, ScreenLogPixelsY()));
}

TEST_F(FmDocTest, SettingsChangesSendTheirHintsInOrder)
{
    FMDOC document;
    document.OnNewDocument();
    RecordingView view;
    document.AddView(&view);
    SETTINGS& settings = CurrentSettings();
    // Seven settings change but six hints follow: ShowPath has none of its own and shows in the
    // title alone.
    settings.FileManager.Sort = 4;
    settings.FileManager.FontSize = 12;
    settings.FileManager.Display = 7;
    settings.General.ChildStatusBar = !settings.General.ChildStatusBar;
    settings.General.NameCase = host::LetterCase::Upper;  // from as stored
    settings.FileManager.ShowPath = false;
    settings.FileManager.SetShowHiddenFiles(true);
    document.OnSettingsChanged();
    EXPECT_EQ(view.hints, (std::vector<int>{hintSort, hintFont, hintColumns, hintStatusBar, hintCase, hintFiles}));
    EXPECT_EQ(document.Title(), "C:\\");

    // The document remembers the settings it last applied, so a second call without a change sends
    // nothing.
    view.hints.clear();
    document.OnSettingsChanged();
    EXPECT_TRUE(view.hints.empty());
    document.RemoveView(&view);
}

TEST_F(FmDocTest, ShowingHiddenFilesRereadsOnlyTheCurrentDirectory)
{
    ASSERT_TRUE(m_drives.WriteFile("c:\\.profile", "p"));
    ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\.secret", "s"));
    FMDOC document;
    document.OnNewDocument();
    FMENTRY* dos = document.Root()->FindSubdirectory("dos");
    // dos is read while hidden files are off, so its entry already has its files when the setting
    // changes.
    ASSERT_TRUE(dos->ReadChildren(kReadFiles, false));
    EXPECT_EQ(document.Root()->children.count(".profile"), 0u);
    CurrentSettings().FileManager.SetShowHiddenFiles(true);
    document.OnSettingsChanged();
    EXPECT_EQ(document.Root()->children.count(".profile"), 1u);
    // The root is the current directory and is read again. dos keeps its old contents until
    // something reads it, so entries elsewhere in the model can lag behind the setting.
    EXPECT_EQ(dos->children.count(".secret"), 0u);
}

TEST_F(FmDocTest, FileEntriesCarryTheDiskSpellingSizeDateAndAttributes)
{
    ASSERT_TRUE(m_drives.WriteFile("c:\\Mixed Case ü.TXT", "12345"));
    // Noon UTC on 01/01/2000. The expected text comes from FormatDateText too, so the check holds
    // in any time zone; its 16 characters are ten for the date, a space and five for the time.
    ASSERT_TRUE(host::SetFileModTime("c:\\Mixed Case ü.TXT", 946684800 + 12 * 3600));
    FMDOC document;
    document.OnNewDocument();
    const auto it = document.Root()->children.find("Mixed Case ü.TXT");
    ASSERT_NE(it, document.Root()->children.end());
    const FMENTRY& file = *it->second;
    EXPECT_EQ(file.kind, FMENTRY::File);
    EXPECT_EQ(file.size, 5u);
    // The parent path carries no closing backslash, though the root's own name does; FullPath puts
    // it in between.
    EXPECT_EQ(file.parentPath, "c:");
    EXPECT_EQ(file.FullPath(false), "c:\\Mixed Case ü.TXT");
    EXPECT_EQ(file.dateText, FormatDateText(946684800 + 12 * 3600));
    EXPECT_EQ(file.dateText.size(), 16u);
    EXPECT_NE(file.attributes & kAttrArchive, 0);
    EXPECT_EQ(document.Root()->TotalSize(false), 5 + 9);  // with autoexec.bat
}

TEST(FormatDateText, FourDigitYearsSortAcrossTheCentury)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    // The text is in local time, so the zone is fixed first, and tzset makes the C library take it
    // over. Both are undone at the end for the tests that follow.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(FormatDateText(946684800), "01/01/2000 00:00");
    // 769180000 is 47200 seconds into its day, or 13:06:40, so the seconds are cut off and not
    // rounded.
    EXPECT_EQ(FormatDateText(769180000), "05/17/1994 13:06");
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

class FileManagerHooksTest : public FmDocTest {};

TEST_F(FileManagerHooksTest, ShowDirectoryMovesOnlyDocumentsOnThatDrive)
{
    FMDOC onC;
    onC.OnNewDocument();
    m_services.nextDirectory = "d:\\";
    FMDOC onD;
    onD.OnNewDocument();
    RecordingView viewC, viewD;
    // The views are attached after both documents are open, so that hints sent while opening don't
    // get into the lists.
    onC.AddView(&viewC);
    onD.AddView(&viewD);
    // The call is given a path and no document, so it has to find the open ones itself. The
    // capital drive letter still matches c:, and the document on D: neither moves nor gets a hint.
    ShowDirectoryInFileManagerDocuments("C:\\dos");
    EXPECT_EQ(onC.CurrentPath(), "c:\\dos");
    EXPECT_EQ(viewC.hints, std::vector<int>{hintTree});
    EXPECT_EQ(onD.CurrentPath(), "d:\\");
    EXPECT_TRUE(viewD.hints.empty());
    onC.RemoveView(&viewC);
    onD.RemoveView(&viewD);
}

TEST_F(FileManagerHooksTest, RefreshReadsTheFilesOfDocumentsShowingTheDirectory)
{
    FMDOC document;
    document.OnNewDocument();
    RecordingView view;
    document.AddView(&view);
    // Written after the document was opened, so the model does not know the file until a refresh
    // reads the directory again.
    ASSERT_TRUE(m_drives.WriteFile("c:\\new.zip", "PK"));
    // The document shows the root, and a refresh of another directory on the same drive passes it
    // by without a hint.
    RefreshFileManagerDocuments("c:\\data", false);
    EXPECT_TRUE(view.hints.empty());
    RefreshFileManagerDocuments("c:\\", false);
    EXPECT_EQ(view.hints, std::vector<int>{hintReload});
    EXPECT_EQ(document.Root()->children.count("new.zip"), 1u);
    document.RemoveView(&view);
}

}  // namespace
}  // namespace kelmar
