// The dialogs' wiring: texts with the product name, the exit question on Exit and Cancel,
// Continue handing the typed directory to the installer, the progress bar's drawing.
#include "setup/widgets/backdrop.h"
#include "setup/widgets/setupdialogs.h"

#include "host/testing/scriptedprompter.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace setup {
namespace {

using host::testing::ExpectedQuestion;
using host::testing::ScriptedPrompter;

// Shared by the welcome dialog's Exit and the copy dialog's Cancel. The default button is left
// open, so the script accepts whichever one the dialog passes.
const ExpectedQuestion kExitQuestion{
    .text = "Setup has not completed the installation of Kelmar.\n Do you wish to exit Setup now?",
    .caption = "Exit Kelmar Setup",
    .buttons = host::Buttons::YesNo,
    .icon = host::Icon::Question,
    .defaultButton = std::nullopt};

// Controls are found by object name, which for the labels is a number. A missing one yields a
// marker text, so the comparison fails and shows the id instead of crashing on a null pointer.
QString LabelText(QWidget& dialog, const char* id)
{
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(id));
    return label ? label->text() : QStringLiteral("<no control %1>").arg(QString::fromLatin1(id));
}

void Click(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    // This ends only Click, not the calling test, but it keeps a missing button from being
    // dereferenced.
    ASSERT_NE(button, nullptr) << name;
    // The connected slots run before click() returns, so callers can check the dialog right away.
    button->click();
}

TEST(SetupDialogs, WelcomeShowsTheProductAndExitAsksFirst)
{
    WelcomeDialog dialog(QStringLiteral("Kelmar"), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelmar Setup"));
    EXPECT_EQ(LabelText(dialog, "901"), QStringLiteral("Welcome to Kelmar Setup."));
    EXPECT_EQ(LabelText(dialog, "902"), QStringLiteral("Setup will install the Kelmar files to your system."));
    ScriptedPrompter prompter;
    // Two clicks on Exit take these answers in order: No must leave the dialog open and Yes must
    // close it. A click that asked nothing would leave a question over and fail the test.
    prompter.Expect(kExitQuestion, host::kIdNo).Expect(kExitQuestion, host::kIdYes);
    dialog.show();
    Click(dialog, "exit");
    EXPECT_TRUE(dialog.isVisible()) << "No stays";
    Click(dialog, "exit");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(SetupDialogs, DestinationContinueHandsOnTheTypedDirectory)
{
    // Collects what Continue hands over. The callback decides the outcome: a returned path accepts
    // and closes the dialog, while nullopt refuses and leaves it open for another try.
    std::vector<std::string> handed;
    DestinationDialog dialog(
        QStringLiteral("Kelmar"), QStringLiteral("C:\\KELMAR"),
        [&](const std::string& typed) -> std::optional<std::string> {
            handed.push_back(typed);
            if (typed == "C:\\GOOD\\") return std::string("C:\\GOOD");
            return std::nullopt;
        },
        nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Destination Directory"));
    EXPECT_EQ(LabelText(dialog, "901"),
              QStringLiteral("The setup program will install the Kelmar files to the following directory."));
    EXPECT_EQ(LabelText(dialog, "902"),
              QStringLiteral("Setup will also create a group for Kelmar in the Program Manager."));
    auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("101"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), QStringLiteral("C:\\KELMAR"));
    dialog.show();
    // The proposed C:\KELMAR is handed on unedited, and this callback refuses it.
    Click(dialog, "continue");
    EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays";
    path->setText(QStringLiteral("C:\\GOOD\\"));
    Click(dialog, "continue");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Destination is the path the callback returned, without the typed trailing backslash.
    EXPECT_EQ(dialog.Destination(), "C:\\GOOD");
    EXPECT_EQ(handed, (std::vector<std::string>{"C:\\KELMAR", "C:\\GOOD\\"}));
}

TEST(SetupDialogs, CancelDuringTheCopySetsTheCancelFlagOnYes)
{
    // Declared before ui, so the parent widget outlives the object that holds a pointer to it.
    QWidget backdrop;
    QtInstallerUi ui(QStringLiteral("Kelmar"), &backdrop);
    // The installing dialog has to be opened before ShowFile can fill its labels and Installing
    // can return it.
    ui.OpenInstalling();
    ui.ShowFile("Kelmar program", "A:\\KELMAR._", "C:\\KELMAR\\kelmar");
    InstallingDialog* dialog = ui.Installing();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Installing Files"));
    EXPECT_EQ(LabelText(*dialog, "102"), QStringLiteral("Kelmar program"));
    EXPECT_EQ(LabelText(*dialog, "1001"), QStringLiteral("A:\\KELMAR._"));
    EXPECT_EQ(LabelText(*dialog, "1002"), QStringLiteral("C:\\KELMAR\\kelmar"));
    ScriptedPrompter prompter;
    prompter.Expect(kExitQuestion, host::kIdNo).Expect(kExitQuestion, host::kIdYes);
    Click(*dialog, "cancel");
    // The return value tells the copy loop whether to stop. After No it stays false and the copy
    // would go on; after Yes it is true.
    EXPECT_FALSE(ui.DispatchOneMessage());
    Click(*dialog, "cancel");
    EXPECT_TRUE(dialog->Cancelled());
    EXPECT_TRUE(ui.DispatchOneMessage());
    ui.CloseInstalling();
}

TEST(SetupDialogs, ProgressBarIsBlueForThreePixelsAPercent)
{
    QWidget parent;
    ProgressBar bar(&parent);
    // Three pixels a percent, held at the full width: 50 gives 150, and 150 gives 300 rather than
    // 450. The bound matters because a copy can report more than 100 percent.
    const std::pair<int, int> widths[] = {{0, 0}, {1, 3}, {50, 150}, {100, 300}, {150, 300}};
    for (const auto& [percentage, blue] : widths) EXPECT_EQ(ProgressBar::BlueWidth(percentage), blue) << percentage;
    bar.SetPercentage(50);
    const QImage image = bar.grab().toImage();
    // The 300 pixels of the bar plus a frame of one pixel on each side make 302.
    EXPECT_EQ(image.size(), QSize(302, 22));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "the frame";
    // At 50 percent the blue covers 150 pixels, so column 10 lies inside it and column 290 well
    // beyond it.
    EXPECT_EQ(image.pixelColor(10, 18), QColor(0, 0, 255)) << "blue part";
    EXPECT_EQ(image.pixelColor(290, 18), QColor(Qt::white)) << "white part";
}

TEST(SetupDialogs, BackdropRunsFromBlackToBlue)
{
    Backdrop backdrop(QStringLiteral("Kelmar"));
    EXPECT_EQ(backdrop.windowTitle(), QStringLiteral("Kelmar Setup"));
    // The band height depends on the widget's height, so the size is fixed before the picture is
    // taken.
    backdrop.resize(640, 630);
    const QImage image = backdrop.grab().toImage();
    EXPECT_EQ(Backdrop::BandHeight(630), 11);
    EXPECT_EQ(image.pixelColor(600, 5), QColor(0, 0, 0)) << "band 0";
    // The row works out as 11 * 62 - 100 + 1 = 583, which lies in band 53. Blue grows by 4 a band,
    // so 4 * 53 = 212 is expected there, against 0 at the top.
    EXPECT_EQ(image.pixelColor(600, 11 * 62 - 100 + 1), QColor(0, 0, 4 * 53)) << "band 53";
}

}  // namespace
}  // namespace setup

// The tests need their own main because a QApplication must exist before the first widget is made
// and until the last is gone.
int main(int argc, char* argv[])
{
    // Without a display the offscreen platform still draws. It has to be chosen before
    // QApplication is constructed, which loads the platform plugin; a value already set is
    // respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A fixed style keeps the drawing from depending on the desktop the tests run on.
    QApplication::setStyle(QStringLiteral("Windows"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
