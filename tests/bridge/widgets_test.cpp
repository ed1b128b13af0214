// The status dialog, its gauge and the overwrite question as windows, offscreen.

#include "bridge/overwritequestion.h"
#include "bridge/widgets/dialogunits.h"
#include "bridge/widgets/enginewidgets.h"
#include "bridge/widgets/gauge.h"
#include "bridge/widgets/overwritedlg.h"
#include "bridge/widgets/qtprompter.h"
#include "bridge/widgets/statusdlg.h"
#include "tests/bridge/expectedbox.h"
#include "tests/shell/waitfor.h"
#include "tests/widgetcheck/dialoggeometry.h"
#include "bridge/bridge.h"
#include "bridge/progressinfo.h"
#include "host/dispatch.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace kelmar {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// Pixels of rect in image that have exactly color.
int CountColor(const QImage& image, const QRect& rect, const QColor& color)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, so both loops
    // run up to and including them: a rect at 0 with width 20 has right() 19.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

// Bounding box of the pixels of rect that are not fill.
QRect InkBox(const QImage& image, const QRect& rect, const QColor& fill)
{
    // Starts as a null rectangle, which united() ignores, so the first differing pixel becomes the
    // whole box. Without such a pixel the result stays empty, and callers test that with
    // isEmpty().
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != fill) box = box.united(QRect(x, y, 1, 1));
    return box;
}

QRect ToQRect(const GaugeRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

// Runs each test against a shown main window with the real widgets installed behind the bridge's
// hooks, so CreateStatusDialog and AskOverwriteQuestion produce actual Qt windows.
class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pictures.isValid());
        mainWindow.resize(640, 480);
        mainWindow.show();
        InstallEngineWidgets(&mainWindow);
    }
    void TearDown() override
    {
        InstallStatusDialogFactory(nullptr);
        InstallOverwriteAsker(nullptr);
        InstallMainWindowEnabler(nullptr);
    }

    // Converts to RGB32 so that pixels compare with opaque colours without regard to alpha. The
    // picture is also saved under name in the temporary directory, which goes away with the
    // fixture.
    QImage Render(QWidget& widget, const char* name)
    {
        QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(m_pictures.filePath(name));
        return image;
    }

    QWidget mainWindow;
    QTemporaryDir m_pictures;
};

TEST_F(WidgetsTest, GaugeDrawsBarAndInvertedCentredPercentage)
{
    GaugeWidget gauge(nullptr, true);
    gauge.resize(300, 60);
    gauge.SetPosition(50);
    gauge.show();
    const QImage image = Render(gauge, "gauge50.png");
    const GaugeLayout layout = gauge.Layout();
    ASSERT_GT(layout.textInset, 1) << "the 3D rings are drawn";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 2), kWhite) << "raised bezel lit on the top left";
    EXPECT_EQ(image.pixelColor(297, 57), QColor(128, 128, 128)) << "and shaded on the bottom right";

    const QRect done = ToQRect(layout.done);
    const QRect notDone = ToQRect(layout.notDone);
    EXPECT_EQ(done.width(), layout.inner.width / 2);
    // Away from the text the bar is blue and the rest white.
    const QRect barStrip(done.left(), done.top(), 20, done.height());
    const QRect restStrip(notDone.right() - 19, notDone.top(), 20, notDone.height());
    EXPECT_EQ(CountColor(image, barStrip, kBlue), barStrip.width() * barStrip.height());
    EXPECT_EQ(CountColor(image, restStrip, kWhite), restStrip.width() * restStrip.height());

    // " 50%": text in white over the bar, in blue over the rest, centred in the interior.
    const QRect barInk = InkBox(image, done, kBlue);
    const QRect restInk = InkBox(image, notDone, kWhite);
    // Both halves must hold ink before they are united; an empty one would vanish in the union and
    // leave the text half checked.
    ASSERT_FALSE(barInk.isEmpty());
    ASSERT_FALSE(restInk.isEmpty());
    const QRect text = barInk.united(restInk);
    const QFontMetrics metrics(gauge.GaugeFont());
    // The whole string is centred, its leading space included. An interior 280 wide and a string
    // 40 wide give (280 - 40) / 2 = 120, plus the inset.
    const int expectedLeft = (layout.inner.width - metrics.horizontalAdvance(" 50%")) / 2 + layout.textInset;
    const int centreY = layout.inner.y + layout.inner.height / 2;
    // The space leaves no ink, so the first visible digit starts one space advance later; a few
    // pixels are allowed for glyph bearings.
    EXPECT_NEAR(text.left(), expectedLeft + metrics.horizontalAdvance(" "), 3);
    EXPECT_LE(text.right(), expectedLeft + metrics.horizontalAdvance(" 50%") + 1);
    EXPECT_NEAR(text.center().y(), centreY, metrics.height() / 2);
    EXPECT_GT(CountColor(image, done, kWhite), 0);
    EXPECT_GT(CountColor(image, notDone, kBlue), 0);
}

TEST_F(WidgetsTest, GaugeBeyondItsRangeIsFullAndBottomToTopFillsFromBelow)
{
    GaugeWidget full(nullptr, false);
    full.resize(200, 30);
    // No range has been set, and 150 still gives 100 percent, so the position is limited to the
    // default range.
    full.SetPosition(150);
    full.show();
    const QImage fullImage = Render(full, "gauge150.png");
    const QRect inner = ToQRect(full.Layout().inner);
    EXPECT_EQ(full.Layout().percent, 100);
    // The whole interior is bar: blue everywhere but under the "100%" drawn in white.
    const QRect ink = InkBox(fullImage, inner, kBlue);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(CountColor(fullImage, ink, kWhite), 0);
    EXPECT_EQ(CountColor(fullImage, inner, kBlue) - CountColor(fullImage, ink, kBlue),
              inner.width() * inner.height() - ink.width() * ink.height());
    // The middle half of the interior: for one starting at 0 and 200 wide, x runs from 50 to 149.
    const QRect centred(inner.left() + inner.width() / 4, inner.top(), inner.width() / 2, inner.height());
    EXPECT_TRUE(centred.contains(ink)) << "the text stays in the middle";

    GaugeWidget vertical(nullptr, false);
    vertical.resize(40, 102);
    vertical.SetOrientation(GaugeOrientation::bottomToTop);
    // An empty range would make the percentage a division by zero; it has to come out as 0.
    vertical.SetRange(0);
    vertical.SetPosition(0);
    vertical.show();
    EXPECT_EQ(vertical.Layout().percent, 0);
    // 1 of 4 is 25 percent, so about the lowest 25 of the 102 rows are blue. The sample at y = 98
    // lies in them and the one at y = 3 far above; x = 3 keeps near the edge.
    vertical.SetRange(4);
    vertical.SetPosition(1);
    const QImage image = Render(vertical, "gaugevertical.png");
    EXPECT_EQ(image.pixelColor(3, 98), kBlue);
    EXPECT_EQ(image.pixelColor(3, 3), kWhite);
}

// Disabling the main window takes the keyboard focus away; without giving it back the window that
// ran the operation would lose its activation to whichever child window comes first.
TEST_F(WidgetsTest, MainWindowGetsItsFocusWidgetBackAfterTheStatusDialog)
{
    auto* first = new QLineEdit(&mainWindow);
    auto* second = new QLineEdit(&mainWindow);
    second->move(0, 40);
    first->show();
    second->show();
    // Focus goes to the second field on purpose: the first one could be picked as a fallback,
    // which would hide a focus that was not restored.
    second->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(mainWindow.focusWidget(), second);
    {
        auto outer = CreateStatusDialog(nullptr, "Kelmar Status", "Extracting");
        auto inner = CreateStatusDialog(nullptr, "Kelmar Status", "Testing");
        EXPECT_FALSE(mainWindow.isEnabled());
    }
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(mainWindow.focusWidget(), second);

    // Has a parent as well as a unique_ptr. Deleting it through the pointer also takes it off its
    // parent's child list, so it is not deleted twice.
    auto gone = std::make_unique<QLineEdit>(&mainWindow);
    gone->show();
    gone->setFocus(Qt::OtherFocusReason);
    {
        auto dialog = CreateStatusDialog(nullptr, "Kelmar Status", "Deleting");
        // The focused widget dies while the dialog holds the window, so the dialog must notice
        // this and not give the focus back to a deleted object.
        gone.reset();
    }
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(WidgetsTest, StatusDialogOnTemplateGeometryHoldsTheMainWindow)
{
    auto dialog = CreateStatusDialog(nullptr, "Kelmar Status", "Adding File a.c");
    auto* window = dynamic_cast<STATUSDLG*>(dialog.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kelmar Status");
    EXPECT_FALSE(mainWindow.isEnabled());
    // Qt disables child widgets along with their parent, so a dialog owned by the main window has
    // to stay enabled on its own account, or Cancel could not be clicked.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->CancelButton()->isEnabled());

    // A horizontal dialog unit is a quarter of the average character width and a vertical one an
    // eighth of the character height. With 8 by 16 base units, 221 by 123 becomes 442 by 246
    // pixels.
    const DialogBaseUnits units = BaseUnitsOf(window->font());
    EXPECT_EQ(window->size(), QSize(221 * units.averageWidth / 4, 123 * units.height / 8));
    EXPECT_EQ(window->GaugeBar()->geometry(), DialogUnitsToPixels(units, 22, 51, 175, 25));
    EXPECT_EQ(window->CancelButton()->geometry(), DialogUnitsToPixels(units, 85, 86, 50, 14));
    EXPECT_TRUE(window->GaugeBar()->IsThreeD());
    EXPECT_EQ(window->CancelButton()->text(), "Cancel");
    const QPoint offCentre = window->geometry().center() - mainWindow.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << "centred over the main window";

    dialog->SetItemText("File 0 of 2");
    // Second change in quick succession. It is held back, and the label shows it later without a
    // further call, which is why the test waits below instead of comparing at once.
    dialog->SetItemText("File 1 of 2");
    dialog->SetGauge(42);
    EXPECT_EQ(window->OperationLabel()->text(), "Adding File a.c");
    EXPECT_NE(window->ItemLabel()->text(), "File 1 of 2") << "a change right after the last waits for the interval";
    ASSERT_TRUE(testing::WaitFor([&] { return window->ItemLabel()->text() == "File 1 of 2"; }, 1000));
    EXPECT_EQ(window->GaugeBar()->Position(), 42);
    const QImage image = Render(*window, "statusdlg.png");
    const GaugeLayout layout = window->GaugeBar()->Layout();
    // The gauge's layout is relative to the gauge, and the picture is of the whole dialog, so the
    // gauge's corner is added. One pixel in from the left is within the 42 percent bar, one from
    // the right is beyond it.
    const QPoint gaugeAt = window->GaugeBar()->geometry().topLeft();
    EXPECT_EQ(image.pixelColor(gaugeAt + QPoint(layout.inner.x + 1, layout.inner.y + 1)), kBlue);
    EXPECT_EQ(image.pixelColor(gaugeAt + QPoint(layout.inner.x + layout.inner.width - 2, layout.inner.y + 1)), kWhite);

    QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(window->OperationLabel()->text(), "Cancelling...");
    EXPECT_EQ(window->ItemLabel()->text(), "");
    EXPECT_TRUE(window->isVisible()) << "the operation destroys it";
    dialog.reset();
    // Destroying a cancelled dialog must leave the window enabled, since Cancel had already
    // released it.
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(WidgetsTest, EscapeOnAMultiVolumeOperationAsksFirst)
{
    host::testing::ScriptedPrompter prompter;
    auto dialog = CreateStatusDialog(&mainWindow, "Kelmar Status", "");
    dialog->SetMultiVolume(true);
    auto* window = dynamic_cast<STATUSDLG*>(dialog.get());
    const host::testing::ExpectedQuestion question = testing::MultiVolumeCancelQuestion();
    // Set before the key press because the question is asked and answered inside keyClick. Each
    // Escape asks anew, so a second expectation is needed after the No.
    prompter.Expect(question, host::kIdNo);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(dialog->IsCancelled());
    EXPECT_FALSE(mainWindow.isEnabled());
    prompter.Expect(question, host::kIdYes);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_TRUE(window->isVisible());
}

// Presses a button of the next modal dialog once it is up.
template <class Dialog, class Press>
void WhenModal(Press press)
{
    // A zero timer fires once an event loop runs, which here is the modal dialog's own loop, so
    // this has to be called before the blocking call. The qobject_cast gives null when a different
    // kind of window is on top.
    QTimer::singleShot(0, [press] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        press(dialog);
    });
}

TEST_F(WidgetsTest, OverwriteDialogButtonsAndAnswers)
{
    struct Case {
        bool yesToAll;
        bool defaultYes;
        int press;  // 0: Esc
        int answer;
    };
    const Case cases[] = {
        {true, true, kAnswerYesToAll, kAnswerYesToAll},
        {false, true, kAnswerYes, kAnswerYes},
        {false, false, kAnswerNo, kAnswerNo},
        {true, true, 0, kAnswerCancel},
    };
    for (const Case& c : cases) {
        // Proves that the lambda ran; its checks would otherwise be skipped without a failure.
        bool checked = false;
        WhenModal<OVERWRITEDLG>([&](OVERWRITEDLG* dialog) {
            checked = true;
            EXPECT_EQ(dialog->windowTitle(), "Confirm File Overwrite");
            EXPECT_EQ(dialog->TextLabel()->text(), "Overwrite file:\ta.c?");
            EXPECT_EQ(dialog->Button(kAnswerYesToAll)->isEnabled(), c.yesToAll);
            EXPECT_EQ(dialog->Button(kAnswerYes)->isDefault(), c.defaultYes);
            EXPECT_EQ(dialog->Button(kAnswerNo)->isDefault(), !c.defaultYes);
            if (c.press == 0)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->Button(c.press)->click();
        });
        EXPECT_EQ(
            AskOverwriteQuestion(nullptr, c.defaultYes, c.yesToAll, "Overwrite file:\ta.c?", "Confirm File Overwrite"),
            c.answer);
        EXPECT_TRUE(checked);
    }
}

TEST_F(WidgetsTest, OverwriteDialogCaptionDefaultsToQuery)
{
    OVERWRITEDLG dialog;
    WhenModal<OVERWRITEDLG>([](OVERWRITEDLG* shown) {
        EXPECT_EQ(shown->windowTitle(), "Query");
        EXPECT_FALSE(shown->Button(kAnswerYesToAll)->isEnabled());
        shown->Button(kAnswerNo)->click();
    });
    EXPECT_EQ(dialog.Run(), kAnswerNo);
}

// The question and the status dialog at the default font and at 1.5 times its size: a long
// question (a drop onto the main window names two paths) and the lines with both files' sizes and
// dates show whole, and nothing overlaps.
TEST_F(WidgetsTest, QuestionAndStatusDialogsFitTheirTexts)
{
    const std::string longQuestion =
        "Add file:\tc:\\home\\user\\documents\\reports\\quarterly summary 2026.txt to "
        "archive C:\\HOME\\USER\\ARCHIVES\\REPORTS AND SUMMARIES.ZIP?";
    const std::string details = OverwriteDetails({1234567, "12/22/2026 09:15"}, {169400000, "01/01/1980 00:00"});
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Created before the dialogs, so that they are built with the scaled font, and destroyed
        // after them at the end of the iteration.
        testing::FontScale font(scale);
        OVERWRITEDLG drop;
        drop.Set(false, true, longQuestion, "Dropping Non-ZIP files");
        EXPECT_EQ(testing::LayoutFaults(drop), std::vector<std::string>{});
        // The dialog has not been shown, so isVisible() would be false for any child.
        // isVisibleTo() tells whether the label would appear if the dialog were.
        EXPECT_FALSE(drop.DetailsLabel()->isVisibleTo(&drop));
        OVERWRITEDLG overwrite;
        overwrite.Set(true, true, "Overwrite file:\tD:\\out\\Readme.txt?", "Confirm File Overwrite", details);
        EXPECT_EQ(testing::LayoutFaults(overwrite), std::vector<std::string>{});
        EXPECT_EQ(
            overwrite.DetailsLabel()->text().toStdString(),
            "Existing file:\t1,234,567 bytes, 12/22/2026 09:15\nReplace with:\t169,400,000 bytes, 01/01/1980 00:00");
        auto status = CreateStatusDialog(nullptr, "Kelmar Status", "Extracting c:\\zips\\a long archive name.zip");
        auto* window = dynamic_cast<STATUSDLG*>(status.get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(testing::LayoutFaults(*window), std::vector<std::string>{});
    }
}

TEST_F(WidgetsTest, QtPrompterShowsTheRequestAndReturnsTheButtonId)
{
    QtPrompter prompter;
    host::MessageBoxRequest request;
    request.text = "Delete directory c:\\x\\*.*";
    request.caption = "Kelmar";
    request.buttons = host::Buttons::YesNoCancel;
    request.icon = host::Icon::Question;
    request.defaultButton = host::kIdNo;
    WhenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), "Delete directory c:\\x\\*.*");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        EXPECT_EQ(box->buttons().size(), 3);
        // Cancel is not the default button here, so the returned id has to come from the button
        // pressed.
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(prompter.MessageBox(request), host::kIdCancel);

    request.buttons = host::Buttons::RetryCancel;
    request.defaultButton = 0;
    WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(prompter.MessageBox(request), host::kIdRetry);
}

TEST_F(WidgetsTest, CancelButtonWorksWhileTheEngineRuns)
{
    host::testing::TempDrives drives("C;D");
    // Two files of 4 MiB each; their sum is the 8 MiB used as the total below, given as one size
    // for the one pattern.
    ASSERT_TRUE(drives.WriteFile("d:\\src\\a.bin", std::string(4 << 20, 'a')));
    ASSERT_TRUE(drives.WriteFile("d:\\src\\b.bin", std::string(4 << 20, 'b')));
    ASSERT_TRUE(AddEntries({.archive = "d:\\t.zip",
                            .items = {"d:\\src\\*.*"},
                            .relativePaths = true,
                            .noDirEntries = true,
                            .quiet = true}));

    // Lets Qt handle events while ExtractEntries blocks this thread. Without it the timer below
    // would not fire until extraction was over.
    InstallQtDispatchHook();
    auto dialog = CreateStatusDialog(&mainWindow, "Kelmar Status", "Extracting");
    auto* window = dynamic_cast<STATUSDLG*>(dialog.get());
    const std::vector<uint64_t> sizes = {8u << 20};
    PROGRESSINFO progress;
    progress.bytesTotal = sizes[0];
    progress.itemSizes = sizes;
    progress.statusDialog = dialog.get();
    // The click is delivered by the first callback that lets messages through.
    QTimer::singleShot(0, window->CancelButton(), [window] { window->CancelButton()->click(); });
    // A cancelled extraction still returns true, so callers have to look at IsCancelled() to tell
    // it from a finished one.
    EXPECT_TRUE(ExtractEntries(
        {.archive = "d:\\t.zip", .items = {"*.*"}, .destination = "d:\\out", .progress = &progress, .recurse = true}));
    host::SetDispatchHook(nullptr);
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(drives.HostDir('D', "out/b.bin"))))
        << "the engine stopped before the second entry";
}

TEST_F(WidgetsTest, MessageBoxesStayUsableWhileAStatusDialogHoldsTheMainWindow)
{
    QtPrompter prompter(&mainWindow);
    auto dialog = CreateStatusDialog(&mainWindow, "Kelmar Status", "");
    ASSERT_FALSE(mainWindow.isEnabled());
    bool enabled = false;
    // The box is gone once MessageBox returns, so its state is copied out here and checked
    // afterwards. Its parent is disabled at this point, and the box must not inherit that.
    WhenModal<QMessageBox>([&enabled](QMessageBox* box) {
        enabled = box->isEnabled() && box->button(QMessageBox::Ok)->isEnabled();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(prompter.MessageBox(host::MessageBoxRequest{"Insert disk 2", "Kelmar Message"}), host::kIdOk);
    EXPECT_TRUE(enabled);
}

}  // namespace
}  // namespace kelmar

int main(int argc, char** argv)
{
    // Headless unless the caller asks for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform variable is set, as the constructor loads the platform plugin,
    // and before the tests, which create widgets.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
