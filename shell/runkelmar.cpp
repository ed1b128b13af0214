#include "bridge/bridge.h"
#include "bridge/widgets/enginewidgets.h"
#include "controls/widgets/hierlistaccessible.h"
#include "bridge/widgets/qtprompter.h"
#include "host/dispatch.h"
#include "host/drives.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/prompter.h"
#include "resources/pictures.h"
#include "strings/stringtable.h"
#include "shell/application.h"
#include "shell/infodialogs.h"
#include "shell/mainframe.h"
#include "shell/registration.h"
#include "shell/singleinstance.h"
#include "shell/splash.h"
#include "appcore/tempdirs.h"
#include "shell/windowkinds.h"
#include "vantzip/vantzip.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QSettings>

#include <memory>
#include <set>

namespace kelmar {
namespace {

// Windows 3.1 look: the three-dimensional "Windows" style, light grey dialogs, black text.
void SetLook(QApplication& app)
{
    QApplication::setStyle(QStringLiteral("Windows"));
    QPalette palette = app.palette();
    const QColor grey(192, 192, 192);
    palette.setColor(QPalette::Window, grey);
    palette.setColor(QPalette::Button, grey);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor above sets every colour group; disabled items must still read grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    app.setPalette(palette);
}

// The command-line file as a DOS path: "x:..." as given, a host path through the drive table.
std::string CommandLineFile(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '\0')
        return {};
    const std::string arg = argv[1];
    if (host::DriveLetterOf(arg) != 0)
        return arg;
    const QString absolute = QFileInfo(QString::fromLocal8Bit(arg.c_str())).absoluteFilePath();
    return host::HostToDos(QDir::cleanPath(absolute).toStdString()).value_or(std::string());
}

}  // namespace

void KeepQtSettingsBeside(const std::string& iniPath)
{
    const QString folder = QFileInfo(QString::fromStdString(iniPath)).absolutePath();
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

void TellOnceWhenSettingsCannotBeSaved()
{
    auto told = std::make_shared<bool>(false);
    host::SetIniWriteFailureHandler([told](const std::string& iniFile) {
        if (*told)
            return;
        *told = true;
        host::MessageBox(QString::fromLatin1(ResourceString(IDS_SETTINGS_NOT_SAVED))
                             .arg(QString::fromStdString(iniFile))
                             .toStdString(),
                         "Kelmar", host::Buttons::Ok, host::Icon::Exclamation);
    });
}

void RemoveStaleChangeFiles()
{
    std::set<std::string> directories;
    for (const std::string& dosPath : {CurrentSettings().General.TempFilePath, TempDirectory(true, false)}) {
        if (auto hostPath = host::DosToHost(dosPath))
            directories.insert(*hostPath);
    }
    for (const std::string& directory : directories)
        vantzip::removeStaleChangeFiles(directory);
}

int RunKelmar(int argc, char** argv)
{
    // The instance lock comes first: of two starts at the same moment only one goes on.
    const std::string iniPath = host::IniPath();
    const std::optional<InstanceChannel> channel = CurrentInstanceChannel(iniPath);
    std::optional<InstanceLock> lock;
    if (channel)
        lock = InstanceLock::Take(channel->lockPath);

    KeepQtSettingsBeside(iniPath);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmar"));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(kProgramIconPath)));
    const std::string file = CommandLineFile(argc, argv);

    if (channel && !lock) {
        const QString request = file.empty() ? QString() : QString::fromStdString(MakeShellOpenCommand(file));
        switch (DeliverToRunningInstance(*channel, request, lock)) {
        case SecondStart::Delivered:
            return 0;
        case SecondStart::NoAnswer:
            return 1;
        case SecondStart::TookOver:
            break;
        }
    }

    CurrentSettings() = LoadSettings(iniPath);
    RemoveStaleChangeFiles();
    SplashWindow splash;
    splash.show();
    QApplication::processEvents();
    SetLook(app);

    KelmarApplication kelmar(iniPath, QCoreApplication::applicationFilePath().toStdString());
    kelmar.SetArchiveTest([](const std::string& path) { return CountEntries(path, false) >= 0; });
    MAINFRAME* frame = kelmar.CreateMainFrame();
    WindowKinds kinds;
    kinds.Install(kelmar, frame);
    QtPrompter prompter(frame);
    host::Prompter* previousPrompter = host::SetPrompter(&prompter);
    InstallEngineWidgets(frame);
    InstallQtDispatchHook();
    TellOnceWhenSettingsCannotBeSaved();
    InstallDialogControlNaming(&app);
    // The drive letters of this run come back in the next.
    host::RememberCurrentDriveLetters();
    host::SetWaitCursorHooks({[] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                              [] { QApplication::restoreOverrideCursor(); }});

    InstanceServer server;
    QObject::connect(&server, &InstanceServer::activateRequested, &kelmar, &KelmarApplication::BringToFront);
    QObject::connect(&server, &InstanceServer::openRequested, &kelmar, &KelmarApplication::OpenFromShell);
    if (lock)
        server.Listen(*channel, *lock);
    kelmar.RegisterDocumentTypes();
    // Shown before the windows of the last run open: an MDI area that was never shown has no size
    // yet, and the new windows take their size from it.
    frame->show();
    QApplication::processEvents();
    kelmar.OpenStartupWindows(file);
    splash.close();
    RunWelcome(frame, iniPath);

    const int result = app.exec();
    kelmar.ExitInstance();
    delete frame;
    host::SetWaitCursorHooks({});
    host::SetIniWriteFailureHandler({});
    host::SetPrompter(previousPrompter);
    return result;
}

}  // namespace kelmar
