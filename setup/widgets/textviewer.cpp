#include "setup/widgets/textviewer.h"

#include "setup/readme.h"

#include <QProcess>
#include <QStringList>

namespace setup {

namespace {

// The desktop entry id of the default application for text/plain, as xdg-mime answers.
std::string DefaultTextViewerId()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!query.waitForFinished(3000))
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().toStdString();
}

}  // namespace

void OpenInTextViewer(const std::string& hostPath)
{
    const std::vector<std::string> command = TextViewerCommand(DefaultTextViewerId(), hostPath);
    QStringList arguments;
    for (std::size_t i = 1; i < command.size(); ++i)
        arguments << QString::fromStdString(command[i]);
    QProcess::startDetached(QString::fromStdString(command.front()), arguments);
}

}  // namespace setup
