// The welcome dialog, the About box, help without a help file, and files dropped on the main
// window.
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "shell/help.h"
#include "shell/infodialogs.h"
#include "shell/mainframe.h"
#include "shell/splash.h"
#include "tests/widgetcheck/dialoggeometry.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace kelmar {
namespace {

using host::testing::Box;

// Checks the welcome dialog, the splash window, the About box, the answer to missing help and the
// filter for dropped files. RunWelcome blocks until its dialog closes, so a test queues a
// zero-delay timer first; the timer fires inside the dialog's own event loop, finds the active
// modal widget and answers it. The tick is carried from one run to the next by the ini file, so
// the order of the runs matters. The other tests build their objects directly.
class WelcomeTest : public host::testing::TempDrivesTest {};

TEST_F(WelcomeTest, TickedCheckBoxTurnsTheWelcomeOff)
{
    const std::string ini = Drives().IniFile();
    for (const bool tick : {false, true}) {
        QTimer::singleShot(0, [tick] {
            auto* dialog = qobject_cast<WelcomeDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kelmar"));
            dialog->findChild<QCheckBox*>(QStringLiteral("ctl1200"))->setChecked(tick);
            dialog->accept();
        });
        RunWelcome(nullptr, ini);
        EXPECT_EQ(host::IniReadString(ini, "General", "ShowWelcome", "<none>"), tick ? "FALSE" : "<none>");
    }
    // Now "FALSE": no dialog at all (a dialog would wait here for an answer that never comes).
    RunWelcome(nullptr, ini);
    // Lower-case "true" must bring the dialog back. The timer uses the active modal widget
    // unchecked, so it relies on the dialog being open.
    host::IniWriteString(ini, "General", "ShowWelcome", "true");
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    RunWelcome(nullptr, ini);
}

// The welcome and About texts show whole at the default font and at 1.5 times its size, and the
// welcome dialog opens centred on the main window.
TEST_F(WelcomeTest, InformationDialogsFitTheirTextsAndCentreOnTheMainWindow)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Set before the dialogs are built, so they are laid out with the scaled font.
        testing::FontScale font(scale);
        WelcomeDialog welcome(nullptr);
        EXPECT_EQ(testing::LayoutFaults(welcome), std::vector<std::string>{});
        AboutDialog about;
        EXPECT_EQ(testing::LayoutFaults(about), std::vector<std::string>{});
    }
    QWidget mainWindow;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is placed off the screen's centre, so a dialog centred on the screen would fail.
    // On a screen 1200 wide it spans about 400 to 1180, with its centre near 790 instead of 600.
    mainWindow.setGeometry(screen.adjusted(screen.width() / 3, screen.height() / 5, -20, -20));
    mainWindow.show();
    QPoint offCentre;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        offCentre = dialog->frameGeometry().center() - mainWindow.frameGeometry().center();
        dialog->close();
    });
    RunWelcome(&mainWindow, Drives().IniFile());
    // A few pixels are allowed for rounding when sizes are halved.
    EXPECT_LE(offCentre.manhattanLength(), 4);
}

TEST(Splash, ShowsTheBitmapAtItsSizeAndHidesOnAClick)
{
    SplashWindow splash;
    EXPECT_EQ(splash.size(), QSize(320, 160));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    splash.show();
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
}

TEST(AboutBox, VersionAndRule)
{
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Kelmar"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("ctl1099"))->text(), QStringLiteral("Version 1.2"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("ctl1201"))->text(), QString(40, QLatin1Char('-')));
}

TEST(Help, WithoutAHelpFileTheUserIsTold)
{
    QTemporaryDir dir;
    host::testing::ScriptedPrompter prompter;
    // The expected box must be scripted before ShowHelp runs, because the message appears during
    // that call.
    prompter.Expect(Box(kNoHelpMessage, host::Icon::Information, host::Buttons::Ok), host::kIdOk);
    // The number is 98329, the one the map test gives to getting-started.html. The directory is
    // empty, so the call fails whatever the topic.
    EXPECT_FALSE(ShowHelp(dir.path().toStdString(), 0x10000 + 32793));
    EXPECT_EQ(OpenHelpWindow(), nullptr);
}

TEST(MainFrameDrop, OnlyLocalFilesAreTaken)
{
    QMimeData data;
    // The web address stands between the two files to show that it is dropped and the order of the
    // rest is kept.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.zip")), QUrl(QStringLiteral("http://example.invalid/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    EXPECT_EQ(LocalFilesOf(data), (QStringList{QStringLiteral("/tmp/a.zip"), QStringLiteral("/tmp/b.txt")}));
    QTemporaryDir dir;
    // The ini file lies in the temporary directory, so the test does not touch a user's settings.
    MAINFRAME frame(nullptr, (dir.path() + "/KELMAR.INI").toStdString());
    EXPECT_TRUE(frame.acceptDrops());
}

}  // namespace
}  // namespace kelmar
