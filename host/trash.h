#pragma once
// Moving files to the freedesktop Trash (its layout 1.0, which desktop file managers share): the home trash
// ($XDG_DATA_HOME/Trash) for files on its file system, else the file system's own
// $topdir/.Trash/$uid (when an administrator made $topdir/.Trash sticky) or $topdir/.Trash-$uid.
// Each trashed file gets files/NAME and info/NAME.trashinfo; NAME is made unique.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct TrashPlace {
    std::string directory;  // holds files/ and info/
    std::string topDir;     // the mount point the Path fields are relative to; "" for the home trash
};

// Percent-encodes a path as the Path key takes it ('/' and unreserved characters stay).
std::string EncodeTrashPath(std::string_view path);

// The content of a .trashinfo file; deletion is written in local time.
std::string TrashInfoText(std::string_view encodedPath, std::time_t deletion);

// The name tried at attempt 1, 2, ...: the name itself, then "stem.2.ext", "stem.3.ext", ...
// (a leading dot is part of the stem: ".profile.2").
std::string TrashName(std::string_view name, int attempt);

// $XDG_DATA_HOME/Trash, or $HOME/.local/share/Trash.
std::string HomeTrashDirectory();

// The trash for a file (absolute host path) and the Path field it gets there; nothing when no
// trash can be used (created when missing).
std::optional<TrashPlace> TrashFor(const std::string& hostPath);

struct TrashResult {
    bool moved = false;
    std::string infoFile;  // the .trashinfo written
    int error = 0;         // errno of the failure
};

// Moves a file, link or directory tree to the trash. A failure leaves it where it was.
TrashResult MoveToTrash(const std::string& hostPath);

}  // namespace host
