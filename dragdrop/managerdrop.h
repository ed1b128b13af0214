#pragma once
// What a drop onto a file manager window's panes does on the disk: archive entries are
// extracted, disk entries (of another file manager window or another program) copied, asking
// before replacing. The file pane's target is the current directory; the directory pane's the
// row under the pointer.

#include "bridge/statusdialog.h"
#include "dragdrop/payload.h"

namespace kelmar {

class FMDOC;

enum class ManagerPane { Directories, Files };

struct ManagerDropTarget {
    FMDOC& document;
    WindowHandle window = nullptr;
    ManagerPane pane = ManagerPane::Files;
    FMENTRY* directory = nullptr;  // the directory pane's drop-target row; null: current directory
};

DropOutcome DropArchiveEntriesOnDisk(const ManagerDropTarget& target, const ZipDragData& data);
DropOutcome DropDiskEntries(const ManagerDropTarget& target, const FmDragData& data);

// The host paths of the dragged directories, taken before the drag: a drop may re-read the
// source window and free its entries.
std::vector<std::string> DraggedDirectories(const FmDragData& dragged);

// Deletes the files a done move delivered (asking first unless Deletion [FileManager] says never
// ask) and the dragged directories that this left empty; the file manager windows showing them
// are refreshed. False when the user cancelled or a file could not go.
bool DeleteArrivedFiles(const std::vector<std::string>& draggedDirectories,
                        const std::vector<std::string>& arrivedFiles, WindowHandle parentWindow);

}  // namespace kelmar
