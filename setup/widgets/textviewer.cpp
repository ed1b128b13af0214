/*
 * Looks up the desktop's default application for plain text, builds a command line from it and
 * launches that without waiting for it to end.
 */
#include "setup/widgets/textviewer.h"

#include "host/xdgapps.h"
#include "setup/readme.h"

#include <QProcess>
#include <QStringList>

namespace setup {

void OpenInTextViewer(const std::string& hostPath)
{
    const host::XdgDirectories dirs = host::CurrentXdgDirectories();
    const std::vector<std::string> command = TextViewerCommand(host::DefaultApplication(dirs, "text/plain"), hostPath);
    QStringList arguments;
    // Element 0 is the program itself, so the arguments start at 1; the command must not be empty.
    for (std::size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
    QProcess::startDetached(QString::fromStdString(command.front()), arguments);
}

}  // namespace setup
