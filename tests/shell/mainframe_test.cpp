// The main window: its menu, accelerators, toolbar and status bar against the resource, and which
// commands it enables.
#include "host/ini.h"
#include "strings/commandids.h"
#include "strings/commandtarget.h"
#include "strings/stringtable.h"
#include "shell/mainframe.h"
#include "shell/startup.h"
#include "shell/toolbarex.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace kelmar {
namespace {

// Checks the main window against tables of expected menu items, keys and toolbar buttons, and then
// its handling of child windows. UpdateCommands asks which commands have a handler and sets the
// actions and the window title, so tests call it after changing the child windows and before
// reading either. Real subwindows are added to the MDI area to test the window list, tiling,
// cascading and closing. The placement tests pass a rectangle through the ini file from one frame
// to another, or give it straight to ClientRectForFrame.
struct ExpectedItem {
    int popup;
    int id;
    const char* text;
    const char* accelerator;
};

// Menu resource 2 as the main window must show it (separators left out).
const ExpectedItem kExpectedMenu[] = {
    {0, 57600, "&New...", "Ctrl+N"},
    {0, 57601, "&Open...", "Ctrl+O"},
    {0, 57602, "&Close", ""},
    {0, 32791, "Create &Directory...", "Ctrl+D"},
    {0, 32775, "De&lete Archive", ""},
    {0, 32773, "&Rename Archive...", "Ctrl+R"},
    {0, 1069, "Save Cop&y As...", "F8"},
    {0, 32789, "&Make Self-Extracting...", ""},
    {0, 32786, "Archive &Information...", "Alt+Return"},
    {0, 32794, "Re&pair Archive...", ""},
    {0, 32792, "&Associate...", ""},
    {0, 57665, "E&xit", "Alt+F4"},
    {1, 32772, "&Add...", "Ins"},
    {1, 32774, "&Comments...", "Ctrl+M"},
    {1, 32771, "&Delete...", "Del"},
    {1, 32777, "&Extract...", "Ctrl+E"},
    {1, 32780, "&Verify...", "Ctrl+V"},
    {1, 32787, "&Launch", "Ctrl+L"},
    {1, 57642, "Select A&ll", "Ctrl+A"},
    {2, 1060, "Sort by &Name", ""},
    {2, 1061, "Sort by &Extension", ""},
    {2, 1062, "Sort by &Date", ""},
    {2, 1063, "Sort by &Size", ""},
    {2, 1065, "Sort by &Compressed Size", ""},
    {2, 1066, "Sort by &Ratio", ""},
    {2, 1067, "Sort by &Attributes", ""},
    {2, 1064, "Re&verse Sort", ""},
    {3, 32778, "&Preferences", "F7"},
    {3, 32790, "Set Pass&words...", ""},
    {3, 32788, "&Reset Preferences", ""},
    {4, 32784, "&New Ostrel Manager", "F9"},
    {4, 57650, "&Cascade", "F10"},
    {4, 57651, "Tile &Horizontally", "F11"},
    {4, 57652, "Tile &Vertically", "F12"},
    {4, 57649, "&Arrange Icons", ""},
    {4, 32785, "C&lose All Archives", ""},
    {5, 57666, "&Contents", ""},
    {5, 57667, "&Using Help", ""},
    {5, 32793, "&Getting Started", ""},
    {5, 57664, "&About Kelmar...", ""},
};

// The position in this array is the popup number used in kExpectedMenu.
const char* const kPopups[] = {"&File", "&Edit", "&View", "&Options", "&Window", "&Help"};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Each test gets a frame with an ini file in a fresh directory, so it starts without saved
        // settings.
        m_frame = std::make_unique<MAINFRAME>(nullptr, (m_dir.path() + "/KELMAR.INI").toStdString());
    }

    // Declared before m_frame, so the frame is destroyed first, while the directory of its ini
    // file still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<MAINFRAME> m_frame;
};

TEST_F(MainFrameTest, MenuMatchesTheResourceItemForItem)
{
    const QList<QAction*> tops = m_frame->menuBar()->actions();
    ASSERT_EQ(tops.size(), 6);
    std::vector<std::vector<const ExpectedItem*>> byPopup(6);
    // Keeps the table's order within each popup, so the comparison below also checks the order of
    // the items.
    for (const ExpectedItem& item : kExpectedMenu) byPopup[item.popup].push_back(&item);
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(tops[p]->text(), QString::fromLatin1(kPopups[p]));
        std::vector<QAction*> items;
        for (QAction* a : tops[p]->menu()->actions()) {
            // Separators have no row in the table; counting them would shift the positions.
            if (!a->isSeparator()) items.push_back(a);
        }
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(items.size(), byPopup[p].size()) << kPopups[p];
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ExpectedItem& e = *byPopup[p][i];
            EXPECT_EQ(items[i]->data().toInt(), e.id) << e.text;
            EXPECT_EQ(items[i]->text(), QString::fromLatin1(e.text)) << e.id;
            // shortcut() gives the primary key, so further keys of a command do not disturb this
            // check. An empty accelerator becomes an empty key sequence, which means the item must
            // have no key.
            EXPECT_EQ(items[i]->shortcut(), QKeySequence(QString::fromLatin1(e.accelerator))) << e.id;
            EXPECT_EQ(items[i]->statusTip(), QString::fromStdString(PromptText(e.id))) << e.id;
            // Without this, a missing prompt would pass the line above as two equal empty strings.
            EXPECT_FALSE(items[i]->statusTip().isEmpty()) << e.id;
        }
    }
}

TEST_F(MainFrameTest, FurtherAcceleratorsReachTheirCommands)
{
    const struct {
        int id;
        const char* key;
    } accelerators[] = {{32791, "Ctrl+S"}, {57668, "Shift+F1"}, {57669, "F1"}, {57680, "F6"}, {57681, "Shift+F6"}};
    // Looked up by id and not through the menus, since some of these commands, such as 57680, have
    // no menu item.
    for (const auto& a : accelerators) {
        QAction* action = m_frame->Action(a.id);
        ASSERT_NE(action, nullptr) << a.id;
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromLatin1(a.key)))) << a.id;
    }
    // Ctrl+S must be added to the command's menu key and not replace it.
    EXPECT_TRUE(m_frame->Action(32791)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+D"))));
}

TEST_F(MainFrameTest, ToolbarButtonsInOrderWithTheirImages)
{
    // A zero stands for a separator. The position counts, so a missing separator shifts the
    // buttons after it and fails.
    const int expected[] = {57600, 57601, 0,     32772, 32777, 32771, 32774, 32790, 32780,
                            32787, 0,     57651, 57652, 57650, 0,     57668, 0,     57665};
    const QList<QAction*> actions = m_frame->ToolBar()->actions();
    // Must stop the test on a mismatch, because the loop indexes expected by the action's
    // position.
    ASSERT_EQ(actions.size(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        if (expected[i] == 0) {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(actions[i]->data().toInt(), expected[i]) << i;
        EXPECT_FALSE(actions[i]->icon().isNull()) << i;
        // The size belongs to the button widget that the toolbar made for the action, not to the
        // action itself.
        QWidget* button = m_frame->ToolBar()->widgetForAction(actions[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(38, 38)) << i;
    }
    EXPECT_EQ(m_frame->ToolBar()->iconSize(), QSize(32, 32));
    // The images differ from one another: the strip was cut into its 32 x 32 pieces.
    const QImage first = actions[0]->icon().pixmap(32, 32).toImage();
    const QImage second = actions[1]->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(first.size(), QSize(32, 32));
    EXPECT_NE(first, second);
}

TEST_F(MainFrameTest, StatusBarShowsPromptsWithoutTheTooltipLine)
{
    QLabel* message = m_frame->findChild<QLabel*>(QStringLiteral("messagePane"));
    ASSERT_NE(message, nullptr);
    // The idle text, which has to return after a hover ends.
    EXPECT_EQ(message->text(), QStringLiteral("For Help, press F1"));
    // The prompt string goes on after a line feed with the tooltip's text, and the pane shows the
    // part before it.
    m_frame->SetStatusMessage(ID_ADD);
    EXPECT_EQ(message->text(), QStringLiteral("Add files to archive"));
    m_frame->SetStatusMessage(IDS_APP_TITLE);  // no line feed: the whole string
    EXPECT_EQ(message->text(), QStringLiteral("Kelmar"));
    // Sent straight to the frame, as Qt does when the pointer rests on an action with a status
    // tip.
    QStatusTipEvent hover(QStringLiteral("Open an existing archive"));
    QCoreApplication::sendEvent(m_frame.get(), &hover);
    EXPECT_EQ(message->text(), QStringLiteral("Open an existing archive"));
    // Qt reports the end of a hover as an empty tip. It must bring back the idle text and not
    // blank the pane.
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(m_frame.get(), &leave);
    EXPECT_EQ(message->text(), QStringLiteral("For Help, press F1"));
    const char* const indicators[] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_frame->Indicator(i)->objectName(), QString::fromLatin1(indicators[i]));
    // The arguments follow the order of the indicators. Switched off, an indicator stays in place
    // with empty text: here NUM is off between two that are on.
    m_frame->SetKeyboardIndicators(true, false, true);
    EXPECT_EQ(m_frame->Indicator(0)->text(), QStringLiteral("CAP"));
    EXPECT_EQ(m_frame->Indicator(1)->text(), QString());
    EXPECT_EQ(m_frame->Indicator(2)->text(), QStringLiteral("SCRL"));
}

// A child window that handles Add (enabled) and Comments (checked).
class HandlingChild : public QMdiSubWindow, public CommandTarget {
public:
    // Returning true means that the window handles the command, which enables it; the state
    // carries the check mark back. False leaves the command to others or disabled.
    bool UpdateCommand(int id, CommandState& state) override
    {
        if (id == ID_ADD) return true;
        if (id == ID_COMMENTS) {
            state.checked = true;
            return true;
        }
        return false;
    }
    bool RunCommand(int id) override
    {
        // Recorded before the id is judged, so a refused command would show up in ran as well.
        ran.push_back(id);
        return id == ID_ADD || id == ID_COMMENTS;
    }
    std::vector<int> ran;
};

TEST_F(MainFrameTest, CommandsAreEnabledOnlyWhereAWindowHandlesThem)
{
    m_frame->UpdateCommands();
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Kelmar"));
    // Without a child window the commands that need one are disabled.
    for (int id : {ID_ADD, ID_COMMENTS, ID_SET_PASSWORDS, ID_WINDOW_CASCADE, ID_CLOSE_ALL_ARCHIVES, ID_FILE_NEW})
        EXPECT_FALSE(m_frame->Action(id)->isEnabled()) << id;
    EXPECT_FALSE(m_frame->Action(ID_COMMENTS)->isChecked());

    auto* child = new HandlingChild;
    child->setWidget(new QWidget);
    m_frame->MdiArea()->addSubWindow(child);
    child->show();
    child->setWindowTitle(QStringLiteral("c:\\demo.zip"));
    // The child must be the active one, since its answers and its title are what UpdateCommands
    // picks up.
    m_frame->MdiArea()->setActiveSubWindow(child);
    m_frame->UpdateCommands();
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Kelmar - c:\\demo.zip"));
    EXPECT_TRUE(m_frame->Action(ID_ADD)->isEnabled());
    EXPECT_TRUE(m_frame->Action(ID_COMMENTS)->isChecked());
    // The child does not handle Cascade, so the frame itself must enable it once a child window
    // exists.
    EXPECT_TRUE(m_frame->Action(ID_WINDOW_CASCADE)->isEnabled());
    EXPECT_FALSE(m_frame->Action(ID_EXTRACT)->isEnabled());
    EXPECT_TRUE(m_frame->RunCommand(ID_ADD));
    EXPECT_FALSE(m_frame->RunCommand(ID_EXTRACT));
    // Extract is missing here although the child records refused ids too, so the frame turned it
    // away before calling the child.
    EXPECT_EQ(child->ran, std::vector<int>{ID_ADD});
}

// The Window menu's items after its fixed ones: the child window list.
QList<QAction*> WindowListOf(QMenu* windowMenu)
{
    QList<QAction*> listed;
    for (QAction* a : windowMenu->actions()) {
        // The fixed items carry their command number and the window entries carry none, so a zero
        // tells them apart.
        if (!a->isSeparator() && a->data().toInt() == 0) listed.append(a);
    }
    return listed;
}

TEST_F(MainFrameTest, WindowMenuListsAndActivatesTheChildWindows)
{
    QMenu* windowMenu = m_frame->Popup(4);
    ASSERT_NE(windowMenu, nullptr);
    // The list is built when the menu is about to show; emitting the signal does that without
    // opening a popup.
    emit windowMenu->aboutToShow();
    EXPECT_TRUE(WindowListOf(windowMenu).isEmpty());

    m_frame->show();
    std::vector<QMdiSubWindow*> windows;
    // The ampersand in the last title must appear doubled in the menu, or Qt would take it as the
    // mark of an access key.
    for (const char* title : {"c:\\one.zip", "C:\\*.*", "d:\\R&D.zip"}) {
        QMdiSubWindow* w = m_frame->MdiArea()->addSubWindow(new QWidget);
        w->setWindowTitle(QString::fromLatin1(title));
        w->show();
        windows.push_back(w);
    }
    m_frame->MdiArea()->setActiveSubWindow(windows[1]);
    emit windowMenu->aboutToShow();
    emit windowMenu->aboutToShow();  // shown again: listed once
    QList<QAction*> listed = WindowListOf(windowMenu);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0]->text(), QStringLiteral("&1 c:\\one.zip"));
    EXPECT_EQ(listed[1]->text(), QStringLiteral("&2 C:\\*.*"));
    EXPECT_EQ(listed[2]->text(), QStringLiteral("&3 d:\\R&&D.zip"));
    EXPECT_FALSE(listed[0]->isChecked());
    EXPECT_TRUE(listed[1]->isChecked());
    EXPECT_FALSE(listed[2]->isChecked());
    EXPECT_EQ(windowMenu->actions().first()->data().toInt(), 32784);  // the fixed items stay first

    // Activates the third window, which decides the check mark expected after the deletion below.
    listed[2]->trigger();
    EXPECT_EQ(m_frame->MdiArea()->activeSubWindow(), windows[2]);

    // With the first window gone the others move up: "&2 C:\\*.*" becomes "&1 C:\\*.*", and the
    // active third window becomes entry two.
    delete windows[0];
    emit windowMenu->aboutToShow();
    // Fetched anew, because rebuilding the menu may have replaced the actions held before.
    listed = WindowListOf(windowMenu);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->text(), QStringLiteral("&1 C:\\*.*"));
    EXPECT_TRUE(listed[1]->isChecked());
}

TEST_F(MainFrameTest, CtrlF6GoesToTheNextAndThePreviousChildWindow)
{
    m_frame->show();
    // Qt passes window shortcuts on only in the active window, so without this the key presses
    // could have no effect.
    QApplication::setActiveWindow(m_frame.get());
    std::vector<QMdiSubWindow*> windows;
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* w = m_frame->MdiArea()->addSubWindow(new QWidget);
        w->show();
        windows.push_back(w);
    }
    // Starts from a known window: two steps forward lead from 0 to 1 to 2, and one step back with
    // Shift returns to 1.
    m_frame->MdiArea()->setActiveSubWindow(windows[0]);
    QTest::keyClick(m_frame.get(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_frame->MdiArea()->activeSubWindow(), windows[1]);
    QTest::keyClick(m_frame.get(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_frame->MdiArea()->activeSubWindow(), windows[2]);
    QTest::keyClick(m_frame.get(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_frame->MdiArea()->activeSubWindow(), windows[1]);
}

TEST_F(MainFrameTest, TilingPlacesWindowsInRowsOrColumns)
{
    m_frame->resize(800, 600);
    m_frame->show();
    std::vector<QMdiSubWindow*> windows;
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* w = m_frame->MdiArea()->addSubWindow(new QWidget);
        w->show();
        windows.push_back(w);
    }
    // Read after show, when the layout has given the viewport its real size.
    const QRect area = m_frame->MdiArea()->viewport()->rect();
    m_frame->TileHorizontally();
    for (QMdiSubWindow* w : windows) {
        EXPECT_EQ(w->width(), area.width());
        // The two pixels allow for rounding. With an area 500 high, a third is 166 and a window
        // may be up to 168.
        EXPECT_LE(w->height(), area.height() / 3 + 2);
    }
    m_frame->TileVertically();
    for (QMdiSubWindow* w : windows) {
        EXPECT_EQ(w->height(), area.height());
        EXPECT_LE(w->width(), area.width() / 3 + 2);
    }
}

// Cascade staggers the windows by a title bar and leaves each one most of the area; with more
// windows than fit, the stagger starts again at the top left, never shrinking a window further.
TEST_F(MainFrameTest, CascadeKeepsEveryWindowUsable)
{
    m_frame->resize(1000, 760);
    m_frame->show();
    const QRect area = m_frame->MdiArea()->viewport()->rect();
    for (int count : {3, 30}) {
        SCOPED_TRACE(count);
        // subWindowList returns a list by value, so deleting the windows does not disturb the
        // loop. The second round thus starts from an empty area.
        for (QMdiSubWindow* w : m_frame->MdiArea()->subWindowList()) delete w;
        std::vector<QMdiSubWindow*> windows;
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow* w = m_frame->MdiArea()->addSubWindow(new QWidget);
            // Starts small, so the two-thirds size checked below can only come from the cascade.
            w->setGeometry(0, 0, 120, 80);
            w->show();
            windows.push_back(w);
        }
        ASSERT_TRUE(m_frame->RunCommand(ID_WINDOW_CASCADE));
        // Collects the distinct top edges. Windows placed after the stagger starts again share a
        // top, so the size of the set is the number of steps used.
        std::set<int> tops;
        for (QMdiSubWindow* w : windows) {
            EXPECT_GE(w->height(), area.height() * 2 / 3);
            EXPECT_GE(w->width(), area.width() * 2 / 3);
            EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
            tops.insert(w->y());
        }
        // Taken from the first two windows and not fixed, because the height of a title bar
        // depends on the style.
        const int step = windows[1]->y() - windows[0]->y();
        EXPECT_GE(step, 15) << "at least a title bar's height";
        EXPECT_EQ(windows[1]->x() - windows[0]->x(), step);
        // The free height divided by the step, plus the first position, is the number of tops that
        // fit. With an area 660 high a window takes 440 and leaves 220; at a step of 30 that is 7
        // + 1 = 8 tops. Thirty windows then share 8, while three use 3.
        EXPECT_EQ(static_cast<int>(tops.size()),
                  std::min<int>(count, (area.height() - area.height() * 2 / 3) / step + 1));
        // The window created last must end up in front.
        EXPECT_EQ(m_frame->MdiArea()->activeSubWindow(), windows.back());
    }
}

// A maximized child's title appears once in the main window's title, as "Kelmar - [title]".
TEST_F(MainFrameTest, MaximizedChildIsNamedOnceInTheTitle)
{
    m_frame->resize(800, 600);
    m_frame->show();
    QMdiSubWindow* child = m_frame->MdiArea()->addSubWindow(new QWidget);
    child->setWindowTitle(QStringLiteral("c:\\backup.zip"));
    child->show();
    m_frame->UpdateCommands();
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Kelmar - c:\\backup.zip"));
    // Qt itself adds the title of a maximized subwindow to the main window's title, so
    // UpdateCommands must not add it a second time.
    child->showMaximized();
    // Lets Qt deal with the change of state before the title is set, and again afterwards, so that
    // both have had their turn when it is counted.
    QApplication::processEvents();
    m_frame->UpdateCommands();
    QApplication::processEvents();
    EXPECT_EQ(m_frame->windowTitle().count(QStringLiteral("backup.zip")), 1) << m_frame->windowTitle().toStdString();
    child->showNormal();
    QApplication::processEvents();
    // After the restore the title must return to the plain form, without brackets left behind.
    m_frame->UpdateCommands();
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Kelmar - c:\\backup.zip"));
}

// On Exit the front window closes first (it takes the highest window number and so reopens last,
// in front again), the one at the back last.
TEST_F(MainFrameTest, ExitClosesTheChildWindowsFromTheFront)
{
    struct Recording : QMdiSubWindow {
        // Holds a reference to the test's vector, so the closing order outlives the windows, which
        // are deleted as they close.
        explicit Recording(std::vector<QString>& order) : m_order(order) {}
        void closeEvent(QCloseEvent* event) override
        {
            // Noted on arrival, before the base class deals with the event, so the vector shows
            // the order in which the frame asked.
            m_order.push_back(windowTitle());
            QMdiSubWindow::closeEvent(event);
        }
        std::vector<QString>& m_order;
    };
    std::vector<QString> order;
    m_frame->show();
    for (const char* title : {"back", "middle", "front"}) {
        auto* window = new Recording(order);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWidget(new QWidget);
        window->setWindowTitle(QString::fromLatin1(title));
        m_frame->MdiArea()->addSubWindow(window);
        window->show();
    }
    // subWindowList gives the creation order by default, so index 2 is the window titled "front".
    // It is raised and activated so that it is in front beyond doubt.
    m_frame->MdiArea()->subWindowList().at(2)->raise();
    m_frame->MdiArea()->setActiveSubWindow(m_frame->MdiArea()->subWindowList().at(2));
    ASSERT_TRUE(m_frame->close());
    EXPECT_EQ(order, (std::vector<QString>{"front", "middle", "back"}));
}

TEST_F(MainFrameTest, CloseAllArchivesLeavesFileManagerWindows)
{
    std::vector<QMdiSubWindow*> fileManagers;
    for (int i = 0; i < 5; ++i) {
        QMdiSubWindow* w = m_frame->MdiArea()->addSubWindow(new QWidget);
        // Indexes 0, 2 and 4 are archives; 1 and 3 are file managers and must survive.
        w->setProperty("archive", i % 2 == 0);  // three archives, two file managers
        w->show();
        if (i % 2 != 0) fileManagers.push_back(w);
    }
    // The frame learns from this callback which windows are archives. It is set before
    // UpdateCommands, which needs the answer to enable the command.
    m_frame->SetArchiveWindowTest([](QMdiSubWindow* w) { return w->property("archive").toBool(); });
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->Action(ID_CLOSE_ALL_ARCHIVES)->isEnabled());
    EXPECT_TRUE(m_frame->RunCommand(ID_CLOSE_ALL_ARCHIVES));
    const QList<QMdiSubWindow*> left = m_frame->MdiArea()->subWindowList();
    ASSERT_EQ(left.size(), 2);
    // The right count alone could hide a wrong choice, so each window left must be one of the file
    // managers.
    for (QMdiSubWindow* w : left) EXPECT_NE(std::find(fileManagers.begin(), fileManagers.end(), w), fileManagers.end());
}

TEST_F(MainFrameTest, WindowPlacementIsSavedAndRestored)
{
    const std::string ini = (m_dir.path() + "/KELMAR.INI").toStdString();
    m_frame->setGeometry(30, 40, 500, 400);
    // Saved explicitly, as the frame is not closed in this test. The second frame reads the same
    // ini file.
    m_frame->SaveWindowPlacement();
    MAINFRAME restored(nullptr, ini);
    restored.RestoreWindowPlacement();
    EXPECT_EQ(restored.geometry(), QRect(30, 40, 500, 400));
}

// Without a saved placement the main window takes three quarters of the screen, centred.
TEST_F(MainFrameTest, FirstStartTakesThreeQuartersOfTheScreenCentred)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The fresh directory has no ini file yet, so this takes the path without a saved placement.
    m_frame->RestoreWindowPlacement();
    const QRect frame = m_frame->frameGeometry();
    // Multiplied before dividing to keep the integer result exact: 1920 gives 1440.
    EXPECT_EQ(frame.width(), screen.width() * 3 / 4);
    EXPECT_EQ(frame.height(), screen.height() * 3 / 4);
    // One pixel either way is allowed, since an odd difference in size cannot be halved evenly.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

// The saved rectangle is the frame's: under a window manager the title bar comes back where it
// was, and a frame at the screen's edge keeps its title bar on the screen.
TEST(WindowPlacement, TheClientGoesInsideTheSavedFrame)
{
    // Left 4, top 24, then 4 and 4 for the other two sides. An 800 by 600 frame therefore leaves a
    // client area of 800 - 8 = 792 by 600 - 28 = 572.
    const FrameMargins margins{4, 24, 4, 4};
    const ScreenArea screen{0, 0, 1920, 1050};
    struct Case {
        ScreenArea frame;
        int left, top, width, height;
    };
    // The first two frames fit and only lose their margins. The third starts off the screen at
    // -50, -40 and is moved to 0, 0 with its size kept. The fourth is cut to the screen, 1920 by
    // 1050, before the margins come off, which leaves 1912 by 1022.
    const Case cases[] = {
        {{0, 0, 800, 600}, 4, 24, 792, 572},
        {{100, 200, 800, 600}, 104, 224, 792, 572},
        {{-50, -40, 800, 600}, 4, 24, 792, 572},
        {{0, 0, 4000, 3000}, 4, 24, 1912, 1022},
    };
    for (const Case& c : cases) {
        WindowPlacement frame;
        frame.left = c.frame.left;
        frame.top = c.frame.top;
        frame.width = c.frame.width;
        frame.height = c.frame.height;
        const ScreenArea client = ClientRectForFrame(frame, margins, screen);
        EXPECT_EQ(client.left, c.left);
        EXPECT_EQ(client.top, c.top);
        EXPECT_EQ(client.width, c.width);
        EXPECT_EQ(client.height, c.height);
    }
}

TEST_F(MainFrameTest, ASavedPlacementOffTheScreenOrLargerThanItIsShownOnIt)
{
    const std::string ini = (m_dir.path() + "/KELMAR.INI").toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // In turn a window larger than the screen, one far beyond its right and bottom edges, and one
    // off to the left.
    for (const char* saved : {"0,0,32000,32000,1", "30000,30000,400,300,1", "-30000,100,400,300,1"}) {
        ASSERT_TRUE(host::IniWriteString(ini, "General", "LastWindowPos", saved));
        // A new frame for each case, so nothing carries over from the one before.
        MAINFRAME restored(nullptr, ini);
        restored.RestoreWindowPlacement();
        // contains asks for the whole rectangle, so a window that merely overlaps the screen
        // fails.
        EXPECT_TRUE(screen.contains(restored.geometry())) << saved;
    }
}

}  // namespace
}  // namespace kelmar
