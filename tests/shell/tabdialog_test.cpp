// CTabDialog: layout, switching tabs, a page refusing to be left, OK only when every page agrees.
#include "shell/tabdialog.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelmar {
namespace {

// Counts the calls the dialog makes and can refuse to be left; a nonzero result from SwitchFrom
// means stay.
class RecordingPage : public QWidget, public TabPage {
public:
    int SwitchFrom() override
    {
        ++switchFromCalls;
        return refuse ? 1 : 0;
    }
    void SwitchTo() override { ++switchToCalls; }
    void TakeControls() override { ++takeCalls; }

    bool refuse = false;
    int switchFromCalls = 0;
    int switchToCalls = 0;
    int takeCalls = 0;
};

class TabDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog.resize(400, 300);
        const char* captions[] = {"&First", "Second", "&Third", "Fourth"};
        for (int i = 0; i < 4; ++i) {
            m_pages[i] = new RecordingPage;
            // The last two arguments mark the tab to open on, here the second, and give the tab
            // width of 90 that the layout test relies on.
            ASSERT_EQ(m_dialog.AddTab(m_pages[i], QString::fromLatin1(captions[i]), i == 1, 90), m_pages[i]);
        }
        m_dialog.show();
    }

    void TearDown() override
    {
        // Runs before m_dialog is destroyed. Deleting a widget takes it out of its parent, so the
        // dialog does not delete it again.
        for (RecordingPage* page : m_pages) delete page;
    }

    CTabDialog m_dialog;
    RecordingPage* m_pages[4] = {};
};

TEST_F(TabDialogTest, OpensOnTheMarkedTabWithPagesInThePageArea)
{
    EXPECT_EQ(m_dialog.CurrentTab(), 1);
    EXPECT_TRUE(m_pages[1]->isVisible());
    EXPECT_FALSE(m_pages[0]->isVisible());
    // The page starts at x = 7 + 5 and y = 7 + 19 + 5: margin, tab height and inner gap. Margin
    // and gap are taken off at both sides.
    EXPECT_EQ(m_pages[1]->geometry(), QRect(12, 31, 400 - 14 - 10, 300 - 14 - 10 - 19));
    EXPECT_EQ(m_dialog.TabRect(2), QRect(7 + 180, 7, 90, 19));
    m_dialog.resize(500, 350);
    // Hidden pages follow a resize as well, so they fit when shown later.
    EXPECT_EQ(m_pages[3]->size(), QSize(500 - 24, 350 - 24 - 19));
}

TEST_F(TabDialogTest, AddTabNeedsACaptionAndAPage)
{
    RecordingPage page;
    QWidget notAPage;
    EXPECT_EQ(m_dialog.AddTab(&page, QString(), false, 50), nullptr);
    // A plain widget that doesn't implement TabPage is refused; the dialog couldn't ask it
    // anything.
    EXPECT_EQ(m_dialog.AddTab(&notAPage, QStringLiteral("x"), false, 50), nullptr);
    EXPECT_EQ(m_dialog.TabCount(), 4);
    EXPECT_EQ(TabMnemonic(QStringLiteral("Se&lect")), QChar('L'));
    EXPECT_TRUE(TabMnemonic(QStringLiteral("None")).isNull());
}

TEST_F(TabDialogTest, SwitchingAsksTheShownPageFirst)
{
    // Indexes out of range and the tab already shown are ignored before the page is asked.
    m_dialog.SetActiveTab(7);
    m_dialog.SetActiveTab(-1);
    m_dialog.SetActiveTab(1);
    EXPECT_EQ(m_dialog.CurrentTab(), 1);
    EXPECT_EQ(m_pages[1]->switchFromCalls, 0);

    m_dialog.SetActiveTab(3);
    EXPECT_EQ(m_dialog.CurrentTab(), 3);
    EXPECT_EQ(m_pages[1]->switchFromCalls, 1);
    EXPECT_EQ(m_pages[3]->switchToCalls, 1);
    EXPECT_FALSE(m_pages[1]->isVisible());

    m_pages[3]->refuse = true;
    m_dialog.SetActiveTab(0);
    EXPECT_EQ(m_dialog.CurrentTab(), 3);
    EXPECT_TRUE(m_pages[3]->isVisible());
    // The target page must not be told of a switch that was refused.
    EXPECT_EQ(m_pages[0]->switchToCalls, 0);
}

TEST_F(TabDialogTest, ClicksAndAltMnemonicsSelectEnabledTabs)
{
    QTest::mouseClick(&m_dialog, Qt::LeftButton, {}, m_dialog.TabRect(2).center());
    EXPECT_EQ(m_dialog.CurrentTab(), 2);
    QTest::keyClick(&m_dialog, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(m_dialog.CurrentTab(), 0);
    // A disabled tab ignores both its mnemonic and clicks.
    m_dialog.SetTabEnabled(2, false);
    QTest::keyClick(&m_dialog, Qt::Key_T, Qt::AltModifier);
    QTest::mouseClick(&m_dialog, Qt::LeftButton, {}, m_dialog.TabRect(2).center());
    EXPECT_EQ(m_dialog.CurrentTab(), 0);
}

TEST_F(TabDialogTest, OkNeedsEveryPageToAgree)
{
    m_pages[2]->refuse = true;
    m_dialog.OnOK();
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_EQ(m_pages[0]->takeCalls, 1);
    // The refusing page has had its controls taken too, so TakeControls alone doesn't mean OK went
    // through.
    EXPECT_EQ(m_pages[2]->takeCalls, 1);
    EXPECT_EQ(m_pages[3]->takeCalls, 0);  // the refusal ends OK there
    m_pages[2]->refuse = false;
    m_dialog.OnOK();
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
}

TEST(TabDialogRun, ModalRunReturnsOkOrCancel)
{
    for (int expected : {1, 2}) {
        CTabDialog dialog;
        // Declared after the dialog and so destroyed first, which detaches it from the dialog.
        RecordingPage page;
        dialog.AddTab(&page, QStringLiteral("Page"), true, 80);
        // Queued before RunModal blocks; it fires once the modal loop runs. Return ends the loop
        // with 1, Escape with 2.
        QTimer::singleShot(0, &dialog, [&dialog, expected] {
            QTest::keyClick(&dialog, expected == 1 ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.RunModal(), expected);
    }
}

}  // namespace
}  // namespace kelmar
