// The tooltip rules: the delay before the first tooltip, the fixed wait, the following tooltips at
// once, hiding by a key or a click, the prompt in the status bar, and ToolTips switched off.
#include "strings/commandids.h"
#include "shell/bubble.h"
#include "appcore/settings.h"
#include "shell/mainframe.h"
#include "shell/toolbarex.h"
#include "tests/shell/waitfor.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelmar {
namespace {

// Records the waits and timers instead of waiting.
class FakeClock : public BubbleClock {
public:
    // Returns at once. The fixed wait would otherwise hold the thread in each test, and the list
    // lets a test compare both the number and the length of the waits.
    void Wait(int milliseconds) override { waits.push_back(milliseconds); }
    bool StartTimer(int milliseconds) override
    {
        // Nothing fires by itself: a test calls TimerFired on the bubble when the delay is meant
        // to be over. The request is recorded even when canStart makes it fail.
        timers.push_back(milliseconds);
        return canStart;
    }
    void StopTimer() override { ++stops; }

    std::vector<int> waits;
    std::vector<int> timers;
    int stops = 0;
    bool canStart = true;
};

// The bubble and the tracking state are reached through static calls of CToolBarEx, not through
// the frame. SetUp and TearDown therefore both end the tracking, so that no test starts with the
// button of the one before.
class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Both values are set through free functions and do not belong to the frame, so TearDown
        // sets the same two again.
        SetToolTipsEnabled(true);
        SetToolTipDelayMirror(10);
        m_frame = std::make_unique<MAINFRAME>(nullptr, (m_dir.path() + "/KELMAR.INI").toStdString());
        m_frame->resize(700, 400);
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
        m_bubble = CToolBarEx::Bubble();
        ASSERT_NE(m_bubble, nullptr);
        auto clock = std::make_unique<FakeClock>();
        // The bubble takes the clock over, so the plain pointer is taken before the move. It is
        // good only until TearDown gives the bubble another clock.
        m_clock = clock.get();
        m_bubble->SetClock(std::move(clock));
        CToolBarEx::CancelTracking();
        // Emptied after CancelTracking, so that a test counts only the waits of its own mouse
        // moves.
        m_clock->waits.clear();
    }

    void TearDown() override
    {
        // Ends the tracking while the fake clock is still in place; m_clock must not be used after
        // the next line.
        CToolBarEx::CancelTracking();
        m_bubble->SetClock(nullptr);
        SetToolTipsEnabled(true);
        SetToolTipDelayMirror(10);
    }

    // The global centre of toolbar button index (buttons only, separators not counted).
    QPoint ButtonCentre(int index) const
    {
        CToolBarEx* bar = m_frame->ToolBar();
        int i = 0;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            // The counter goes up for buttons only. With two buttons, a separator and a third
            // button, index 2 gives the fourth action.
            if (i++ == index) return bar->mapToGlobal(bar->actionGeometry(a).center());
        }
        // An index past the last button gives the point (0, 0), not a failure, so a wrong index
        // shows up only in the checks that follow.
        return {};
    }

    // Moves the mouse there, as a real move would, and lets the toolbar follow it.
    void MoveTo(QPoint global)
    {
        QCursor::setPos(global);
        // Called directly, so the toolbar has dealt with the move on return and no event has to be
        // delivered first. The cursor is set as well, so that both agree on the position.
        m_frame->ToolBar()->TrackMouse(global);
    }

    // Declared before the frame and so destroyed after it: the directory of the INI file outlives
    // the window that was given its path.
    QTemporaryDir m_dir;
    std::unique_ptr<MAINFRAME> m_frame;
    CBubble* m_bubble = nullptr;
    FakeClock* m_clock = nullptr;
};

TEST_F(TooltipTest, FirstTooltipWaitsForTheDelay)
{
    const struct {
        int delay;
        // The delay counts tenths of a second: 10 gives 1000 ms and 20 gives 2000 ms. A delay of 0
        // still starts a timer, of 60 ms.
        int ms;
    } cases[] = {{0, 60}, {10, 1000}, {20, 2000}};
    for (const auto& c : cases) {
        // Without this the second round would find button 2 still current and its tooltip up, and
        // no first delay would be asked for.
        CToolBarEx::CancelTracking();
        SetToolTipDelayMirror(static_cast<int16_t>(c.delay));
        m_clock->waits.clear();
        m_clock->timers.clear();
        MoveTo(ButtonCentre(2));
        EXPECT_TRUE(CToolBarEx::Tracking());
        EXPECT_EQ(CToolBarEx::CurrentButton(), 2);
        // The fixed wait is 100 ms whatever the delay is; only the timer follows the setting.
        EXPECT_EQ(m_clock->waits, std::vector<int>{100}) << c.delay;
        EXPECT_EQ(m_clock->timers, std::vector<int>{c.ms}) << c.delay;
        EXPECT_FALSE(m_bubble->isVisible());
        m_bubble->TimerFired();
        EXPECT_TRUE(m_bubble->isVisible());
        EXPECT_EQ(m_bubble->Text(), QStringLiteral("Add"));
        // The tooltip and the longer prompt belong to the same command and appear together when
        // the timer fires.
        EXPECT_EQ(m_frame->StatusText(), QStringLiteral("Add files to archive"));
    }
}

TEST_F(TooltipTest, FollowingButtonsShowAtOnceUntilTrackingEnds)
{
    CBubble& bubble = *m_bubble;
    MoveTo(ButtonCentre(0));
    bubble.TimerFired();
    ASSERT_TRUE(bubble.isVisible());
    // Emptied here, so that an empty list after the next move proves that button 1 asked for no
    // timer.
    m_clock->timers.clear();
    MoveTo(ButtonCentre(1));
    EXPECT_TRUE(m_clock->timers.empty());
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.Command(), ID_FILE_OPEN);
    EXPECT_EQ(bubble.Text(), QStringLiteral("Open"));
    EXPECT_EQ(m_frame->StatusText(), QStringLiteral("Open an existing archive"));
    EXPECT_EQ(m_clock->waits.size(), 2u);  // the fixed wait at every change of button

    // Leaving the toolbar ends tracking; coming back waits again.
    MoveTo(m_frame->mapToGlobal(QPoint(350, 300)));
    // The point (350, 300) lies inside the 700 by 400 frame but below the toolbar, so leaving the
    // toolbar is enough; the mouse need not leave the window.
    EXPECT_FALSE(CToolBarEx::Tracking());
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_EQ(m_frame->StatusText(), QStringLiteral("For Help, press F1"));
    MoveTo(ButtonCentre(1));
    EXPECT_FALSE(bubble.isVisible());
    // Button 1 used no timer the first time, so this single entry comes from the return to it,
    // with the full delay of 10 tenths.
    EXPECT_EQ(m_clock->timers, std::vector<int>{1000});
}

TEST_F(TooltipTest, AKeyOrAClickHidesTheTooltip)
{
    MoveTo(ButtonCentre(3));
    m_bubble->TimerFired();
    ASSERT_TRUE(m_bubble->isVisible());
    // The key goes to a child of the frame and not to the toolbar, since a key must hide the
    // tooltip whichever window gets it.
    auto* edit = new QLineEdit(m_frame.get());
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_FALSE(m_bubble->isVisible());
    EXPECT_FALSE(CToolBarEx::Tracking());
    EXPECT_EQ(edit->text(), QStringLiteral("a"));  // the key still reaches its window

    // The key ended the tracking, so the same button counts as newly entered and needs the timer
    // to fire again.
    MoveTo(ButtonCentre(3));
    m_bubble->TimerFired();
    ASSERT_TRUE(m_bubble->isVisible());
    QTest::mousePress(m_frame->ToolBar(), Qt::LeftButton, {}, m_frame->ToolBar()->mapFromGlobal(ButtonCentre(3)));
    EXPECT_FALSE(m_bubble->isVisible());
    EXPECT_FALSE(CToolBarEx::Tracking());
    // Completes the press, so that no button is left held down for later tests.
    QTest::mouseRelease(m_frame->ToolBar(), Qt::LeftButton, {}, m_frame->ToolBar()->mapFromGlobal(ButtonCentre(3)));
}

TEST_F(TooltipTest, SwitchedOffShowsNeitherTooltipNorPrompt)
{
    SetToolTipsEnabled(false);
    // Puts a known text in the status bar first; the last check can then tell that no prompt has
    // replaced it.
    m_frame->SetStatusMessage(57345);
    MoveTo(ButtonCentre(0));
    MoveTo(ButtonCentre(1));
    EXPECT_TRUE(m_clock->timers.empty());
    // Two buttons were entered, so the fixed wait was taken twice, although no timer followed
    // either of them.
    EXPECT_EQ(m_clock->waits, (std::vector<int>{100, 100}));
    // A timer that fires while tooltips are off must not bring one up either.
    m_bubble->TimerFired();
    EXPECT_FALSE(m_bubble->isVisible());
    EXPECT_EQ(m_frame->StatusText(), QStringLiteral("For Help, press F1"));
}

TEST_F(TooltipTest, WithoutATimerTheTooltipShowsAtOnce)
{
    // StartTimer now fails, so no TimerFired would ever come; the tooltip has to appear within
    // MoveTo itself.
    m_clock->canStart = false;
    MoveTo(ButtonCentre(4));
    EXPECT_TRUE(m_bubble->isVisible());
    EXPECT_TRUE(m_bubble->TipShown());
    EXPECT_EQ(m_bubble->Text(), QStringLiteral("Delete"));
}

TEST_F(TooltipTest, MouseMovesOverAButtonStartTracking)
{
    QAction* add = nullptr;
    for (QAction* a : m_frame->ToolBar()->actions()) {
        if (a->data().toInt() == ID_ADD) add = a;
    }
    ASSERT_NE(add, nullptr);
    QWidget* button = m_frame->ToolBar()->widgetForAction(add);
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    // Sends a move event to the button's own widget instead of calling TrackMouse, which checks
    // that the toolbar notices moves over its children.
    QTest::mouseMove(button, button->rect().center());
    EXPECT_TRUE(CToolBarEx::Tracking());
    EXPECT_EQ(CToolBarEx::CurrentButton(), 2);
    EXPECT_EQ(m_clock->timers, std::vector<int>{1000});
}

TEST_F(TooltipTest, AControlOnTheToolbarGetsItsTooltipCentredBelowIt)
{
    auto* edit = new QLineEdit;
    m_frame->ToolBar()->AddControl(edit, ID_FILE_OPEN);
    m_frame->ToolBar()->show();
    // Lets the toolbar lay out the new control; its position is read right after this.
    QApplication::processEvents();
    QCursor::setPos(edit->mapToGlobal(edit->rect().center()));
    QTest::mouseMove(edit, edit->rect().center());
    EXPECT_TRUE(CToolBarEx::Tracking());
    EXPECT_EQ(CToolBarEx::CurrentControl(), ID_FILE_OPEN);
    // A control is known by its command and has no button index, so the index stays at -1.
    EXPECT_EQ(CToolBarEx::CurrentButton(), -1);
    m_bubble->TimerFired();
    ASSERT_TRUE(m_bubble->isVisible());
    EXPECT_EQ(m_bubble->Text(), QStringLiteral("Open"));
    const QRect frame = edit->frameGeometry();
    const QPoint topLeft = edit->parentWidget()->mapToGlobal(frame.topLeft());
    // Both widths are halved separately. A control at x 100 that is 120 wide, with a bubble 40
    // wide, gives 100 + 60 - 20 = 140.
    EXPECT_EQ(m_bubble->x(), topLeft.x() + frame.width() / 2 - m_bubble->width() / 2);
    EXPECT_EQ(m_bubble->y(), topLeft.y() + frame.height());
    QTest::mousePress(edit, Qt::LeftButton);
    EXPECT_FALSE(CToolBarEx::Tracking());
    EXPECT_FALSE(m_bubble->isVisible());
}

TEST(BubbleRealClock, TheTimerShowsTheTooltipAfterTheShortestDelay)
{
    CBubble bubble;
    SetToolTipsEnabled(true);
    SetToolTipDelayMirror(0);
    QElapsedTimer clock;
    clock.start();
    bubble.ShowTip(QPoint(10, 10), QStringLiteral("Add"), 32772);
    EXPECT_GE(clock.elapsed(), 100);  // the fixed wait holds the thread
    EXPECT_TRUE(bubble.TimerPending());
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_TRUE(kelmar::testing::WaitFor([&] { return bubble.isVisible(); }, 2000));
    // The two parts add up: 100 ms of fixed wait and the 60 ms timer that a delay of 0 gives.
    EXPECT_GE(clock.elapsed(), 160);
    EXPECT_TRUE(bubble.TipShown());
    SetToolTipDelayMirror(10);
}

TEST(Bubble, ATextWithoutLineFeedIsShownWholeAndXCentres)
{
    CBubble bubble;
    auto clock = std::make_unique<FakeClock>();
    FakeClock* fake = clock.get();
    bubble.SetClock(std::move(clock));
    auto label = std::make_unique<MAINFRAME>(nullptr, std::string());
    bubble.SetOwner(label.get());
    SetToolTipsEnabled(true);
    // A negative x asks for centring on its absolute value: -200 puts a bubble 60 wide at 200 - 30
    // = 170. The y of 50 is taken as it is.
    bubble.ShowTip(QPoint(-200, 50), QStringLiteral("Kelmar"), 57344);
    bubble.TimerFired();
    EXPECT_EQ(bubble.Text(), QStringLiteral("Kelmar"));
    // With no line feed to divide it, the one text serves as both the tooltip and the prompt.
    EXPECT_EQ(label->StatusText(), QStringLiteral("Kelmar"));
    EXPECT_EQ(bubble.x(), 200 - bubble.width() / 2);
    EXPECT_EQ(bubble.y(), 50);
    EXPECT_EQ(bubble.palette().color(QPalette::Window), QColor(255, 255, 112));
    bubble.Reset();
    EXPECT_FALSE(bubble.TipShown());
    EXPECT_EQ(fake->waits, std::vector<int>{100});
}

}  // namespace
}  // namespace kelmar
