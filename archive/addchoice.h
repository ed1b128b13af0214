#pragma once
// What the Add command does with the dialog's choice: files and folders of one directory, stored
// from that directory or into the folder viewed in the archive.

#include "archive/archivedialogs.h"
#include "bridge/statusdialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

// The chosen names split into files and folders (names as the dialog gave them).
struct ChosenNames {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};
ChosenNames SplitChosenNames(const std::string& directory, const std::vector<std::string>& names);

// The archive directory (stored path with backslashes, "" the top) that shows the added files
// afterwards: the folder viewed when they went into it; their source directory when stored with
// full paths; else the top, where their names were stored.
std::string DirectoryShownAfterAdd(const AddDialogChoice& choice, const std::string& viewed);

// Adds the chosen files and folders. A folder is stored with its tree under its own name
// (relative to its parent; with full paths, under its whole path). Into the viewed folder, the
// names are copied into a staging directory laid out as the archive path and stored from there.
// Returns the result of the add operation (kOperationDone, kOperationFailed, kOperationCancelled).
int AddChosenNames(const AddDialogChoice& choice, const ChosenNames& names, const std::string& archivePath,
                   const std::string& viewed, uint16_t multiVolumeOptions, WindowHandle parentWindow);

}  // namespace kelmar
