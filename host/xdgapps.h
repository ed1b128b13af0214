#pragma once
// The desktop's applications: where desktop entries live and which one is the default for a MIME
// type, by the freedesktop rules for mimeapps.list (the answer "xdg-mime query default" gives).

#include <string>
#include <vector>

namespace host {

struct XdgDirectories {
    std::string configHome;               // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::string> configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
    std::string dataHome;                 // $XDG_DATA_HOME, else ~/.local/share
    std::vector<std::string> dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
    std::vector<std::string> desktops;    // $XDG_CURRENT_DESKTOP in lower case
};

// The directories of this process's environment (relative paths are ignored, as the rules say).
XdgDirectories CurrentXdgDirectories();

// The host path of a desktop entry id in the applications directories of the data directories
// ("a-b.desktop" also as "a/b.desktop"); empty when there is none.
std::string FindDesktopEntry(const XdgDirectories& dirs, const std::string& desktopId);

// The desktop entry id of the default application for mimeType: the first installed entry of
// the "Default Applications" of the mimeapps.list files in precedence order, then of the data
// directories' defaults.list, then the first installed application that takes the type (added
// associations, then the entries' own MimeType keys) and was not removed. Empty when none.
std::string DefaultApplication(const XdgDirectories& dirs, const std::string& mimeType);

// Every installed application that takes mimeType, the default first; each id once.
std::vector<std::string> ApplicationsFor(const XdgDirectories& dirs, const std::string& mimeType);

}  // namespace host
