/*
 * Drives whole file manager windows, the new directory dialog, the drive buttons and drag and drop
 * through real Qt widgets without a display. The fixture lays out a small tree on temporary
 * drives; a test then opens a window in the MDI area, acts on a pane and reads back rows, status
 * texts, the ini file or the disk. Settings and ini values are global, so a test that needs
 * special ones at opening writes them first. Closing a window saves its state, and the tests
 * handle pending events before they check it. The tests below main are registered before main
 * runs, so they take part as well.
 */
#include "filemgr/widgets/createdirectorydialog.h"
#include "filemgr/widgets/drivebutton.h"
#include "filemgr/widgets/drivetoolbar.h"
#include "filemgr/widgets/fmdirview.h"
#include "filemgr/widgets/fmfileview.h"
#include "filemgr/widgets/fmsplitter.h"

#include "fakeappservices.h"
#include "tests/widgetcheck/dialoggeometry.h"

#include "controls/widgets/hierlistbox.h"
#include "controls/windowplacement.h"
#include "filemgr/diskcommands.h"
#include "filemgr/fmdoc.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"
#include "host/filestat.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/shell/waitfor.h"
#include "strings/commandids.h"
#include "appcore/settings.h"
#include "dragdrop/widgets/dragmime.h"
#include "tests/appcore/scopedsettings.h"
#include "tests/shell/waitfor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace kelmar {
namespace {

// Gives the rows in the order shown. A file row is a chain of fields divided by bars that starts
// with a bar, while a directory row is the bare name.
std::vector<std::string> RowTexts(const HIERLISTBOX& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.GetItem(row)->text);
    return texts;
}

class FileManagerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts below rely on this: names are shown in upper case while they stay
        // lower case on disk, and deleting does not go by way of the trash.
        CurrentSettings().FileManager.MoveToTrash = false;
        CurrentSettings().General.NameCase = host::LetterCase::Upper;
        m_services.fileManagerWindows = 0;
        // The two files in the root make 2 + 999 = 1,001 bytes and tool.com has 1,000, so both
        // totals need the thousands separator.
        ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\util\\tool.com", std::string(1000, 't')));
        ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\readme.txt", "hello"));
        ASSERT_TRUE(m_drives.WriteFile("c:\\zeta.txt", std::string(999, 'z')));
        ASSERT_TRUE(m_drives.WriteFile("c:\\alpha.zip", "PK"));
        ASSERT_TRUE(m_drives.MakeDirs("d:\\games"));
        // The tests on window positions measure against this size; a window at x 700 that is 500
        // wide would end at 1200 and not fit.
        m_area.resize(900, 600);
        m_area.show();
    }
    void TearDown() override
    {
        // The windows are closed and their events handled here, while the services, settings and
        // drives they use still exist.
        m_area.closeAllSubWindows();
        QApplication::processEvents();
    }

    // Members are destroyed from the last to the first, so the area and whatever is left in it go
    // before the settings, the services and the drives.
    host::testing::TempDrives m_drives{"A=removable;C;D"};
    testing::FakeAppServices m_services;
    kelmar::testing::ScopedSettings m_settings;
    QMdiArea m_area;
};

TEST_F(FileManagerWindowTest, OpensOnDriveCWithTheTreeFilesAndTotals)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    EXPECT_EQ(m_services.fileManagerWindows, 1);
    EXPECT_EQ(window->windowTitle().toStdString(), "C:\\*.*");
    // UTIL is absent because DOS starts closed; only the first level below the root is listed.
    EXPECT_EQ(RowTexts(*window->directoryPane()->list()), (std::vector<std::string>{"C:\\", "DOS"}));
    const std::vector<std::string> files = RowTexts(*window->filePane()->list());
    ASSERT_EQ(files.size(), 2u);
    // Only the start of the row is compared, since the date and time behind the size change with
    // every run.
    EXPECT_EQ(files[0].rfind("|ALPHA.ZIP|2|", 0), 0u) << files[0];
    EXPECT_EQ(files[1].rfind("|ZETA.TXT|999|", 0), 0u) << files[1];
    EXPECT_EQ(window->StatusText(1), "Total 2 file(s) (1,001 bytes)");
    EXPECT_EQ(window->StatusText(0), "Selected 0 file(s) (0 bytes)");
    EXPECT_EQ(window->filePane()->headerText(), "|Filename|Size|Date|Time");
    // The name column is at least as wide as the two buttons above it were made.
    QPushButton* name = window->filePane()->headerButton(ID_SORT_NAME);
    ASSERT_FALSE(window->filePane()->list()->model().columns().empty());
    EXPECT_GE(window->filePane()->list()->model().columns()[0].minWidth,
              name->fontMetrics().horizontalAdvance(name->text()));
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text()));

    window->filePane()->RunCommand(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(window->StatusText(0), "Selected 2 file(s) (1,001 bytes)");
}

// F6 and Shift+F6 go to the other pane, as in archive windows.
TEST_F(FileManagerWindowTest, NextAndPreviousPaneSwitchBetweenTheLists)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    CommandState state;
    EXPECT_TRUE(window->UpdateCommand(ID_NEXT_PANE, state));
    EXPECT_TRUE(state.enabled);
    // A new window begins in the directory pane. With two panes, next and previous both lead to
    // the other one.
    EXPECT_EQ(window->activePane(), window->directoryPane());
    ASSERT_TRUE(window->RunCommand(ID_NEXT_PANE));
    EXPECT_EQ(window->activePane(), window->filePane());
    ASSERT_TRUE(window->RunCommand(ID_PREV_PANE));
    EXPECT_EQ(window->activePane(), window->directoryPane());
}

TEST_F(FileManagerWindowTest, TheLastDirectoryOpensTheTreeDownToIt)
{
    // The first window reads the section numbered 1 as it opens, so the value has to be in the ini
    // file before that.
    ASSERT_TRUE(host::IniWriteString(host::IniPath(), "FileManager1", "LastDirectory", "c:\\dos\\util"));
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    EXPECT_EQ(window->document()->CurrentPath(), "c:\\dos\\util");
    EXPECT_EQ(window->windowTitle().toStdString(), "C:\\DOS\\UTIL\\*.*");
    // Every level on the way to the saved directory is opened, which is why UTIL shows here and
    // not in a window that starts at the root.
    EXPECT_EQ(RowTexts(*window->directoryPane()->list()), (std::vector<std::string>{"C:\\", "DOS", "UTIL"}));
    EXPECT_EQ(window->StatusText(1), "Total 1 file(s) (1,000 bytes)");
    EXPECT_EQ(m_services.nextDirectory, "c:\\dos\\util");
}

TEST_F(FileManagerWindowTest, SelectingADirectoryListsItsFiles)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    HIERLISTBOX* tree = window->directoryPane()->list();
    // RunDirectorySelection works on the current row, so the row is set first. Row 1 is DOS, just
    // below the root.
    tree->SetCurrentRow(1);
    window->directoryPane()->RunDirectorySelection();
    EXPECT_EQ(window->document()->CurrentPath(), "c:\\dos");
    ASSERT_EQ(window->filePane()->list()->count(), 1);
    EXPECT_EQ(window->filePane()->list()->GetItem(0)->text.rfind("|README.TXT|5|", 0), 0u);
    EXPECT_EQ(m_services.nextDirectory, "c:\\dos");
}

// Each trigger changes a setting that makes the open window read c:\dos again after the directory
// has gone from the disk. Selecting all files afterwards goes through the rows, so one that still
// referred to a destroyed entry would give a wrong total or crash.
TEST_F(FileManagerWindowTest, NoFileRowOutlivesItsEntryWhenTheDirectoryCannotBeReadAgain)
{
    struct Trigger {
        const char* what;
        void (*change)(SETTINGS&);
        int messages;  // the tree's rebuild selects the directory and then reads it: two
    };
    const Trigger triggers[] = {
        {"show hidden files", [](SETTINGS& s) { s.FileManager.ShowHiddenFiles = !s.FileManager.ShowHiddenFiles; }, 1},
        {"status bars off", [](SETTINGS& s) { s.General.ChildStatusBar = !s.General.ChildStatusBar; }, 2},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        // The round before removed c:\dos from the disk, so it is made again before the next
        // window opens.
        ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\readme.txt", "hello"));
        FMSPLITTER* window = OpenFileManagerWindow(&m_area);
        window->directoryPane()->list()->SetCurrentRow(1);
        window->directoryPane()->RunDirectorySelection();
        ASSERT_EQ(window->filePane()->list()->count(), 1) << trigger.what;
        // The test handles no events between this and the settings change, so the window learns of
        // the loss by the failed read and not from its watch on the directory.
        std::filesystem::remove_all(*host::DosToHost("c:\\dos"));
        {
            host::testing::ScriptedPrompter prompter;
            host::testing::ExpectedQuestion unreadable;
            unreadable.text = NumberedMessage(kMsgUnableToReadDrive);
            unreadable.icon = host::Icon::Stop;
            // One expected question is queued for each message: one for the hidden files, two for
            // the status bars.
            for (int i = 0; i < trigger.messages; ++i) prompter.Expect(unreadable, host::kIdOk);
            trigger.change(CurrentSettings());
            // Writing to the global settings tells nobody; this call passes the change on to the
            // open documents.
            FileManagerDocumentsSettingsChanged();
        }
        // The entries of the files were destroyed with the failed read: so are their rows.
        EXPECT_EQ(window->filePane()->list()->count(), 0) << trigger.what;
        window->filePane()->RunCommand(ID_EDIT_SELECT_ALL);
        EXPECT_EQ(window->StatusText(0), "Selected 0 file(s) (0 bytes)") << trigger.what;
        m_area.closeAllSubWindows();
        QApplication::processEvents();
    }
}

// The two names differ only in case and look the same in the tree, as both are shown in upper
// case. The host directory must therefore be on a file system that tells case apart.
TEST_F(FileManagerWindowTest, TwinDirectoriesStayApartThroughARebuildAndADelete)
{
    ASSERT_TRUE(m_drives.WriteFile("c:\\Foo\\upper.txt", "U"));
    ASSERT_TRUE(m_drives.WriteFile("c:\\foo\\lower.txt", "l"));
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    FMDIRVIEW* tree = window->directoryPane();
    // The names are read from the entries, because the row texts of the twins could not be told
    // apart.
    std::vector<std::string> names;
    for (int row = 0; row < tree->list()->count(); ++row) names.push_back(tree->EntryOfRow(row)->name);
    ASSERT_EQ(names, (std::vector<std::string>{"c:\\", "dos", "Foo", "foo"}));
    // Row 3 is the lower case foo. A lookup that ignored case would come upon Foo in row 2 first
    // and show UPPER.TXT.
    tree->list()->SetCurrentRow(3);
    tree->RunDirectorySelection();
    ASSERT_EQ(window->document()->CurrentPath(), "c:\\foo");
    window->document()->UpdateAllViews(nullptr, hintTree);  // the tree is built again from the path
    EXPECT_EQ(window->document()->CurrentPath(), "c:\\foo");
    EXPECT_EQ(tree->EntryOfRow(tree->list()->currentRow())->name, "foo");
    ASSERT_EQ(window->filePane()->list()->count(), 1);
    EXPECT_EQ(window->filePane()->list()->GetItem(0)->text.rfind("|LOWER.TXT|", 0), 0u);
    tree->RunCommand(ID_DELETE);
    EXPECT_FALSE(host::PathExists("c:\\foo"));
    // The other twin must survive, contents included; deleting by a name compared without case
    // could have hit it.
    EXPECT_EQ(m_drives.ReadFile("c:\\Foo\\upper.txt"), "U");
}

TEST_F(FileManagerWindowTest, DoubleClickingAFolderOpensItAndAgainReadsItAnew)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    HIERLISTBOX* tree = window->directoryPane()->list();
    // A user's double click begins with an ordinary click, so one is sent first. The point is the
    // middle of the row counted from the top of the list: with a height of 16, row 1 is hit at 24.
    // This holds only while the tree is not scrolled.
    const auto doubleClickRow = [tree](int row) {
        const QPoint at(40, row * tree->rowHeight() + tree->rowHeight() / 2);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    doubleClickRow(1);
    EXPECT_EQ(RowTexts(*tree), (std::vector<std::string>{"C:\\", "DOS", "UTIL"}));
    // The directory is made while DOS stands open. It shows once DOS has been closed and opened
    // again, so opening reads the disk and does not reuse the old list.
    ASSERT_TRUE(m_drives.MakeDirs("c:\\dos\\later"));
    doubleClickRow(1);  // closes without reading
    EXPECT_EQ(RowTexts(*tree), (std::vector<std::string>{"C:\\", "DOS"}));
    doubleClickRow(1);
    EXPECT_EQ(RowTexts(*tree), (std::vector<std::string>{"C:\\", "DOS", "LATER", "UTIL"}));
}

TEST_F(FileManagerWindowTest, HeaderButtonsSortTheFileList)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    QPushButton* size = window->filePane()->headerButton(ID_SORT_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->isVisible());
    size->click();
    // The first click on a column sorts by it in ascending order, so 2 bytes come before 999. A
    // second click on the same column turns the order round.
    EXPECT_EQ(window->document()->SortKey(), kFmSortSize);
    EXPECT_EQ(window->filePane()->list()->GetItem(0)->text.rfind("|ALPHA.ZIP", 0), 0u);
    size->click();
    EXPECT_TRUE(window->document()->ReverseSort());
    EXPECT_EQ(window->filePane()->list()->GetItem(0)->text.rfind("|ZETA.TXT", 0), 0u);
    // The button of a column that is not displayed still exists and can be asked for; it is merely
    // hidden.
    EXPECT_FALSE(window->filePane()->headerButton(ID_SORT_ATTRIBUTES)->isVisible());
}

TEST_F(FileManagerWindowTest, DriveButtonsMarkTheShownDrive)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    DRIVETOOLBAR* bar = window->driveBar();
    ASSERT_GE(bar->count(), 3);
    // The buttons are 48 wide with gaps of 10, so each starts 58 after the one before: 10, 68,
    // 126.
    const int xs[] = {10, 68, 126};
    for (int i = 0; i < 3; ++i) {
        // Command ids follow the place in the bar and not the letter. With drives A, C and D, the
        // id of D is 0x401 + 2 = 0x403, which is asked for at the end of the test.
        EXPECT_EQ(bar->button(i)->commandId(), 0x401 + i);
        EXPECT_EQ(bar->button(i)->x(), xs[i]);
        EXPECT_EQ(bar->button(i)->y(), 3);
        EXPECT_EQ(bar->button(i)->size(), QSize(48, 18));
    }
    EXPECT_EQ(bar->height(), 25);
    EXPECT_EQ(bar->LetterOf(1), 'C');
    EXPECT_TRUE(bar->button(1)->isCurrent());
    QTest::mouseClick(bar->button(2), Qt::LeftButton);
    // Clicking a drive replaces the root of the document, and the tree is rebuilt from the new
    // one.
    EXPECT_EQ(window->document()->Root()->name, "d:\\");
    EXPECT_TRUE(bar->button(2)->isCurrent());
    EXPECT_FALSE(bar->button(1)->isCurrent());
    EXPECT_EQ(RowTexts(*window->directoryPane()->list()), (std::vector<std::string>{"D:\\", "GAMES"}));
    CommandState state;
    ASSERT_TRUE(window->UpdateCommand(0x403, state));
    EXPECT_TRUE(state.checked);
}

TEST_F(FileManagerWindowTest, ClosingSavesThePositionAndTheSplitter)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    window->setGeometry(20, 30, 500, 300);
    window->splitter()->setSizes({120, 360});
    // The splitter may adjust the sizes it is given to the room it has, so the real width is read
    // back and used in what follows.
    const int split = window->splitter()->sizes().value(0);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(m_services.fileManagerWindows, 0);
    // The text holds x, y, width, height, a 1 and the width of the left pane.
    EXPECT_EQ(host::IniReadString(host::IniPath(), "FileManager1", "LastWindowPos", ""),
              "20,30,500,300,1," + std::to_string(split));
    // The split width is stored a second time outside the numbered section, where windows without
    // a saved position find it.
    EXPECT_EQ(host::IniReadInt(host::IniPath(), "FileManager", "DefaultSplitWidth", -1), split);
    EXPECT_EQ(host::IniReadString(host::IniPath(), "FileManager1", "LastDirectory", ""), "c:\\");

    // No window is open at this point, so the new one counts as the first again and reads the
    // section just written.
    FMSPLITTER* again = OpenFileManagerWindow(&m_area);
    EXPECT_EQ(again->geometry(), QRect(20, 30, 500, 300));
    EXPECT_EQ(again->splitter()->sizes().value(0), split);
}

TEST_F(FileManagerWindowTest, ARectangleOutsideTheAreaIsIgnoredButTheSplitterWidthIsTaken)
{
    // The rectangle would end at 700 + 500 = 1200 and 400 + 300 = 700, past an area of 900 by 600.
    // The last number, 90, is judged apart from it and still applies.
    ASSERT_TRUE(host::IniWriteString(host::IniPath(), "FileManager1", "LastWindowPos", "700,400,500,300,1,90"));
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    EXPECT_NE(window->geometry(), QRect(700, 400, 500, 300));
    EXPECT_EQ(window->splitter()->sizes().value(0), 90);
}

TEST_F(FileManagerWindowTest, RectanglesFromADamagedIniFileAreIgnored)
{
    // Child windows live in the viewport of the area, so that is the space to measure against and
    // not the outer size of the area.
    const QRect client(QPoint(0, 0), m_area.viewport()->size());
    // The first text has a corner and a size whose sum does not fit in 32 bits, the second has
    // negative sizes, and the third is valid but for a width far beyond the area. Each must lead
    // to a usable default window.
    for (const char* text :
         {"2147483647,2147483647,2147483647,2147483647,1,90", "10,10,-500,-300,1,90", "20,20,2147483647,300,1,90"}) {
        ASSERT_TRUE(host::IniWriteString(host::IniPath(), "FileManager1", "LastWindowPos", text));
        FMSPLITTER* window = OpenFileManagerWindow(&m_area);
        EXPECT_TRUE(client.contains(window->geometry())) << text;
        EXPECT_GE(window->width(), 400) << text;
        window->close();
        QApplication::processEvents();
    }
}

// The area puts each new child beside the others; three default-sized windows do not fit side by
// side in 900 pixels, and none may reach past the area's edge where it cannot be grabbed.
TEST_F(FileManagerWindowTest, WindowsWithoutASavedPositionStayInsideTheArea)
{
    const QRect client(QPoint(0, 0), m_area.viewport()->size());
    for (int i = 0; i < 3; ++i) {
        FMSPLITTER* window = OpenFileManagerWindow(&m_area);
        EXPECT_TRUE(client.contains(window->geometry())) << "window " << i + 1;
        EXPECT_GE(window->width(), 400);
    }
}

TEST_F(FileManagerWindowTest, WithoutASavedPositionTheDefaultSplitWidthApplies)
{
    ASSERT_TRUE(host::IniWriteString(host::IniPath(), "FileManager", "DefaultSplitWidth", "111"));
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    EXPECT_EQ(window->splitter()->sizes().value(0), 111);
}

TEST_F(FileManagerWindowTest, ANegativeDefaultSplitWidthLeavesBothPanes)
{
    // The first value is the smallest 32-bit integer, which has no positive counterpart in that
    // type; -40 is an ordinary negative. The left pane may shrink to nothing, but the file pane
    // must keep some width.
    for (const char* width : {"-2147483648", "-40"}) {
        ASSERT_TRUE(host::IniWriteString(host::IniPath(), "FileManager", "DefaultSplitWidth", width));
        FMSPLITTER* window = OpenFileManagerWindow(&m_area);
        const QList<int> sizes = window->splitter()->sizes();
        EXPECT_GE(sizes.value(0), 0) << width;
        EXPECT_GT(sizes.value(1), 0) << width;
        window->close();
        QApplication::processEvents();
    }
}

// The section is chosen by the number of windows open at the time of closing and not by the window
// itself. The first window leaves while three are open and writes section 3; the second leaves
// while two are open and writes section 2.
TEST_F(FileManagerWindowTest, TheFirstOfThreeWindowsToCloseWritesFileManager3)
{
    FMSPLITTER* first = OpenFileManagerWindow(&m_area);
    FMSPLITTER* second = OpenFileManagerWindow(&m_area);
    OpenFileManagerWindow(&m_area);
    EXPECT_EQ(m_services.fileManagerWindows, 3);
    // The path has no drive letter, so it is taken on the drive the document shows, here c. It
    // also gives this window a directory the others do not have, so the saved value shows which
    // window wrote it.
    first->document()->GoToPath("\\dos");
    first->close();
    QApplication::processEvents();
    EXPECT_EQ(host::IniReadString(host::IniPath(), "FileManager3", "LastDirectory", ""), "c:\\dos");
    second->close();
    QApplication::processEvents();
    EXPECT_EQ(host::IniReadString(host::IniPath(), "FileManager2", "LastDirectory", ""), "c:\\");
}

TEST_F(FileManagerWindowTest, ActivatingAZipOpensItAsAnArchive)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    HIERLISTBOX* files = window->filePane()->list();
    // The current row and the selection are separate states, so both are set.
    files->SetCurrentRow(0);
    files->SetSelected(0, true);
    CommandState state;
    ASSERT_TRUE(window->filePane()->UpdateCommand(ID_LAUNCH, state));
    EXPECT_TRUE(state.enabled);
    window->filePane()->RunCommand(ID_LAUNCH);
    EXPECT_EQ(m_services.opened, std::vector<std::string>{"c:\\alpha.zip"});

    // The archive is deselected first, because launching takes exactly one selected file.
    files->SetSelected(0, false);
    files->SetCurrentRow(1);
    files->SetSelected(1, true);
    ASSERT_TRUE(window->filePane()->UpdateCommand(ID_LAUNCH, state));
    EXPECT_TRUE(state.enabled);  // any single file can be launched
}

TEST_F(FileManagerWindowTest, SettingsChangesReachBothPanesAndTheTitle)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    // The flags name the columns to show besides the name, which stays although it is not listed.
    // Date and time drop out.
    CurrentSettings().FileManager.Display = kFmColumnSize | kFmColumnAttributes;
    CurrentSettings().General.NameCase = host::LetterCase::Lower;
    CurrentSettings().FileManager.ShowPath = false;
    // The global settings were changed in place, so the document has to be told before the panes
    // and the title follow.
    window->document()->OnSettingsChanged();
    EXPECT_EQ(window->filePane()->headerText(), "|Filename|Size|Attrib");
    EXPECT_TRUE(window->filePane()->headerButton(ID_SORT_ATTRIBUTES)->isVisible());
    EXPECT_FALSE(window->filePane()->headerButton(ID_SORT_DATE)->isVisible());
    // With date and time gone, nothing in a row depends on the moment of the run, so whole rows
    // can be compared.
    EXPECT_EQ(RowTexts(*window->filePane()->list()),
              (std::vector<std::string>{"|alpha.zip|2|a___", "|zeta.txt|999|a___"}));
    EXPECT_EQ(RowTexts(*window->directoryPane()->list()), (std::vector<std::string>{"c:\\", "dos"}));
    EXPECT_EQ(window->windowTitle().toStdString(), "c:\\");
}

TEST_F(FileManagerWindowTest, CommandsGoToThePaneThatLastHadTheFocus)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    // Qt gives a widget the keyboard focus only in the active window, so the area is activated
    // before the panes are.
    m_area.activateWindow();
    QApplication::setActiveWindow(&m_area);
    CommandState state;
    window->directoryPane()->list()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(window->UpdateCommand(ID_CREATE_DIRECTORY, state));
    window->filePane()->list()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->filePane()->list());
    // The return value says whether anything in the window handles the command, while state tells
    // if it is enabled. With the file pane active, the directory pane is not asked.
    EXPECT_FALSE(window->UpdateCommand(ID_CREATE_DIRECTORY, state));  // a command of the directory pane
    EXPECT_TRUE(window->UpdateCommand(ID_EDIT_SELECT_ALL, state));
    EXPECT_TRUE(window->UpdateCommand(ID_SORT_NAME, state));  // the document's
    EXPECT_TRUE(state.checked);
}

// Answers the request for a directory name in place of the dialog. The constructor registers it
// globally and the destructor sets the asker to null, not to the one before, so two of these must
// not overlap.
class ScriptedNewDirectory : public CreateDirectoryAsker {
public:
    explicit ScriptedNewDirectory(std::string name) : m_name(std::move(name)) { SetCreateDirectoryAsker(this); }
    ~ScriptedNewDirectory() override { SetCreateDirectoryAsker(nullptr); }
    std::optional<std::string> Ask(const std::string&) override { return m_name; }

private:
    std::string m_name;
};

TEST_F(FileManagerWindowTest, DiskCommandsOfThePanesUpdateTreeAndList)
{
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    HIERLISTBOX* files = window->filePane()->list();
    // Row 1 is ZETA.TXT. The 2 bytes of ALPHA.ZIP remain for the total checked below.
    files->SetSelected(1, true);
    window->filePane()->RunCommand(ID_DELETE);
    EXPECT_FALSE(host::PathExists("c:\\zeta.txt"));
    EXPECT_EQ(RowTexts(*files).size(), 1u);
    EXPECT_EQ(window->StatusText(1), "Total 1 file(s) (2 bytes)");

    {
        // The block ends the life of this asker before the next is created; otherwise its
        // destructor would unregister the later one.
        ScriptedNewDirectory dialog("new/dir");  // refused: a slash cannot be part of a name
        host::testing::ScriptedPrompter prompter;
        EXPECT_FALSE(CreateDirectoryCommand(*window->document()));
    }
    ScriptedNewDirectory dialog("NEWDIR");
    window->directoryPane()->RunCommand(ID_CREATE_DIRECTORY);
    EXPECT_TRUE(host::PathExists("c:\\NEWDIR"));
    EXPECT_EQ(RowTexts(*window->directoryPane()->list()), (std::vector<std::string>{"C:\\", "DOS", "NEWDIR"}));
    // The new directory becomes the current one and its row is selected, so the delete further
    // down needs no selection of its own.
    EXPECT_EQ(window->document()->CurrentPath(), "c:\\NEWDIR");
    EXPECT_EQ(window->directoryPane()->list()->currentRow(), 2);

    window->directoryPane()->RunCommand(ID_DELETE);
    EXPECT_FALSE(host::PathExists("c:\\NEWDIR"));
    EXPECT_EQ(RowTexts(*window->directoryPane()->list()), (std::vector<std::string>{"C:\\", "DOS"}));
    // After the delete, the directory in the row above becomes current, here DOS, and not the
    // parent of the one deleted.
    EXPECT_EQ(window->document()->CurrentPath(), "c:\\dos");
    EXPECT_EQ(window->windowTitle().toStdString(), "C:\\DOS\\*.*");
}

TEST_F(FileManagerWindowTest, OpeningAsksForExactlyOneFileWithAnExtension)
{
    // The name has no extension and sorts between ALPHA.ZIP and ZETA.TXT, which puts it in row 1.
    ASSERT_TRUE(m_drives.WriteFile("c:\\makefile", "all:"));
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    HIERLISTBOX* files = window->filePane()->list();
    ASSERT_EQ(files->count(), 3);
    const auto expectMessage = [](host::testing::ScriptedPrompter& prompter, const char* text) {
        host::testing::ExpectedQuestion question;
        question.text = text;
        prompter.Expect(question, host::kIdOk);
    };
    {
        // Each part has its own prompter, so the expected message belongs to that one command.
        host::testing::ScriptedPrompter prompter;
        expectMessage(prompter, "A file must be selected to perform this operation.");
        window->filePane()->RunCommand(ID_LAUNCH);
    }
    {
        // One of the two selected files is an archive, yet nothing is opened: the number of files
        // is checked before their kind.
        files->SetSelected(0, true);
        files->SetSelected(1, true);
        host::testing::ScriptedPrompter prompter;
        expectMessage(prompter, "Only one file may be selected for this operation.");
        window->filePane()->RunCommand(ID_LAUNCH);
    }
    // The two rows from the block above are still selected and would bring up the message about a
    // single file again.
    files->DeselectAll();
    files->SetCurrentRow(1);
    files->SetSelected(1, true);
    ASSERT_EQ(files->GetItem(1)->text.rfind("|MAKEFILE", 0), 0u);
    host::testing::ScriptedPrompter prompter;
    expectMessage(prompter, "Cannot launch files that do not have an extension.");
    window->filePane()->RunCommand(ID_LAUNCH);
    EXPECT_TRUE(m_services.opened.empty());
}

// The file manager's Create Directory is the archive window's form: the buttons in a row below
// the fields, nothing overlapping or cut at the default font and at 1.5 times its size.
TEST(NewDirectoryDialogTest, IsTheSharedFormAndFitsItsTexts)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // The scaled font has to be in place before the dialog is built, because the dialog is
        // laid out with it. It lasts for one round of the loop.
        kelmar::testing::FontScale font(scale);
        NewDirectoryDialog dialog(QStringLiteral("c:\\home\\user\\a rather long directory name"), nullptr);
        EXPECT_NE(dynamic_cast<CreateDirectoryForm*>(&dialog), nullptr);
        EXPECT_EQ(kelmar::testing::LayoutFaults(dialog), std::vector<std::string>{});
        dialog.show();
        QApplication::processEvents();
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 3);
        // Positions are mapped to the dialog first, since the y of a widget is relative to its
        // parent and the buttons and the field may have different ones.
        for (QPushButton* button : buttons)
            EXPECT_GT(button->mapTo(&dialog, QPoint(0, 0)).y(), dialog.nameEdit()->mapTo(&dialog, QPoint(0, 0)).y());
    }
}

TEST(NewDirectoryDialogTest, OkKeepsTheDialogOpenForAnInvalidName)
{
    NewDirectoryDialog dialog(QStringLiteral("C:\\DOS"), nullptr);
    // The dialog is shown without a modal loop, so accept can be called directly and its
    // visibility checked afterwards.
    dialog.show();
    dialog.nameEdit()->setText(QStringLiteral("bad/name"));
    {
        host::testing::ScriptedPrompter prompter;
        host::testing::ExpectedQuestion invalid;
        invalid.text = "Invalid directory name";
        invalid.icon = host::Icon::Exclamation;
        prompter.Expect(invalid, host::kIdOk);
        dialog.accept();
    }
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so together with being
    // visible this shows that accept returned early.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.nameEdit()->setText(QStringLiteral("good name"));
    dialog.accept();
    // The refused attempt leaves nothing behind: the same dialog accepts the corrected name.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.newName().toStdString(), "good name");
}

TEST(DriveButtonPictures, FourStatesWithTheLetterAtTheTopRight)
{
    DRIVEBUTTON a('A', host::DriveKind::Removable, 0x401, nullptr);
    DRIVEBUTTON c('C', host::DriveKind::Fixed, 0x402, nullptr);
    // Pictures are turned into images so that single pixels can be read and whole states compared.
    const QImage upA = a.picture(DriveButtonState::Up).toImage();
    const QImage upC = c.picture(DriveButtonState::Up).toImage();
    ASSERT_EQ(upA.size(), QSize(48, 18));
    // The letters differ only in the letter's place: top right.
    int differentInLetterArea = 0;
    int differentElsewhere = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 48; ++x) {
            // The letter lies in columns 28 to 43 and rows 2 to 16 of a picture 48 by 18.
            const bool letterArea = x >= 28 && x < 44 && y >= 2 && y < 17;
            if (upA.pixel(x, y) != upC.pixel(x, y) && letterArea) ++differentInLetterArea;
            // Differences left of column 30 are not counted, because the buttons stand for
            // different kinds of drive and their pictures may differ there.
            if (upA.pixel(x, y) != upC.pixel(x, y) && !letterArea && x >= 30) ++differentElsewhere;
        }
    }
    EXPECT_GT(differentInLetterArea, 5);
    EXPECT_EQ(differentElsewhere, 0);
    EXPECT_NE(a.picture(DriveButtonState::Down).toImage(), upA);
    EXPECT_NE(a.picture(DriveButtonState::Focus).toImage(), upA);
    EXPECT_NE(a.picture(DriveButtonState::Disabled).toImage(), upA);
    EXPECT_EQ(a.shownState(), DriveButtonState::Up);
    // Being current is enough to show the button as pressed; no mouse is involved.
    a.setCurrent(true);
    EXPECT_EQ(a.shownState(), DriveButtonState::Down);
}

TEST(FileManagerWindowPosText, MissingNumbersCountAsZeroAndTheDividerIsTheSplitWidth)
{
    // Three numbers are given, so the height and the divider come out as 0. An empty text is
    // different: it gives no position at all.
    const std::optional<WindowPos> pos = ParseWindowPos("10,20,300");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->width, 300);
    EXPECT_EQ(pos->height, 0);
    EXPECT_EQ(pos->divider, 0);
    EXPECT_FALSE(ParseWindowPos(""));
    EXPECT_EQ(FormatWindowPos({1, 2, 3, 4, 1, 150}), "1,2,3,4,1,150");
}

// Sends a drag over and, when it was accepted, a drop at the point; whether it was accepted.
bool DragAndDrop(QWidget* viewport, QPoint at, const QMimeData* data, Qt::KeyboardModifiers keys)
{
    // The events go straight to the viewport in the order of a real drag: enter, move, drop. The
    // answer to the move decides, as Qt does not deliver a drop where the last move was refused.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

// Gives a point in the middle of a row and allows for scrolling: with top index 3 and height 16,
// row 5 is at 2 * 16 + 8 = 40. A row above the top index gives a point outside the viewport.
QPoint RowPoint(const HIERLISTBOX& list, int row)
{
    return QPoint(40, (row - list.topIndex()) * list.rowHeight() + list.rowHeight() / 2);
}

TEST_F(FileManagerWindowTest, FilesDraggedFromAnotherWindowAreCopiedOrMovedOntoARow)
{
    FMSPLITTER* from = OpenFileManagerWindow(&m_area);
    FMSPLITTER* to = OpenFileManagerWindow(&m_area);
    FMENTRY* zeta = nullptr;
    // The drag data holds a pointer to an entry that belongs to the document of the first window,
    // so that window has to stay open until the drop is done.
    for (FMENTRY* file : from->document()->Root()->Files())
        if (file->name == "zeta.txt") zeta = file;
    ASSERT_NE(zeta, nullptr);
    HIERLISTBOX* tree = to->directoryPane()->list();
    ASSERT_EQ(tree->GetItem(1)->text, "DOS");

    DragMimeData copy(FmDragData{{zeta}});
    // Another program would get the file itself.
    ASSERT_EQ(copy.urls().size(), 1);
    EXPECT_EQ(copy.urls()[0].toLocalFile().toStdString(), m_drives.HostDir('c', "zeta.txt"));
    // Without a modifier key the drop copies. Row 1 is DOS, so the file lands there and not in the
    // directory the window shows.
    EXPECT_TRUE(DragAndDrop(tree->viewport(), RowPoint(*tree, 1), &copy, Qt::NoModifier));
    EXPECT_EQ(m_drives.ReadFile("c:\\dos\\zeta.txt"), std::string(999, 'z'));
    EXPECT_TRUE(copy.outcome().done);
    EXPECT_EQ(copy.outcome().arrivedFiles.size(), 1u) << "what a move would delete";
    // The mark on the row under the drag is taken away after the drop; -1 stands for no row.
    EXPECT_EQ(tree->dropTarget(), -1);

    // The window the drag comes from offers nothing.
    from->document()->SetDragBusy(true);
    HIERLISTBOX* ownTree = from->directoryPane()->list();
    EXPECT_FALSE(DragAndDrop(ownTree->viewport(), RowPoint(*ownTree, 1), &copy, Qt::NoModifier));
    from->document()->SetDragBusy(false);
}

TEST_F(FileManagerWindowTest, TheTreeScrollsWhileADragRestsNearItsBottomEdge)
{
    // Sixty more directories make the tree longer than its pane. The two checks below make sure of
    // that, as otherwise there would be nothing to scroll.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(m_drives.MakeDirs("c:\\many" + std::to_string(100 + i)));
    FMSPLITTER* from = OpenFileManagerWindow(&m_area);
    FMSPLITTER* to = OpenFileManagerWindow(&m_area);
    HIERLISTBOX* tree = to->directoryPane()->list();
    ASSERT_GT(tree->count(), tree->visibleRows());
    ASSERT_EQ(tree->topIndex(), 0);
    DragMimeData data(FmDragData{{from->document()->Root()->Files().front()}});
    // Two pixels above the bottom edge is inside the zone that starts the scrolling.
    const QPoint nearBottom(40, tree->viewport()->height() - 2);
    QDragEnterEvent enter(nearBottom, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    // A single enter event is sent and no moves, so the scrolling has to go on by itself while
    // events are handled.
    EXPECT_TRUE(testing::WaitFor([&] { return tree->topIndex() > 0; }));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree->viewport(), &leave);
    const int stopped = tree->topIndex();
    // Had the scrolling gone on after the leave, this wait would give it time to move the list.
    QTest::qWait(300);
    EXPECT_EQ(tree->topIndex(), stopped) << "leaving the pane stops the scrolling";
}

TEST_F(FileManagerWindowTest, FilesOfAnotherProgramAreCopiedAndWithShiftMoved)
{
    ASSERT_TRUE(m_drives.WriteFile("d:\\outside\\kept.txt", "kept"));
    ASSERT_TRUE(m_drives.WriteFile("d:\\outside\\moved.txt", "moved"));
    // Moving a file deletes its source, so the question before a deletion is turned off.
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    QWidget* files = window->filePane()->list()->viewport();
    // Plain file URLs are all that another program supplies; there are no entries of a document
    // behind them.
    auto urlOf = [&](const char* name) {
        return QUrl::fromLocalFile(QString::fromStdString(m_drives.HostDir('d', std::string("outside/") + name)));
    };
    QMimeData kept;
    kept.setUrls({urlOf("kept.txt")});
    EXPECT_TRUE(DragAndDrop(files, QPoint(40, 10), &kept, Qt::NoModifier));
    // The drop returns before the copy has to be complete, so the test waits for the contents and
    // not merely for the file to exist.
    EXPECT_TRUE(testing::WaitFor([&] { return m_drives.ReadFile("c:\\kept.txt") == "kept"; }));
    EXPECT_EQ(m_drives.ReadFile("d:\\outside\\kept.txt"), "kept");

    QMimeData moved;
    moved.setUrls({urlOf("moved.txt")});
    EXPECT_TRUE(DragAndDrop(files, QPoint(40, 10), &moved, Qt::ShiftModifier));
    // The disappearance of the source is awaited first; by then the file must have arrived, or it
    // would be lost.
    EXPECT_TRUE(testing::WaitFor([&] { return !std::filesystem::exists(m_drives.HostDir('d', "outside/moved.txt")); }));
    EXPECT_EQ(m_drives.ReadFile("c:\\moved.txt"), "moved");
}

}  // namespace
}  // namespace kelmar

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come before it. No
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Runs the tests below as well, since their registration happens during static initialization.
    return RUN_ALL_TESTS();
}

namespace kelmar {
namespace {

// The bars on both sides make this a match of the whole name: NEW.TXT is not found in a row for
// RENEW.TXT. It needs at least one column after the name, because the closing bar is searched for
// too.
bool ListHasName(const HIERLISTBOX& list, const std::string& name)
{
    for (const std::string& text : RowTexts(list))
        if (text.find("|" + name + "|") != std::string::npos) return true;
    return false;
}

TEST_F(FileManagerWindowTest, ChangesOnDiskShowWithoutAskingAndTheSelectionStays)
{
    ASSERT_TRUE(host::IniWriteString(host::IniPath(), "FileManager1", "LastDirectory", "c:\\dos"));
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    ASSERT_EQ(window->document()->CurrentPath(), "c:\\dos");
    // The watch is set on the host path and not on the DOS path that the document uses.
    EXPECT_EQ(window->WatchedDirectory().toStdString(), m_drives.HostDir('C', "dos"));
    HIERLISTBOX* files = window->filePane()->list();
    files->SetSelected(0, true);

    ASSERT_TRUE(m_drives.WriteFile("c:\\dos\\new.txt", "fresh"));
    // The report of the change arrives through the event loop, so the test waits for it and does
    // not look at once.
    EXPECT_TRUE(testing::WaitFor([&] { return ListHasName(*files, "NEW.TXT"); }, 3000)) << "a created file shows";
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(RowTexts(*files)[0].rfind("|NEW.TXT|", 0), 0u);
    // The selection follows the file and not the row number. README.TXT was in row 0, and NEW.TXT
    // sorts before it and pushes it to row 1.
    EXPECT_TRUE(files->IsSelected(1)) << "README.TXT stays selected";
    EXPECT_FALSE(files->IsSelected(0));

    std::filesystem::remove(m_drives.HostDir('C', "dos/new.txt"));
    EXPECT_TRUE(testing::WaitFor([&] { return !ListHasName(*files, "NEW.TXT"); }, 3000)) << "a deleted file goes";

    ASSERT_TRUE(m_drives.MakeDirs("c:\\dos\\fresh"));
    // A new subdirectory is looked up in the document and not in the tree rows. The current
    // directory and the file selection must come through the update unchanged.
    EXPECT_TRUE(
        testing::WaitFor([&] { return window->document()->Current()->FindSubdirectory("fresh") != nullptr; }, 3000))
        << "a new subdirectory comes into the tree";
    EXPECT_EQ(window->document()->CurrentPath(), "c:\\dos");
    EXPECT_TRUE(files->IsSelected(0)) << "README.TXT is selected still";

    // The current directory itself goes, with all below it. The root is the nearest ancestor that
    // still exists.
    std::filesystem::remove_all(m_drives.HostDir('C', "dos"));
    EXPECT_TRUE(testing::WaitFor([&] { return window->document()->CurrentPath() == "c:\\"; }, 3000))
        << "a removed current directory leaves for the nearest one left";
}

TEST_F(FileManagerWindowTest, F5ReadsTheDirectoryAgain)
{
    FMSPLITTER* window = OpenFileManagerWindow(&m_area);
    EXPECT_EQ(window->filePane()->list()->accessibleName().toStdString(), "Files");
    EXPECT_EQ(window->directoryPane()->list()->accessibleName().toStdString(), "Directories");
    // The key press further down goes to the file list, so the window is made active and the list
    // gets the focus.
    QApplication::setActiveWindow(&m_area);
    m_area.setActiveSubWindow(window);
    window->filePane()->list()->setFocus();
    ASSERT_TRUE(m_drives.WriteFile("c:\\late.txt", "x"));
    // Called before the test handles any events, so the new row comes from this call and not from
    // the watch on the directory.
    window->RefreshFromDisk();
    EXPECT_TRUE(ListHasName(*window->filePane()->list(), "LATE.TXT"));
    std::filesystem::remove(m_drives.HostDir('C', "late.txt"));
    // The file was removed without telling the window; the key has to lead to the same fresh
    // reading as the direct call.
    QTest::keyClick(window->filePane()->list(), Qt::Key_F5);
    EXPECT_FALSE(ListHasName(*window->filePane()->list(), "LATE.TXT"));
}

}  // namespace
}  // namespace kelmar
