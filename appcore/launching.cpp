/*
 * Finds the command that opens a file and looks after the temporary files such commands work on.
 * ProgramForFile asks AssociatedCommand first, then DesktopCommand, and last the user, whose new
 * association is read back through AssociatedCommand. MIME types and the Associate dialog come
 * from the object installed with SetLaunchServices; without one those two steps give no result,
 * while REG.DAT associations still work. No program is started here: callers get a LaunchCommand
 * to run.
 */
#include "appcore/launching.h"

#include "host/atomicfile.h"
#include "host/commandline.h"
#include "host/desktopentry.h"
#include "host/drives.h"
#include "host/inipath.h"
#include "host/prompter.h"
#include "host/regdat.h"
#include "host/xdgapps.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {

namespace {

LaunchServices*& ServicesSlot()
{
    static LaunchServices* services = nullptr;
    return services;
}

bool AskToCreateAssociation()
{
    return host::MessageBox(NumberedMessage(kMsgNoAssociation), "Kelmar", host::Buttons::YesNo, host::Icon::Question) ==
           host::kIdYes;
}

std::optional<LaunchCommand> DesktopEntryLaunch(const host::XdgDirectories& dirs, const std::string& desktopId,
                                                const std::string& hostFile)
{
    const std::string entryPath = host::FindDesktopEntry(dirs, desktopId);
    if (const auto text = host::ReadWholeFile(entryPath); !entryPath.empty() && text && text->exists) {
        // The braces evaluate left to right, so front() is copied into program before the vector
        // is moved away.
        if (auto arguments = host::DesktopEntryCommand(text->contents, hostFile, entryPath))
            return LaunchCommand{arguments->front(), std::move(*arguments)};
    }
    return LaunchCommand{"xdg-open", {"xdg-open", hostFile}};
}

}  // namespace

// Hands back the earlier object so that a caller can restore it; the slot does not own what it
// points to.
LaunchServices* SetLaunchServices(LaunchServices* services)
{
    LaunchServices* previous = ServicesSlot();
    ServicesSlot() = services;
    return previous;
}

LaunchServices* GetLaunchServices()
{
    return ServicesSlot();
}

bool OpenAssociateDialog(const std::string& presetExtension)
{
    // Without services the answer is false, which also ends the question loop in ProgramForFile.
    LaunchServices* services = GetLaunchServices();
    return services != nullptr && services->Associate(presetExtension);
}

std::optional<LaunchCommand> AssociatedCommand(const std::string& extension, const std::string& hostFile)
{
    const std::optional<std::string> command = host::FindAssociation(host::RegDatPath(), extension);
    if (!command) return std::nullopt;
    LaunchCommand launch;
    launch.program = host::CommandBeforeFile(*command);
    launch.arguments = host::SplitCommandLine(launch.program);
    // A command with no words before the file has no program to start and counts as no
    // association.
    if (launch.arguments.empty()) return std::nullopt;
    // Added after the split, the file stays one argument even when its path holds blanks: edit -r
    // %1 becomes edit, -r and the path.
    launch.arguments.push_back(hostFile);
    return launch;
}

std::optional<LaunchCommand> DesktopCommand(const std::string& hostFile)
{
    LaunchServices* services = GetLaunchServices();
    if (services == nullptr) return std::nullopt;
    const host::XdgDirectories dirs = host::CurrentXdgDirectories();
    // The types run from the exact one to more general ones, so a default for text/x-csrc wins
    // over one for text/plain.
    for (const std::string& mimeType : services->MimeTypesOf(hostFile)) {
        // A type nobody recognised is not a choice of the user's: such files get the question.
        if (mimeType == "application/octet-stream" || mimeType == "application/x-zerosize") continue;
        const std::string id = host::DefaultApplication(dirs, mimeType);
        if (!id.empty()) return DesktopEntryLaunch(dirs, id, hostFile);
    }
    return std::nullopt;
}

std::optional<LaunchCommand> ProgramForFile(const std::string& hostFile, const std::string& extension)
{
    if (auto launch = AssociatedCommand(extension, hostFile)) return launch;
    if (auto launch = DesktopCommand(hostFile)) return launch;
    // OK in the dialog does not prove that this extension now has an association, as the user can
    // enter another one. The lookup is repeated, and on a miss the question comes again.
    for (;;) {
        if (!AskToCreateAssociation() || !OpenAssociateDialog(extension)) return std::nullopt;
        if (auto launch = AssociatedCommand(extension, hostFile)) return launch;
    }
}

// a.tar.gz gives gz; .profile and a name ending in a dot give an empty string.
std::string ExtensionOfName(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

void RemoveTemporaryFile(const std::string& dosPath)
{
    const std::optional<std::string> hostPath = host::DosToHost(dosPath);
    if (!hostPath) return;
    ::unlink(hostPath->c_str());
    const auto slash = hostPath->rfind('/');
    // rmdir refuses a directory that still holds files. The test for slash > 0 keeps a file
    // directly under the root from leading to a call with an empty path.
    if (slash != std::string::npos && slash > 0) ::rmdir(hostPath->substr(0, slash).c_str());
}

std::optional<FileStamp> StampOf(const std::string& hostPath)
{
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) return std::nullopt;
    // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    return FileStamp{static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace kelmar
