#pragma once
// The installer's main sequence: welcome, destination, copy, group, read-me, with the exit code
// of each way out.

#include "setup/filecopy.h"
#include "setup/script.h"

#include <functional>
#include <optional>
#include <string>

namespace setup {

enum ExitCode : int {
    kInstalled = 0,
    kLeftAtWelcome = 1,
    kLeftAtDestination = 2,
    kCopyFailed = 3,
    kGroupFailed = 4,
};

// The dialogs of the sequence. The exit question is asked inside them (AskExitQuestion).
class InstallerUi : public CopyView {
public:
    // The Welcome dialog; false when the user leaves.
    virtual bool RunWelcome() = 0;
    // The Destination Directory dialog showing proposed; Continue hands the edit's text to accept,
    // which gives the accepted directory or std::nullopt to keep the dialog open. std::nullopt:
    // the user left.
    virtual std::optional<std::string> RunDestination(
        const std::string& proposed, const std::function<std::optional<std::string>(const std::string&)>& accept) = 0;
    virtual void OpenInstalling() = 0;
    virtual void CloseInstalling() = 0;
};

// What the installer works with besides its dialogs.
struct InstallerServices {
    // Carries out the Program Manager command block; 0 or a failure result 1 to 3.
    std::function<int(const std::string& block)> executeGroupCommand;
    // Opens the read-me (a host path) in the text viewer.
    std::function<void(const std::string& hostPath)> viewReadMe;
};

struct InstallerPaths {
    std::string sourceDirectory;  // DOS, the directory of the setup program
    std::string scriptPath;       // host path of SETUP.INI
    std::string systemDirectory;  // DOS
};

// "Setup has not completed ...": true when the user answers Yes.
bool AskExitQuestion(const std::string& productName);
void ShowNotInstalled(const std::string& productName);

enum class DestinationResult { Created, Exists, NoSuchPath, AccessDenied, OtherError };

// Tries to create the directory (one level): an existing directory counts as Exists.
DestinationResult TryCreateDestination(const std::string& dosDirectory);

// Continue in the Destination Directory dialog: the typed directory without a trailing
// backslash (a host path taken in its DOS form), or std::nullopt after the message, if any.
std::optional<std::string> AcceptDestination(const std::string& typed);

// Where setup's files are when the program file is at programHostPath; the system directory
// is $XDG_DATA_HOME/kelmar/windows/system.
InstallerPaths PathsForProgram(const std::string& programHostPath);
std::string WindowsDirectory();

class Installer {
public:
    Installer(InstallerPaths paths, SetupScript script, InstallerUi& ui, InstallerServices services)
        : m_paths(std::move(paths)), m_script(std::move(script)), m_ui(ui), m_services(std::move(services))
    {
    }

    // Runs the whole sequence and returns the exit code.
    int Run();

    const SetupScript& Script() const { return m_script; }

private:
    int Leave(int code) const;
    bool CopyFiles(const std::string& destination);

    InstallerPaths m_paths;
    SetupScript m_script;
    InstallerUi& m_ui;
    InstallerServices m_services;
};

}  // namespace setup
