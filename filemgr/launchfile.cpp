/*
 * Checks the selection, then sends the caret's file down one of two paths: archives go to the
 * application's document opener, and everything else is started as a host program. The DOS path
 * serves the archive path, and its host form serves the program start.
 */
#include "filemgr/launchfile.h"

#include "appcore/appservices.h"
#include "appcore/launching.h"
#include "bridge/bridge.h"
#include "filemgr/fmentry.h"
#include "host/drives.h"
#include "host/programstart.h"
#include "host/prompter.h"
#include "host/textcase.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

namespace kelmar {

namespace {

bool IsArchiveToOpen(const std::string& extension, const std::string& dosPath)
{
    // extension must already be in lower case. An exe is probed for entries, and a count of 0
    // still makes it an archive.
    return extension == "zip" || (extension == "exe" && CountEntries(dosPath, false) >= 0);
}

}  // namespace

bool LaunchFile(int selectedCount, const FMENTRY* caret)
{
    if (selectedCount != 1) {
        host::MessageBox(NumberedMessage(selectedCount > 1 ? kMsgOnlyOneFile : kMsgSelectAFile));
        return false;
    }
    if (caret == nullptr) return false;
    const std::string extension = ExtensionOfName(caret->name);
    if (extension.empty()) {
        host::MessageBox(NumberedMessage(kMsgCannotLaunchWithoutExtension));
        return false;
    }
    const std::string dosPath = caret->FullPath(false);
    const std::string lower = host::AsciiLower(extension);
    // Tested before the program start, so a self-extracting exe opens as an archive instead of
    // running.
    if (IsArchiveToOpen(lower, dosPath)) {
        if (AppServices* services = GetAppServices()) services->OpenDocument(dosPath);
        return true;
    }
    const std::optional<std::string> hostPath = host::DosToHost(dosPath);
    if (!hostPath) return false;
    const std::optional<LaunchCommand> command =
        lower == "exe" ? LaunchCommand{*hostPath, {*hostPath}} : ProgramForFile(*hostPath, extension);
    if (!command) return false;
    if (!host::StartProgram(command->arguments, false)) {
        host::MessageBox(NumberedMessage(kMsgUnableToLaunch));
        return false;
    }
    return true;
}

bool CanLaunchFile(int selectedCount, const FMENTRY* caret)
{
    // Looser than LaunchFile: with no row or with several selected the command can be enabled, and
    // LaunchFile then explains the problem.
    return selectedCount <= 1 || caret != nullptr;
}

}  // namespace kelmar
