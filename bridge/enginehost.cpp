/*
 * Gives the bridge and its callbacks the program's side of an engine call: settings in the form
 * the command records need, message box requests made from the engine's style number, and removal
 * of a file the engine names. Nothing is kept here; the settings are read afresh on every call, so
 * a change applies from the next operation on.
 */
#include "bridge/enginehost.h"

#include "host/drives.h"
#include "host/textcase.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"

#include <algorithm>
#include <vector>
#include <filesystem>
#include <system_error>

namespace kelmar {

namespace {

host::Icon IconOfStyle(int style)
{
    // The information bit wins when it is added to another icon.
    if (style & 0x40) return host::Icon::Information;
    // Both bits are read together as one value: 0x30 is Exclamation, not Stop and Question at
    // once.
    switch (style & 0x30) {
        case 0x10:
            return host::Icon::Stop;
        case 0x20:
            return host::Icon::Question;
        case 0x30:
            return host::Icon::Exclamation;
        default:
            return host::Icon::None;
    }
}

// The button ids of a set, in the order shown.
std::vector<int> ButtonIds(host::Buttons buttons)
{
    switch (buttons) {
        case host::Buttons::Ok:
            return {host::kIdOk};
        case host::Buttons::OkCancel:
            return {host::kIdOk, host::kIdCancel};
        case host::Buttons::YesNo:
            return {host::kIdYes, host::kIdNo};
        case host::Buttons::YesNoCancel:
            return {host::kIdYes, host::kIdNo, host::kIdCancel};
        case host::Buttons::RetryCancel:
            return {host::kIdRetry, host::kIdCancel};
        case host::Buttons::AbortRetryIgnore:
            return {host::kIdAbort, host::kIdRetry, host::kIdIgnore};
    }
    // Reached only by a value outside the enumeration; the box still gets a button.
    return {host::kIdOk};
}

}  // namespace

AddSettings CurrentAddSettings()
{
    const ArchiveSettings& archive = CurrentSettings().Archive;
    AddSettings settings;
    settings.onlyIfNewer = archive.AddOverwrite == OverwriteMode::IfNewer;
    // Clamped while still signed: a stored -1 becomes 0 and 12 becomes 9, where a bare cast would
    // turn -1 into 65535.
    settings.compression = static_cast<uint16_t>(std::clamp<int16_t>(archive.Compression, 0, 9));
    settings.includeList = archive.AddInclude;
    settings.excludeList = archive.AddExclude;
    settings.useTemporary = archive.UseTemporary;
    return settings;
}

OverwriteMode CurrentExtractOverwrite()
{
    return CurrentSettings().Archive.ExtractOverwrite;
}

bool ShowHiddenFilesSetting()
{
    return CurrentSettings().FileManager.ShowHiddenFiles;
}

std::string EngineTempDirectory()
{
    return TempDirectory(false, true);
}

std::string InDisplayCase(const std::string& name)
{
    return host::InLetterCase(name, CurrentSettings().General.NameCase);
}

host::MessageBoxRequest RequestForStyle(std::string text, std::string caption, int style)
{
    host::MessageBoxRequest request;
    request.text = std::move(text);
    request.caption = std::move(caption);
    request.buttons = host::ButtonsOfStyle(style);
    request.icon = IconOfStyle(style);
    const std::vector<int> ids = ButtonIds(request.buttons);
    // Bits 8 and 9 hold the default button's position: 0x100 gives 1, which is No in a Yes/No box.
    // A position past the end of the set, such as 3, gives 0 instead of an id.
    const std::size_t defaultIndex = static_cast<std::size_t>((style >> 8) & 0x3);
    request.defaultButton = defaultIndex < ids.size() ? ids[defaultIndex] : 0;
    return request;
}

bool RemoveNamedFile(const std::string& path)
{
    std::optional<std::string> hostPath;
    if (host::DriveLetterOf(path) != 0)
        hostPath = host::DosToHost(path);
    else if (!path.empty() && path.front() == '/')
        hostPath = path;
    // A relative path ends here, since it has neither a drive letter nor a leading slash.
    if (!hostPath) return false;
    std::error_code error;
    // symlink_status does not follow links, so a link is left alone, as is a directory; only a
    // regular file is removed.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*hostPath, error))) return false;
    return std::filesystem::remove(*hostPath, error);
}

}  // namespace kelmar
