/*
 * Starts setup: it prepares the Qt application, installs the message box prompter, reads the
 * script, shows the backdrop and hands control to the Installer, whose result becomes the exit
 * code. The objects refer to one another, so their order of declaration matters: the prompter
 * outlives its scope guard, and the backdrop outlives the dialogs' owner.
 */
#include "setup/installer.h"
#include "setup/progman.h"
#include "setup/widgets/backdrop.h"
#include "setup/widgets/setupdialogs.h"
#include "setup/widgets/setupprompter.h"
#include "setup/widgets/textviewer.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    QApplication::setWindowIcon(setup::SetupIcon());
    // The dialogs' light grey of the three-dimensional look.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    QApplication::setPalette(palette);
    setup::SetupPrompter prompter;
    host::ScopedPrompter scoped(&prompter);

    // The application object must exist by now, since applicationFilePath depends on it.
    const setup::InstallerPaths paths = setup::PathsForProgram(QCoreApplication::applicationFilePath().toStdString());
    setup::SetupScript script = setup::ReadSetupScript(paths.scriptPath);
    // Taken before the script is moved into the installer below.
    const QString product = QString::fromStdString(script.productName);

    setup::Backdrop backdrop(product);
    // The whole screen also without a window manager, which full-screen mode needs.
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.showFullScreen();
    setup::QtInstallerUi ui(product, &backdrop);
    const setup::ProgmanService progman(setup::CurrentMenuDirectories());
    setup::Installer installer(
        paths, std::move(script), ui,
        {[&](const std::string& block) { return progman.Execute(block); }, setup::OpenInTextViewer});
    return installer.Run();
}
