/*
 * Carries one start of the program from its arguments to its exit code. Help, version and a wrong
 * option are answered before a Qt application exists. A start that finds the instance lock taken
 * turns its arguments into shell commands and sends them to the holder, and goes on only if it
 * gains the lock while trying. A start that goes on loads the settings, builds the main frame,
 * registers a prompter and a launcher that live on RunKelmar's stack, and enters the event loop.
 * After the loop these registrations are undone before the objects behind them are destroyed, so a
 * new registration needs its counterpart there.
 */
#include "bridge/bridge.h"
#include "bridge/widgets/enginewidgets.h"
#include "controls/widgets/hierlistaccessible.h"
#include "bridge/widgets/qtprompter.h"
#include "dragdrop/foreign.h"
#include "host/dispatch.h"
#include "host/drives.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/prompter.h"
#include "resources/pictures.h"
#include "strings/stringtable.h"
#include "shell/application.h"
#include "shell/commandline.h"
#include "shell/desktoplauncher.h"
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

#include <cstdio>
#include <memory>
#include <set>

namespace kelmar {
namespace {

// Windows 3.1 look: the three-dimensional "Windows" style, light grey dialogs, black text.
void SetLook(QApplication& app)
{
    // The style goes first, because the palette below starts from app.palette(), which can come
    // from the style.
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

// A command-line path as a DOS path: "x:..." as given, a host path through the drive table;
// empty when it has no DOS form.
std::string DosPathOfArgument(const std::string& arg)
{
    // An empty argument must come back empty: as a file manager directory it stands for the usual
    // one.
    if (arg.empty() || host::DriveLetterOf(arg) != 0) return arg;
    const QString absolute = QFileInfo(QString::fromLocal8Bit(arg.c_str())).absoluteFilePath();
    // cleanPath works on the text alone, so the file need not exist: "/home/u/docs/../a.zip" is
    // looked up in the drive table as "/home/u/a.zip".
    return host::HostToDos(QDir::cleanPath(absolute).toStdString()).value_or(std::string());
}

// Handed to the command-line parser as its test for directories. A drive path that DosToHost
// cannot map counts as no directory.
bool NamesDirectory(const std::string& arg)
{
    const std::optional<std::string> hostPath = host::DriveLetterOf(arg) != 0 ? host::DosToHost(arg) : arg;
    return hostPath && QFileInfo(QString::fromLocal8Bit(hostPath->c_str())).isDir();
}

// What the command line asks of the program: its files as DOS paths and the file manager window.
struct StartRequest {
    std::vector<std::string> files;
    // Unset when no file manager window is wanted; set but empty for the usual directory, which is
    // also the outcome when the given directory has no DOS form.
    std::optional<std::string> fileManagerDirectory;
};

StartRequest RequestOf(const KelmarCommandLine& line)
{
    StartRequest request;
    for (const std::string& file : line.files) {
        // A file without a DOS form is left out, so this list can be shorter than the one on the
        // command line.
        if (std::string dos = DosPathOfArgument(file); !dos.empty()) request.files.push_back(std::move(dos));
    }
    if (line.fileManager) request.fileManagerDirectory = DosPathOfArgument(line.fileManagerDirectory);
    return request;
}

// The request for a running instance, one shell command a line.
QString ShellCommandsOf(const StartRequest& request)
{
    // The file manager command precedes the files, and InstanceServer::Finish splits the text at
    // the same newline. A request for nothing gives an empty string, on which
    // NotifyRunningInstance sends its activate line alone.
    QStringList commands;
    if (request.fileManagerDirectory)
        commands << QString::fromStdString(MakeFileManagerCommand(*request.fileManagerDirectory));
    for (const std::string& file : request.files) commands << QString::fromStdString(MakeShellOpenCommand(file));
    return commands.join(QLatin1Char('\n'));
}

// --help, --version and a wrong command line are answered on the terminal; nothing for a start.
std::optional<int> AnswerOnTerminal(const KelmarCommandLine& line)
{
    switch (line.action) {
        case KelmarCommandLine::Action::ShowHelp:
            std::printf("%s\n", ResourceString(IDS_COMMAND_LINE_HELP));
            return 0;
        case KelmarCommandLine::Action::ShowVersion:
            std::printf("%s %s\n", ResourceString(IDS_APP_TITLE), ResourceString(IDS_VERSION));
            return 0;
        case KelmarCommandLine::Action::Wrong:
            std::fprintf(stderr, "%s\n",
                         QString::fromLatin1(ResourceString(IDS_UNKNOWN_OPTION))
                             .arg(QString::fromLocal8Bit(line.wrongOption.c_str()))
                             .toLocal8Bit()
                             .constData());
            return kExitWrongCommandLine;
        case KelmarCommandLine::Action::Run:
            break;
    }
    return std::nullopt;
}

}  // namespace

// QSettings::setPath does not reach QSettings objects that already exist, so this has to run
// before anything opens one; RunKelmar calls it ahead of the QApplication.
void KeepQtSettingsBeside(const std::string& iniPath)
{
    const QString folder = QFileInfo(QString::fromStdString(iniPath)).absolutePath();
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

void TellOnceWhenSettingsCannotBeSaved()
{
    // The flag is shared because the handler outlives this function, and copies of the handler
    // must agree on whether the user was told.
    auto told = std::make_shared<bool>(false);
    host::SetIniWriteFailureHandler([told](const std::string& iniFile) {
        // The flag is raised before the message box opens, so a write that fails while the box is
        // still up returns here instead of opening a second one.
        if (*told) return;
        *told = true;
        host::MessageBox(QString::fromLatin1(ResourceString(IDS_SETTINGS_NOT_SAVED))
                             .arg(QString::fromStdString(iniFile))
                             .toStdString(),
                         "Kelmar", host::Buttons::Ok, host::Icon::Exclamation);
    });
}

// Reads the temporary path from CurrentSettings(), so the settings must be loaded first. A start
// that merely delivers its request has returned before this point.
void RemoveStaleChangeFiles()
{
    // A set, because both paths may lead to the same host directory, which is then swept once. A
    // path without a host form is skipped.
    std::set<std::string> directories;
    for (const std::string& dosPath : {CurrentSettings().General.TempFilePath, TempDirectory(true, false)}) {
        if (auto hostPath = host::DosToHost(dosPath)) directories.insert(*hostPath);
    }
    for (const std::string& directory : directories) vantzip::removeStaleChangeFiles(directory);
}

int RunKelmar(int argc, char** argv)
{
    const KelmarCommandLine line =
        ParseKelmarCommandLine(std::vector<std::string>(argv + 1, argv + argc), NamesDirectory);
    // Answered before the QApplication is made, so these options work without a display and
    // without touching the instance lock.
    if (const std::optional<int> answered = AnswerOnTerminal(line)) return *answered;

    // The instance lock comes first: of two starts at the same moment only one goes on.
    const std::string iniPath = host::IniPath();
    // Without a private runtime directory there is no channel: no lock is taken, nothing is
    // delivered, no server listens, and the program runs on its own.
    const std::optional<InstanceChannel> channel = CurrentInstanceChannel(iniPath);
    // Declared before the application and the server, so it is destroyed after them: the next
    // start cannot take the lock while this one is still closing its socket.
    std::optional<InstanceLock> lock;
    if (channel) lock = InstanceLock::Take(channel->lockPath);

    KeepQtSettingsBeside(iniPath);
    // QApplication removes the options it knows from argv; the command line was parsed above from
    // the full list.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmar"));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(kProgramIconPath)));
    // Relative paths are resolved in this process, since the running instance may have another
    // working directory.
    const StartRequest request = RequestOf(line);

    // The lock goes in by reference: after TookOver it is filled, and this start continues as the
    // running instance.
    if (channel && !lock) {
        switch (DeliverToRunningInstance(*channel, ShellCommandsOf(request), lock)) {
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
    // The event loop does not run yet, so the splash gets its chance to paint here.
    QApplication::processEvents();
    SetLook(app);

    KelmarApplication kelmar(iniPath, QCoreApplication::applicationFilePath().toStdString());
    // An archive without entries passes the test; a negative count fails it.
    kelmar.SetArchiveTest([](const std::string& path) { return CountEntries(path, false) >= 0; });
    MAINFRAME* frame = kelmar.CreateMainFrame();
    WindowKinds kinds;
    kinds.Install(kelmar, frame);
    QtPrompter prompter(frame);
    host::Prompter* previousPrompter = host::SetPrompter(&prompter);
    DesktopLauncher launcher(frame);
    host::ProgramStarter* previousStarter = host::SetProgramStarter(&launcher);
    LaunchServices* previousLaunchServices = SetLaunchServices(&launcher);
    // The launcher is declared after kelmar and so destroyed before it, which is why the watcher
    // is cleared after the loop.
    kelmar.SetLaunchWatcher(&launcher.Table());
    InstallEngineWidgets(frame);
    InstallQtDispatchHook();
    TellOnceWhenSettingsCannotBeSaved();
    InstallDialogControlNaming(&app);
    // The drive letters of this run come back in the next.
    host::RememberCurrentDriveLetters();
    // Qt keeps override cursors on a stack, so each wait call needs exactly one matching restore
    // call.
    host::SetWaitCursorHooks(
        {[] { QApplication::setOverrideCursor(Qt::WaitCursor); }, [] { QApplication::restoreOverrideCursor(); }});

    InstanceServer server;
    // The signals are connected before Listen, so that no early request is emitted without a
    // receiver.
    QObject::connect(&server, &InstanceServer::activateRequested, &kelmar, &KelmarApplication::BringToFront);
    QObject::connect(&server, &InstanceServer::openRequested, &kelmar, &KelmarApplication::OpenFromShell);
    QObject::connect(&server, &InstanceServer::fileManagerRequested, &kelmar,
                     &KelmarApplication::OpenFileManagerFromShell);
    // A lock implies a channel, so the channel can be dereferenced here.
    if (lock) server.Listen(*channel, *lock);
    kelmar.RegisterDocumentTypes();
    // Shown before the windows of the last run open: an MDI area that was never shown has no size
    // yet, and the new windows take their size from it.
    frame->show();
    QApplication::processEvents();
    kelmar.OpenStartupWindows(request.files, request.fileManagerDirectory);
    // The splash stays on top of other windows and could cover the welcome dialog, so it goes
    // first.
    splash.close();
    RunWelcome(frame, iniPath);

    const int result = app.exec();
    // Entries dragged out to other programs were extracted for them; they are no longer needed.
    ForgetExportedEntries();
    kelmar.ExitInstance();
    // The launcher dies when this function returns; its table and its two services are detached
    // from their users before that.
    kelmar.SetLaunchWatcher(nullptr);
    SetLaunchServices(previousLaunchServices);
    host::SetProgramStarter(previousStarter);
    delete frame;
    host::SetWaitCursorHooks({});
    // Cleared after the frame is deleted, so a failed settings write during its destruction still
    // reaches the handler.
    host::SetIniWriteFailureHandler({});
    host::SetPrompter(previousPrompter);
    return result;
}

}  // namespace kelmar
