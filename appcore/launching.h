#pragma once
// What starts a file: the association of its extension in REG.DAT, else the desktop's default
// application for its MIME type, else (after message 142) the association the user makes in the
// Associate dialog. The result is an argument vector with the file as one argument.
//
// Also the temporary files of launched archive entries: making them private and removing them
// with their directory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmar {

// What the launch decisions ask of the desktop. The shell installs the Qt implementation;
// tests install their own.
class LaunchServices {
public:
    virtual ~LaunchServices() = default;
    // The file's MIME type followed by the types it is a kind of (text/x-csrc, text/plain).
    virtual std::vector<std::string> MimeTypesOf(const std::string& hostPath) = 0;
    // The Associate dialog preset with the extension; true when it closed with OK.
    virtual bool Associate(const std::string& presetExtension) = 0;
};

LaunchServices* SetLaunchServices(LaunchServices* services);
LaunchServices* GetLaunchServices();

// The Associate command of every pane: the dialog preset with the extension (or none).
bool OpenAssociateDialog(const std::string& presetExtension);

struct LaunchCommand {
    std::string program;                 // the command without the file, for the launch table
    std::vector<std::string> arguments;  // what is started; the file is one of them
};

// The command that opens hostFile: the REG.DAT association of extension (without the dot) cut
// before "%1", split into words, the file appended; else the desktop's default application from
// its desktop entry (xdg-open when that entry cannot be started directly); else message 142 and,
// on Yes, the Associate dialog and the search again. std::nullopt when the user declined.
std::optional<LaunchCommand> ProgramForFile(const std::string& hostFile, const std::string& extension);

// The REG.DAT association alone, as a command for hostFile.
std::optional<LaunchCommand> AssociatedCommand(const std::string& extension, const std::string& hostFile);
// The desktop's default application for the file's MIME types (not for a file of unknown type),
// as a command for hostFile.
std::optional<LaunchCommand> DesktopCommand(const std::string& hostFile);

// The extension of a file name without its dot: the text after the last dot, "" when there is
// none or the dot starts the name.
std::string ExtensionOfName(const std::string& name);

// Deletes a temporary file, then its directory (which stays when it is not empty). DOS path.
void RemoveTemporaryFile(const std::string& dosPath);

// Size and modification time of a file, to tell whether a launched program changed it.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const std::string& hostPath);

}  // namespace kelmar
