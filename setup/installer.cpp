/*
 * Runs the installation from the welcome dialog to the read-me and turns each way out into an exit
 * code. The dialogs and the outside actions come in through InstallerUi and InstallerServices, so
 * Run holds just the order of steps. Every early exit goes through Leave, which tells the user
 * that the product was not installed. The destination dialog calls AcceptDestination back, so a
 * rejected directory can be corrected without leaving the sequence.
 */
#include "setup/installer.h"

#include "host/drives.h"
#include "host/prompter.h"
#include "setup/progman.h"
#include "setup/readme.h"
#include "setup/setupstrings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace setup {

bool AskExitQuestion(const std::string& productName)
{
    return host::MessageBox(text::FormatText(text::kExitQuestion, productName),
                            text::FormatText(text::kExitCaption, productName), host::Buttons::YesNo,
                            host::Icon::Question) == host::kIdYes;
}

void ShowNotInstalled(const std::string& productName)
{
    host::MessageBox(text::FormatText(text::kNotInstalled, productName), text::kMessageCaption, host::Buttons::Ok,
                     host::Icon::Information);
}

// mkdir serves as both the test and the action. It makes one level only, so a missing parent gives
// ENOENT and thus NoSuchPath.
DestinationResult TryCreateDestination(const std::string& dosDirectory)
{
    const auto hostPath = host::DosToHost(dosDirectory);
    if (!hostPath) return DestinationResult::NoSuchPath;
    if (::mkdir(hostPath->c_str(), 0777) == 0) return DestinationResult::Created;
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return DestinationResult::NoSuchPath;
    // These four errors can also come up for a directory that already exists, such as EROFS on a
    // read-only file system, so they need the closer look below. Others, such as ENOSPC, do not.
    if (error != EEXIST && error != EACCES && error != EPERM && error != EROFS) return DestinationResult::OtherError;
    // As DOS would change into it: an existing directory that can be entered is taken.
    struct stat status {};
    if (::stat(hostPath->c_str(), &status) == 0 && S_ISDIR(status.st_mode) && ::access(hostPath->c_str(), X_OK) == 0)
        return DestinationResult::Exists;
    // A regular file of that name ends here too: mkdir gives EEXIST, but S_ISDIR fails.
    return DestinationResult::AccessDenied;
}

std::optional<std::string> AcceptDestination(const std::string& typed)
{
    std::string directory = WithoutTrailingBackslash(typed);
    // A leading slash marks a host path. When it has no DOS form, the text goes on unchanged.
    if (!directory.empty() && directory[0] == '/') directory = host::HostToDos(directory).value_or(directory);
    switch (TryCreateDestination(directory)) {
        case DestinationResult::Created:
        case DestinationResult::Exists:
            return directory;
        case DestinationResult::NoSuchPath:
            host::MessageBox(text::kNoSuchPath, text::kNoSuchPathCaption, host::Buttons::Ok, host::Icon::None);
            return std::nullopt;
        case DestinationResult::AccessDenied:
            host::MessageBox(text::kAccessDenied, text::kAccessDeniedCaption, host::Buttons::Ok, host::Icon::None);
            return std::nullopt;
        // The one rejection without a message; std::nullopt just keeps the dialog open.
        case DestinationResult::OtherError:
            break;
    }
    return std::nullopt;
}

std::string WindowsDirectory()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_DATA_HOME is passed over. With HOME "/home/u" the result is
    // "/home/u/.local/share/kelmar/windows".
    const std::string base =
        dataHome && dataHome[0] == '/' ? dataHome : std::string(home ? home : "") + "/.local/share";
    return base + "/kelmar/windows";
}

InstallerPaths PathsForProgram(const std::string& programHostPath)
{
    const std::string directory = std::filesystem::path(programHostPath).parent_path().string();
    InstallerPaths paths;
    paths.scriptPath = directory + "/" + kScriptName;
    // A directory outside the mapped drives has no DOS form and is then kept as a host path.
    paths.sourceDirectory = WithoutTrailingBackslash(host::HostToDos(directory).value_or(directory));
    const std::string system = WindowsDirectory() + "/system";
    paths.systemDirectory = host::HostToDos(system).value_or(system);
    return paths;
}

int Installer::Leave(int code) const
{
    ShowNotInstalled(m_script.productName);
    return code;
}

bool Installer::CopyFiles(const std::string& destination)
{
    // The script's required space becomes the total against which the progress percentage is
    // measured.
    FileCopier copier({m_paths.sourceDirectory, destination, m_paths.systemDirectory, m_script.spaceRequired}, m_ui);
    m_ui.OpenInstalling();
    const bool copied = copier.CopyAll(m_script.files);
    // Closes the dialog before the result is returned, so a failed or cancelled copy does not
    // leave it open.
    m_ui.CloseInstalling();
    return copied;
}

int Installer::Run()
{
    if (!m_ui.RunWelcome()) return Leave(kLeftAtWelcome);
    const auto destination = m_ui.RunDestination(m_script.proposedDirectory, AcceptDestination);
    if (!destination) return Leave(kLeftAtDestination);
    // The icon records depend on the chosen destination, so they cannot be read before the dialog
    // has returned it.
    const std::vector<IconRecord> icons = ReadIconRecords(m_paths.scriptPath, *destination);
    if (!CopyFiles(*destination)) return Leave(kCopyFailed);
    // The files are already in place by now, and a failure here does not remove them.
    if (m_services.executeGroupCommand(BuildGroupCommand(m_script.groupName, icons)) != kGroupCreated) {
        host::MessageBox(text::kGroupFailed, text::kGroupFailedCaption, host::Buttons::Ok, host::Icon::Information);
        return Leave(kGroupFailed);
    }
    if (m_script.readMeName != kNoReadMe && AskViewReadMe(m_script.productName, m_script.readMeName)) {
        const auto readMe = host::DosToHost(host::JoinDos(*destination, m_script.readMeName));
        // A read-me without a host path is skipped, and the installation still counts as complete.
        if (readMe) m_services.viewReadMe(*readMe);
    }
    return kInstalled;
}

}  // namespace setup
