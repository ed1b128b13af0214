/*
 * Drives real archive windows through their public surface: clicks, key presses, commands, drag
 * events and document hints go in, and row texts, status panes, geometry and ini entries are
 * checked. The fixture zips a small tree of known sizes on a temporary drive, and most expected
 * numbers follow from those sizes. Windows share one MDI area and one ini file, and a window
 * writes its placement when it is destroyed, so the order of deleting windows and touching the ini
 * file matters. Scripted dialogs and a recording program starter stand in wherever a window would
 * ask the user or launch something.
 */
#include "archivewin/widgets/dirview.h"
#include "archivewin/widgets/fileview.h"
#include "archivewin/widgets/paneshared.h"
#include "archivewin/statusbarlayout.h"
#include "archivewin/widgets/splitter.h"
#include "bridge/bridge.h"
#include "dragdrop/foreign.h"
#include "dragdrop/widgets/dragmime.h"
#include "tests/shell/waitfor.h"

#include "archive/testing/scriptedarchivedialogs.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/programstart.h"
#include "host/regdat.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "strings/commandids.h"
#include "appcore/settings.h"
#include "tests/appcore/scopedsettings.h"

#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelmar {
namespace {

// Covers the rows the list holds at the moment, from top to bottom. A directory below a closed one
// is not among them: "old" turns up only after "docs" has been opened.
std::vector<std::string> RowTexts(const HIERLISTBOX& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.GetItem(i)->text);
    return texts;
}

// Gives each test its own drives, area and archive. Members are destroyed in reverse order, so the
// drives outlive the area, and TearDown removes the windows before either goes.
class ArchiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentSettings().Zip.Display = 27;
        struct File {
            const char* name;
            size_t size;
        };
        // Later tests rely on these sizes: the three files at the top make 5500 bytes, docs with
        // its sub-directory 5010 and bin 70, together 10580. Changing one changes the expected
        // totals.
        for (const File& f :
             {File{"src/alpha.txt", 4000}, File{"src/beta.txt", 300}, File{"src/README", 1200},
              File{"src/docs/guide.txt", 5000}, File{"src/docs/old/note.txt", 10}, File{"src/bin/tool.exe", 70}})
            ASSERT_TRUE(drives.WriteFile(std::string("c:\\") + f.name, std::string(f.size, 'k')));
        // A fixed date keeps the date column predictable: 2 January 1995, 10:30.
        const std::string command = "cd '" + drives.HostDir('c', "src") +
                                    "' && find . -exec touch -t 199501021030 {} + && zip -q -r ../test.zip .";
        // The command changes into src first, so entry names start below it, and writes the
        // archive one level up, so that it does not take in itself. The && chain makes a failing
        // step show as a non-zero result.
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The size matters to the placement tests, which choose rectangles that do or do not fit
        // 900 by 700.
        area.resize(900, 700);
        area.show();
    }
    void TearDown() override
    {
        // Windows still open write their placement to the ini file as they go, so they are deleted
        // here while the drives still exist.
        for (QMdiSubWindow* window : area.subWindowList()) delete window;
    }

    // Each call makes a new document and a new window on the same archive. The test may delete the
    // window itself; otherwise TearDown does.
    SPLITTER* Open()
    {
        return SPLITTER::OpenArchiveWindow(&area, std::make_unique<ZIPDOC>(),
                                           [](ZIPDOC& doc) { return doc.OnOpenDocument("c:\\test.zip"); });
    }
    // Selects through a real mouse click, so the whole path from the tree to the document runs. It
    // takes the first row with that text and does not scroll, so the row has to be in view.
    void SelectDirectory(SPLITTER* frame, const std::string& text)
    {
        HIERLISTBOX* tree = frame->dirView()->list();
        for (int row = 0; row < tree->count(); ++row)
            if (tree->GetItem(row)->text == text) {
                // The middle of the row, counted from the first one shown: with rows 16 high and
                // nothing scrolled, row 2 gives 2 * 16 + 8 = 40.
                const int y = (row - tree->topIndex()) * tree->rowHeight() + tree->rowHeight() / 2;
                // Far enough apart in time that two clicks never make a double-click.
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, y),
                                  QApplication::doubleClickInterval() + 10);
                return;
            }
        // This marks the test as failed but does not stop it, so the checks after the call still
        // run.
        ADD_FAILURE() << "no row " << text;
    }

    // Declared before the area so that it is destroyed after it.
    host::testing::TempDrives drives{"C;D"};
    QMdiArea area;

private:
    kelmar::testing::ScopedSettings m_settings;
};

TEST_F(ArchiveWindowTest, TreeAndFileListOfTheRoot)
{
    SPLITTER* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RowTexts(*frame->dirView()->list()), (std::vector<std::string>{"test.zip", "bin", "docs"}));
    // Only sub-directories count as children here: docs has "old", while bin holds nothing but a
    // file.
    EXPECT_TRUE(frame->dirView()->list()->GetItem(2)->hasChildren);
    EXPECT_FALSE(frame->dirView()->list()->GetItem(1)->hasChildren);
    // Name order; date and time in two columns; README without extension.
    const std::vector<std::string> rows = RowTexts(*frame->fileView()->list());
    ASSERT_EQ(rows.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(rows[0].rfind("|alpha.txt|4000|", 0), 0u) << rows[0];
    // README comes last because the order ignores case; by byte value its "R" (0x52) would sort
    // before the "a" (0x61) of alpha.txt.
    EXPECT_EQ(rows[2].rfind("|README|1200|", 0), 0u) << rows[2];
    EXPECT_NE(rows[0].find("|01/02/1995|10:30"), std::string::npos) << rows[0];
    EXPECT_EQ(frame->paneText(0), "0 file(s) selected");
    EXPECT_EQ(frame->paneText(3), " 0%");
    EXPECT_EQ(frame->paneText(5), "3 total file(s)");
    // The total takes in every level and divides by 1000: 10580 bytes give 10.6K, where 1024 would
    // give 10.3K. The text is padded on the left to six characters.
    EXPECT_EQ(frame->paneText(6), " 10.6K");
    EXPECT_EQ(frame->windowTitle().toStdString(), frame->document().Title());
}

TEST_F(ArchiveWindowTest, SelectingADirectoryListsItsFiles)
{
    SPLITTER* frame = Open();
    SelectDirectory(frame, "docs");
    EXPECT_EQ(FullPath(frame->document().CurrentDirectory()), "docs");
    const std::vector<std::string> rows = RowTexts(*frame->fileView()->list());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("|guide.txt|5000|", 0), 0u);
    // Totals count the direct files and sum everything below.
    EXPECT_EQ(frame->paneText(5), "1 total file(s)");
    // guide.txt with 5000 bytes and old/note.txt with 10 make 5010, although only one file is
    // counted in the pane before.
    EXPECT_EQ(frame->paneText(6), "  5.0K");

    // Opening the folder puts its sub-directory below it.
    HIERLISTBOX* tree = frame->dirView()->list();
    // The click above made "docs" the current row, so its position need not be searched for again.
    const int row = tree->currentRow();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(60, (row - tree->topIndex()) * tree->rowHeight() + tree->rowHeight() / 2));
    EXPECT_EQ(RowTexts(*tree), (std::vector<std::string>{"test.zip", "bin", "docs", "old"}));
    // Levels count from the archive's own row at 0, which puts docs at 1 and old at 2.
    EXPECT_EQ(tree->GetItem(3)->level, 2);
}

TEST_F(ArchiveWindowTest, RebuildsSelectTheCurrentDirectoryAgainByPath)
{
    SPLITTER* frame = Open();
    ZIPDOC& doc = frame->document();
    // Sets the directory in the document only; the update that follows has to bring the tree's
    // selection in line with it.
    doc.SetCurrentDirectory(FindDirectory(doc.Root(), "docs\\old"));
    doc.UpdateAllViews(nullptr, kHintContentsChanged);
    HIERLISTBOX* tree = frame->dirView()->list();
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem()->text, "old");
    EXPECT_EQ(FullPath(doc.CurrentDirectory()), "docs\\old");
    EXPECT_EQ(RowTexts(*frame->fileView()->list()).size(), 1u);

    // The directory is gone from a new tree: its deepest remaining ancestor is selected.
    doc.SetCurrentDirectory(FindDirectory(doc.Root(), "docs\\old"));
    ZIPNODE* docs = FindDirectory(doc.Root(), "docs");
    RemoveChild(docs, "old");
    // Comes before the update so that the views are not told to rebuild around a directory that
    // has left the tree.
    doc.SetCurrentDirectory(docs);
    doc.UpdateAllViews(nullptr, 4);
    EXPECT_EQ(tree->GetSelectedItem()->text, "docs");
}

// Docs/ and docs/ are two rows of the tree, README and readme two rows of the file list; after a
// rebuild the current directory is the same node again, not its twin.
TEST_F(ArchiveWindowTest, CaseTwinsAreTwoRowsAndRebuildsKeepTheRightOne)
{
    // Needs a host file system that tells upper from lower case; otherwise the four names would
    // fall together into two files. Each file holds its own name as its text.
    for (const char* name : {"twins/Docs/old/upper.txt", "twins/docs/old/lower.txt", "twins/README", "twins/readme"})
        ASSERT_TRUE(drives.WriteFile(std::string("c:\\") + name, name));
    const std::string command = "cd '" + drives.HostDir('c', "twins") + "' && zip -q -r ../twins.zip .";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SPLITTER* frame = SPLITTER::OpenArchiveWindow(&area, std::make_unique<ZIPDOC>(),
                                                  [](ZIPDOC& doc) { return doc.OnOpenDocument("c:\\twins.zip"); });
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RowTexts(*frame->dirView()->list()), (std::vector<std::string>{"twins.zip", "Docs", "docs"}));
    const std::vector<std::string> files = RowTexts(*frame->fileView()->list());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].rfind("|README|", 0), 0u) << files[0];
    EXPECT_EQ(files[1].rfind("|readme|", 0), 0u) << files[1];

    ZIPDOC& doc = frame->document();
    HIERLISTBOX* tree = frame->dirView()->list();
    // The order goes from one twin to the other and back, so a rebuild that ignored case and took
    // the first match would land on the wrong node at least once.
    for (const char* path : {"docs\\old", "Docs\\old", "docs"}) {
        SCOPED_TRACE(path);
        doc.SetCurrentDirectory(FindDirectory(doc.Root(), path));
        doc.UpdateAllViews(nullptr, kHintContentsChanged);
        // Looked up again after the update, so the comparison is with the tree as it stands now
        // and not with a node from before the rebuild.
        ZIPNODE* wanted = FindDirectory(doc.Root(), path);
        EXPECT_EQ(SpelledPath(wanted), path);
        EXPECT_EQ(doc.CurrentDirectory(), wanted);
        ASSERT_NE(tree->GetSelectedItem(), nullptr);
        // The row's text could not tell the twins apart, since both paths end in "old"; the node
        // behind the row can.
        EXPECT_EQ(tree->GetSelectedItem()->data, wanted);
    }
    doc.SetCurrentDirectory(FindDirectory(doc.Root(), "Docs\\old"));
    doc.UpdateAllViews(nullptr, kHintContentsChanged);
    const std::vector<std::string> shown = RowTexts(*frame->fileView()->list());
    ASSERT_EQ(shown.size(), 1u);
    // upper.txt lies only below Docs, so the file list too has followed the right twin.
    EXPECT_EQ(shown[0].rfind("|upper.txt|", 0), 0u) << shown[0];
}

TEST_F(ArchiveWindowTest, HeaderButtonsSortAndReverse)
{
    SPLITTER* frame = Open();
    FILEVIEW* files = frame->fileView();
    // The first click on a column sorts upwards: beta.txt with 300 bytes, README with 1200,
    // alpha.txt with 4000.
    files->headerButton(kButtonSize)->click();
    EXPECT_EQ(frame->document().sortKey, kSortSize);
    std::vector<std::string> rows = RowTexts(*files->list());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rfind("|beta.txt", 0), 0u);
    EXPECT_EQ(rows[2].rfind("|alpha.txt", 0), 0u);
    // A second click on the same column keeps the key and turns the order round.
    files->headerButton(kButtonSize)->click();
    EXPECT_TRUE(frame->document().reverseSort);
    rows = RowTexts(*files->list());
    EXPECT_EQ(rows[0].rfind("|alpha.txt", 0), 0u);
    // The buttons sit over their columns: "Size" starts half a gap before the size column.
    const HierHeaderLayout layout = files->list()->GetHeaderLayout();
    EXPECT_EQ(files->headerButton(kButtonSize)->x(), layout.x[1] - layout.gap / 2);
    EXPECT_EQ(files->headerButton(kButtonFilename)->x(), 0);
}

TEST_F(ArchiveWindowTest, SelectAllShowsTheSelectionTotals)
{
    SPLITTER* frame = Open();
    // Needed because a new window starts with the directory pane active, and that pane does not
    // answer Select All.
    frame->SetActivePane(frame->fileView());
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(frame->paneText(0), "3 file(s) selected");
    // 4000 + 300 + 1200 = 5500 bytes, the files at the top level only.
    EXPECT_EQ(frame->paneText(1), "  5.5K");
    CommandState state;
    // The return value says that the command was answered at all; whether it may be used is in the
    // state. With three files selected, launching is known but disabled.
    ASSERT_TRUE(frame->UpdateCommand(ID_LAUNCH, state));
    EXPECT_FALSE(state.enabled);
}

TEST_F(ArchiveWindowTest, CommandsGoToTheActivePaneAndF6SwitchesIt)
{
    SPLITTER* frame = Open();
    EXPECT_EQ(frame->activePane(), frame->dirView());
    CommandState state;
    // Select All belongs to the file list only.
    EXPECT_FALSE(frame->UpdateCommand(ID_EDIT_SELECT_ALL, state));
    ASSERT_TRUE(frame->RunCommand(ID_NEXT_PANE));
    EXPECT_EQ(frame->activePane(), frame->fileView());
    // Starts from a fresh state so that nothing left by the refused query above can influence this
    // one.
    state = CommandState{};
    EXPECT_TRUE(frame->UpdateCommand(ID_EDIT_SELECT_ALL, state));
    // With two panes, next and previous both lead to the other one; running one after the other
    // checks that each works.
    ASSERT_TRUE(frame->RunCommand(ID_PREV_PANE));
    EXPECT_EQ(frame->activePane(), frame->dirView());
    // Sorting is the document's, whichever pane is active.
    ASSERT_TRUE(frame->RunCommand(ID_SORT_SIZE));
    EXPECT_EQ(frame->document().sortKey, kSortSize);
}

TEST_F(ArchiveWindowTest, DoubleClickOnAnEntryExtractsIt)
{
    SPLITTER* frame = Open();
    HIERLISTBOX* files = frame->fileView()->list();
    testing::ScriptedArchiveDialogs dialogs;
    // The scripted answer names no directory. The test is only about the question being asked,
    // which the recorded caption proves.
    dialogs.extractDirectories.push_back(std::nullopt);
    const QPoint row0(60, files->rowHeight() / 2);
    // The plain click selects the row that the double-click then acts on.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, row0);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, row0);
    EXPECT_EQ(dialogs.extractCaptions, std::vector<std::string>{"Select Destination Directory"});
}

// Takes the place of the program starter for as long as it lives and notes the arguments without
// running anything. The destructor puts the previous starter back, so nested ones must end in
// reverse order.
class RecordingStarter : public host::ProgramStarter {
public:
    RecordingStarter() : m_previous(host::SetProgramStarter(this)) {}
    ~RecordingStarter() override { host::SetProgramStarter(m_previous); }
    std::optional<std::int64_t> Start(const std::vector<std::string>& arguments, bool) override
    {
        started.push_back(arguments);
        // A running number serves as the result, 1 for the first start, so that the caller sees a
        // successful launch.
        return static_cast<std::int64_t>(started.size());
    }
    std::vector<std::vector<std::string>> started;

private:
    host::ProgramStarter* m_previous;
};

TEST_F(ArchiveWindowTest, DoubleClickAndEnterLaunchWhenLaunchApplicationIsChosen)
{
    CurrentSettings().Zip.LaunchDblClk = true;
    ASSERT_TRUE(drives.MakeDirs("c:\\tmp"));
    CurrentSettings().General.TempFilePath = "c:\\tmp";
    // Ties "txt" to a program that need not exist, because the recording starter below receives
    // the call. It is written before the window opens.
    ASSERT_TRUE(host::WriteAssociation(host::RegDatPath(), "txt", "Text", "/bin/recorder"));
    SPLITTER* frame = Open();
    HIERLISTBOX* files = frame->fileView()->list();
    RecordingStarter starter;
    const QPoint row0(60, files->rowHeight() / 2);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, row0);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, row0);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].front(), "/bin/recorder");
    // The last argument is the entry as a file on the host; only its name is checked, as the
    // folder before it may vary.
    EXPECT_TRUE(starter.started[0].back().ends_with("/alpha.txt"));
    // The key goes to the list itself, while mouse events go to its viewport. alpha.txt is still
    // selected from the clicks, so Enter launches it a second time.
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_EQ(starter.started.size(), 2u);
}

TEST_F(ArchiveWindowTest, DeletingAnEntryUpdatesTheListAndTheTotals)
{
    SPLITTER* frame = Open();
    HIERLISTBOX* files = frame->fileView()->list();
    // Row 1 is beta.txt, since the list starts out in name order: alpha.txt, beta.txt, README.
    files->SetSelected(1, true);
    frame->SetActivePane(frame->fileView());
    ScriptedOverwriteAsker asker;
    // The expected question and its answer have to be in place before the command runs, because
    // the command asks while it is being carried out.
    asker.Expect({"Delete file:\tbeta.txt?", "Confirm File Delete", false, false, kAnswerYes});
    ASSERT_TRUE(frame->RunCommand(ID_DELETE));
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->GetItem(0)->text.rfind("|alpha.txt", 0), 0u);
    EXPECT_EQ(files->GetItem(1)->text.rfind("|README", 0), 0u);
    // The selection moves to the row above the deleted one: alpha.txt at row 0, not README, which
    // has moved up to row 1.
    EXPECT_EQ(files->SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(frame->paneText(5), "2 total file(s)");
    EXPECT_EQ(frame->paneText(0), "1 file(s) selected");
}

TEST_F(ArchiveWindowTest, ColumnAndStatusBarHints)
{
    SPLITTER* frame = Open();
    ZIPDOC& doc = frame->document();
    doc.displayColumns = kColumnCompressed;
    // Changing the field tells no view anything; the hint is what makes the file list lay out its
    // columns and rows again.
    doc.UpdateAllViews(nullptr, kHintColumnsChanged);
    FILEVIEW* files = frame->fileView();
    EXPECT_EQ(files->columns().headerText, "|Filename|Comp");
    EXPECT_FALSE(files->headerButton(kButtonSize)->isVisible());
    EXPECT_FALSE(files->headerButton(kButtonDate)->isVisible());
    EXPECT_TRUE(files->headerButton(kButtonComp)->isVisible());
    const std::vector<std::string> rows = RowTexts(*files->list());
    ASSERT_EQ(rows.size(), 3u);
    // The name column stays whatever is chosen, so one chosen column makes two fields. The bar at
    // the start of a row does not count as an empty field.
    EXPECT_EQ(SplitHierFields(rows[0]).size(), 2u);

    doc.childStatusBar = false;
    doc.UpdateAllViews(nullptr, kHintStatusBarChanged);
    EXPECT_FALSE(frame->statusBar()->isVisible());
    doc.childStatusBar = true;
    doc.UpdateAllViews(nullptr, kHintStatusBarChanged);
    EXPECT_TRUE(frame->statusBar()->isVisible());
}

// Needs no window, as the choice depends on the document alone. An existing multi-volume set takes
// precedence over the self-extracting type.
TEST(ArchiveIconSets, FollowTheKindOfArchive)
{
    ZIPDOC plain;
    EXPECT_EQ(IconSetFor(plain), kHierIconsArchive);
    ZIPDOC selfExtracting(ZipDocumentType::SelfExtracting);
    EXPECT_EQ(IconSetFor(selfExtracting), kHierIconsSelfExtracting);
    selfExtracting.existingMultiVolume = true;
    EXPECT_EQ(IconSetFor(selfExtracting), kHierIconsMultiVolume);
    plain.newMultiVolume = true;  // not yet on disk: still the ordinary set
    EXPECT_EQ(IconSetFor(plain), kHierIconsArchive);
}

TEST_F(ArchiveWindowTest, StatusBarPanesFollowTheFrameWidth)
{
    SPLITTER* frame = Open();
    frame->resize(640, 400);
    // Lets the pending layout run, so that the widths read below belong to the new size.
    QApplication::processEvents();
    // The widest texts of the size and ratio panes show whole ("169.4M", "1000.0K", "100%").
    const QFontMetrics metrics(frame->statusBar()->font());
    // Measured in the status bar's own font, so the check holds for whatever font the host
    // supplies.
    for (int pane : {1, 2, 6, 7}) EXPECT_GE(frame->paneWidth(pane), metrics.horizontalAdvance("1000.0K")) << pane;
    for (int pane : {3, 8}) EXPECT_GE(frame->paneWidth(pane), metrics.horizontalAdvance("100%")) << pane;
    EXPECT_EQ(frame->paneWidth(kStatusSeparatorPane), kStatusSeparatorWidth);
    // The panes for the selection and those for the totals match in pairs, 1 with 6 and 3 with 8.
    EXPECT_EQ(frame->paneWidth(1), frame->paneWidth(6));
    EXPECT_EQ(frame->paneWidth(3), frame->paneWidth(8));
    EXPECT_GT(frame->paneWidth(5), frame->paneWidth(6));
}

TEST_F(ArchiveWindowTest, SavedPlacementIsRestoredAndWrittenBack)
{
    // The fields are x, y, width, height, window state and divider position. State 3 is maximized,
    // and 1 in the tests below is a normal window.
    host::IniWriteString(drives.IniFile(), "Zip1", "LastWindowPos", "10,20,400,300,3,120");
    SPLITTER* frame = Open();
    ASSERT_EQ(frame->windowNumber(), 1);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->splitter()->sizes().value(0), 120);
    // The normal rectangle is kept beside the maximized state. That is why closing writes
    // 10,20,400,300 back and not the size of the whole area.
    EXPECT_EQ(frame->normalRect(), QRect(10, 20, 400, 300));
    // Destroying the window is what writes the entries, so the ini file can be checked only after
    // this.
    delete frame;
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip1", "LastWindowPos", ""), "10,20,400,300,3,120");
    // The divider also goes to the shared section, where windows without a placement of their own
    // find it.
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip", "DefaultSplitWidth", ""), "120");
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip1", "ArchiveFile", ""), "c:\\test.zip");
}

TEST_F(ArchiveWindowTest, ANormalWindowWritesItsRectangleAndDivider)
{
    SPLITTER* frame = Open();
    // No saved placement and no DefaultSplitWidth: the directory pane starts 150 wide.
    EXPECT_EQ(frame->splitter()->sizes().value(0), 150);
    frame->setGeometry(5, 5, 300, 200);
    frame->splitter()->setSizes({150, 100});
    QApplication::processEvents();
    // Read back instead of assumed: the splitter spreads the requested 150 and 100 over the width
    // it really has. It must happen before the window is deleted.
    const int divider = frame->splitter()->sizes().value(0);
    delete frame;
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip1", "LastWindowPos", ""),
              "5,5,300,200,1," + std::to_string(divider));
    EXPECT_EQ(host::IniReadInt(drives.IniFile(), "Zip", "DefaultSplitWidth", 0), divider);
}

TEST_F(ArchiveWindowTest, APlacementThatDoesNotFitIsIgnoredButTheDividerKept)
{
    // The right edge would be at 800 + 400 = 1200 and the lower at 600 + 300 = 900, both outside
    // an area of 900 by 700.
    host::IniWriteString(drives.IniFile(), "Zip1", "LastWindowPos", "800,600,400,300,1,90");
    SPLITTER* frame = Open();
    EXPECT_NE(frame->geometry().topLeft(), QPoint(800, 600));
    EXPECT_EQ(frame->splitter()->sizes().value(0), 90);
}

// A saved placement squashed to a title bar (35 pixels high) comes back at a usable size.
TEST_F(ArchiveWindowTest, ASquashedPlacementComesBackUsable)
{
    // Growing alone is not enough here: from x = 450 a width of 480 would reach 930, past the
    // area's 900, so the window has to move left as well.
    host::IniWriteString(drives.IniFile(), "Zip1", "LastWindowPos", "450,20,400,35,1,90");
    SPLITTER* frame = Open();
    const QRect client(QPoint(0, 0), area.viewport()->size());
    EXPECT_GE(frame->height(), 300);
    EXPECT_GE(frame->width(), 480);
    EXPECT_TRUE(client.contains(frame->geometry()));
    EXPECT_GE(frame->fileView()->height(), 150) << "a file list one can use";
}

TEST_F(ArchiveWindowTest, WindowsWithoutASavedPlacementStayInsideTheArea)
{
    // The area puts a second child beside the first, where three quarters of its width would
    // reach past the right edge.
    const QRect client(QPoint(0, 0), area.viewport()->size());
    // The windows stay open through the loop, so each new one is placed with the earlier ones
    // already there.
    for (int i = 0; i < 3; ++i) {
        SPLITTER* frame = Open();
        EXPECT_TRUE(client.contains(frame->geometry())) << "window " << i + 1;
        EXPECT_GE(frame->width(), client.width() / 2);
    }
}

TEST_F(ArchiveWindowTest, NumbersFromADamagedIniFileAreNotTaken)
{
    // The largest int in each place: adding x and width would overflow, so the values have to be
    // checked before any sum. The state field is sound and still counts.
    host::IniWriteString(drives.IniFile(), "Zip1", "LastWindowPos", "2147483647,2147483647,2147483647,2147483647,3,0");
    SPLITTER* frame = Open();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_NE(frame->normalRect().topLeft(), QPoint(INT_MAX, INT_MAX));
    delete frame;

    // Deleting the window wrote both the Zip1 section and the shared split width. The section is
    // removed so that the shared width is used, and the bad width is written only now so that it
    // is not overwritten.
    host::IniDeleteSection(drives.IniFile(), "Zip1");
    host::IniWriteString(drives.IniFile(), "Zip", "DefaultSplitWidth", "-2147483648");
    frame = Open();
    // The smallest int is brought up to 0, and the file list still gets room.
    EXPECT_EQ(frame->splitter()->sizes().value(0), 0);
    EXPECT_GT(frame->splitter()->sizes().value(1), 0);
}

TEST_F(ArchiveWindowTest, WindowsAreNumberedAndWriteTheSectionsOfTheCount)
{
    SPLITTER* first = Open();
    SPLITTER* second = Open();
    EXPECT_EQ(first->windowNumber(), 1);
    EXPECT_EQ(second->windowNumber(), 2);
    // Closing the first of two writes section Zip2; the last one then writes Zip1.
    delete first;
    EXPECT_FALSE(host::IniReadString(drives.IniFile(), "Zip2", "LastWindowPos", "").empty());
    EXPECT_TRUE(host::IniReadString(drives.IniFile(), "Zip1", "LastWindowPos", "").empty());
    // Only one window is left, so the section now follows the count of one, although this window's
    // number is 2.
    delete second;
    EXPECT_FALSE(host::IniReadString(drives.IniFile(), "Zip1", "LastWindowPos", "").empty());
    // Numbering starts again at 1 once no window is open.
    EXPECT_EQ(Open()->windowNumber(), 1);
}

// A view that shows nothing and only keeps the hints it receives, in order, so a test can count
// the updates a document sends.
class HintRecorder : public host::View {
public:
    std::vector<int> hints;
    void OnUpdate(host::View*, int hint, void*) override { hints.push_back(hint); }
};

TEST_F(ArchiveWindowTest, SelectingTheCurrentDirectoryAgainSendsNothing)
{
    SPLITTER* frame = Open();
    HintRecorder recorder;
    frame->document().AddView(&recorder);
    SelectDirectory(frame, "docs");
    EXPECT_EQ(recorder.hints, std::vector<int>{0});
    SelectDirectory(frame, "docs");
    // The list still has one element: choosing the directory that is already current sends no
    // second update.
    EXPECT_EQ(recorder.hints, std::vector<int>{0});
    SelectDirectory(frame, "test.zip");
    EXPECT_EQ(recorder.hints, (std::vector<int>{0, 0}));
    // The recorder is local to the test, while the document lives on until TearDown, so it must be
    // taken out of the document's views first.
    frame->document().RemoveView(&recorder);
}

TEST_F(ArchiveWindowTest, AnEmptyNewArchiveShowsOneRowAndDeletesNothing)
{
    // The callback fills the document by hand instead of reading a file, so the window opens on an
    // archive with nothing but its root.
    SPLITTER* frame = SPLITTER::OpenArchiveWindow(&area, std::make_unique<ZIPDOC>(), [](ZIPDOC& doc) {
        doc.root = NewArchiveRoot("c:\\", "fresh.zip");
        doc.SetPathName("c:\\fresh.zip", false);
        return true;
    });
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RowTexts(*frame->dirView()->list()), std::vector<std::string>{"fresh.zip"});
    EXPECT_EQ(frame->fileView()->list()->count(), 0);
    EXPECT_EQ(frame->paneText(5), "0 total file(s)");
    host::testing::ScriptedPrompter prompter;  // any question would fail the test
    frame->SetActivePane(frame->dirView());
    // The command counts as handled, yet with only the root selected it neither asks nor removes
    // anything.
    EXPECT_TRUE(frame->RunCommand(ID_DELETE));
    EXPECT_EQ(prompter.Asked().size(), 0u);
    EXPECT_EQ(frame->dirView()->list()->count(), 1);
}

// Where the list shows the row of that text (viewport coordinates), or (-1,-1).
QPoint RowPoint(const HIERLISTBOX& list, const std::string& text)
{
    // A row scrolled out above gives a point outside the viewport: row 0 with two rows scrolled
    // off and a height of 16 gives y = -24.
    for (int row = 0; row < list.count(); ++row)
        if (list.GetItem(row)->text == text)
            return QPoint(60, (row - list.topIndex()) * list.rowHeight() + list.rowHeight() / 2);
    return QPoint(-1, -1);
}

// Sends a drag over and a drop at the point; whether the drag over was accepted.
bool DragAndDrop(QWidget* viewport, QPoint at, const QMimeData* data, Qt::KeyboardModifiers keys,
                 int* markedWhileOver = nullptr, HIERLISTBOX* list = nullptr)
{
    // The events are sent straight to the viewport in the order a real drag has, enter, move,
    // drop, without running a drag loop.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &move);
    // The mark has to be read between move and drop, because the drop clears it.
    if (markedWhileOver != nullptr && list != nullptr) *markedWhileOver = list->dropTarget();
    // As in a real drag, a refused position gets no drop. The result therefore speaks of the move,
    // not of what the drop achieved.
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &drop);
    return true;
}

TEST_F(ArchiveWindowTest, FilesOfAnotherProgramDroppedOnADirectoryRowAreAddedThere)
{
    SPLITTER* frame = Open();
    ASSERT_TRUE(drives.WriteFile("c:\\other\\new.txt", "from elsewhere"));
    ASSERT_TRUE(drives.WriteFile("c:\\other\\folder\\inner.txt", "inner"));
    HIERLISTBOX* tree = frame->dirView()->list();
    const QPoint docs = RowPoint(*tree, "docs");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(drives.HostDir('c', "other/new.txt")))});
    // Neither a row nor the -1 for no mark, so a value that was never filled in cannot pass for
    // either.
    int marked = -2;
    ASSERT_TRUE(DragAndDrop(tree->viewport(), docs, &data, Qt::ShiftModifier, &marked, tree));
    EXPECT_EQ(marked, tree->ItemFromPoint(docs)) << "the row under the pointer is marked";
    // Adding the file may finish after the drop event has returned, so the test polls until the
    // document shows docs and the archive on disk holds the entry.
    ASSERT_TRUE(testing::WaitFor([&] {
        return frame->document().CurrentDirectory() != nullptr &&
               FullPath(frame->document().CurrentDirectory()) == "docs" &&
               CountMatching("c:\\test.zip", "docs/new.txt", false, false) == 1;
    }));
    EXPECT_EQ(tree->dropTarget(), -1) << "the mark goes with the drop";
    EXPECT_TRUE(drives.ReadFile("c:\\other\\new.txt") == "from elsewhere") << "another program's file stays";

    // A folder onto the file pane: its files land in the directory shown.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(drives.HostDir('c', "other/folder")))});
    // docs is still the current directory from the first drop. The dropped folder's own name is
    // not kept: the entry is docs/inner.txt, not docs/folder/inner.txt.
    ASSERT_TRUE(DragAndDrop(frame->fileView()->list()->viewport(), QPoint(40, 10), &data, Qt::NoModifier));
    EXPECT_TRUE(testing::WaitFor([] { return CountMatching("c:\\test.zip", "docs/inner.txt", false, false) == 1; }));
}

TEST_F(ArchiveWindowTest, AWindowOffersNoDropForItsOwnDrag)
{
    SPLITTER* frame = Open();
    ZIPNODE* docs = FindDirectory(frame->document().Root(), "docs");
    DragMimeData own(ZipDragData{"c:\\test.zip", {docs}});
    // Set by hand to put the document in the state of a running drag, and cleared again at the end
    // before the window is torn down.
    frame->document().dragBusy = 1;
    HIERLISTBOX* tree = frame->dirView()->list();
    // bin would be a possible target for docs, so the refusal comes from the drag being the
    // window's own.
    EXPECT_FALSE(DragAndDrop(tree->viewport(), RowPoint(*tree, "bin"), &own, Qt::NoModifier));
    EXPECT_FALSE(DragAndDrop(frame->fileView()->list()->viewport(), QPoint(40, 10), &own, Qt::NoModifier));
    EXPECT_EQ(tree->dropTarget(), -1);
    frame->document().dragBusy = 0;
}

TEST_F(ArchiveWindowTest, APressAndReleaseOnARowIsAClick)
{
    SPLITTER* frame = Open();
    HIERLISTBOX* files = frame->fileView()->list();
    files->SelectAll();
    ASSERT_EQ(files->SelectedCount(), 3);
    // On a selected row the selection waits for the button: a drag would take all three.
    QTest::mousePress(files->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, files->rowHeight() / 2));
    EXPECT_EQ(files->SelectedCount(), 3);
    QTest::mouseRelease(files->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, files->rowHeight() / 2));
    EXPECT_EQ(files->SelectedCount(), 1) << "released on its row: an ordinary click";
    EXPECT_TRUE(files->IsSelected(0));
}

TEST_F(ArchiveWindowTest, ArchiveEntriesGoToAnotherProgramExtractedUntilTheEnd)
{
    SPLITTER* frame = Open();
    ZIPNODE* docs = FindDirectory(frame->document().Root(), "docs");
    ZIPNODE* readme = frame->document().Root()->children.Find("README");
    ASSERT_NE(readme, nullptr);
    DragMimeData data(ZipDragData{"c:\\test.zip", {docs, readme}});
    ASSERT_TRUE(data.hasUrls());
    // The list follows the order of the dragged nodes: docs first, README second. Both are on disk
    // by the time the addresses are read.
    const QList<QUrl> urls = data.urls();
    ASSERT_EQ(urls.size(), 2);
    const std::string folder = urls[0].toLocalFile().toStdString();
    // A dragged directory comes out with everything below it, here the file in its sub-directory.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/old/note.txt"));
    EXPECT_EQ(std::filesystem::file_size(urls[1].toLocalFile().toStdString()), 1200u);
    ForgetExportedEntries();
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the staging goes when the program ends";
}

// Another program reads a drop's data after the drag loop returned.
TEST_F(ArchiveWindowTest, ADropInAnotherProgramKeepsItsFilesAfterTheDragLoop)
{
    SPLITTER* frame = Open();
    ZIPNODE* readme = frame->document().Root()->children.Find("README");
    ASSERT_NE(readme, nullptr);
    DragMimeData elsewhere(ZipDragData{"c:\\test.zip", {readme}});
    elsewhere.DetachFromSource(true);
    // After the detach only the plain list of files is offered, so a late reader depends on
    // nothing from the window.
    EXPECT_EQ(elsewhere.formats(), QStringList{"text/uri-list"});
    const QByteArray bytes = elsewhere.data("text/uri-list");
    ASSERT_TRUE(bytes.startsWith("file:///")) << bytes.constData();
    // Lines of a uri-list end with a line break, which has to go before the address is parsed.
    const std::string file = QUrl(QString::fromUtf8(bytes.trimmed())).toLocalFile().toStdString();
    EXPECT_EQ(std::filesystem::file_size(file), 1200u);

    DragMimeData own(ZipDragData{"c:\\test.zip", {readme}});
    // With false the data is emptied: neither the archive entries nor any file addresses remain.
    own.DetachFromSource(false);
    EXPECT_EQ(own.zipData(), nullptr);
    EXPECT_TRUE(own.data("text/uri-list").isEmpty()) << "no drop elsewhere: nothing extracted";
    ForgetExportedEntries();
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace kelmar
