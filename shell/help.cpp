#include "shell/help.h"

#include "host/prompter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kelmar {

const char* const kNoHelpMessage = "Help for Kelmar is not installed.";

std::vector<std::string> HelpFileCandidates(const std::string& programDir)
{
    return {programDir + "/kelmar-help.html", programDir + "/../share/kelmar/kelmar-help.html"};
}

bool ShowHelp(const std::string& programDir, std::uint32_t context)
{
    for (const std::string& candidate : HelpFileCandidates(programDir)) {
        if (!QFileInfo(QString::fromStdString(candidate)).isFile())
            continue;
        QUrl url = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(candidate)).canonicalFilePath());
        url.setFragment(QStringLiteral("topic%1").arg(context));
        QDesktopServices::openUrl(url);
        return true;
    }
    host::InformationBox(kNoHelpMessage);
    return false;
}

}  // namespace kelmar
