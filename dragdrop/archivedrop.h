#pragma once
// What a drop onto an archive window's panes does to the target archive. Archive entries are
// extracted into a staging directory laid out as they are to be stored and added from there;
// file manager entries are added where they lie (at the archive's top level) or through a
// staging copy. The directory pane stores the material below the row under the pointer and
// keeps the dropped directories' structure; the file pane stores every file directly in the
// current directory.

#include "archive/archivedocument.h"
#include "bridge/statusdialog.h"
#include "dragdrop/payload.h"
#include "host/docview.h"

namespace kelmar {

enum class ArchivePane { Directories, Files };

struct ArchiveDropTarget {
    ArchiveDocument& document;
    host::Document& views;  // gets update hint 2 after an add was attempted
    WindowHandle window = nullptr;
    ArchivePane pane = ArchivePane::Directories;
    // The directory pane's drop-target row; null: the archive's top level.
    ZIPNODE* markedDirectory = nullptr;
};

DropOutcome DropArchiveEntries(const ArchiveDropTarget& target, const ZipDragData& data);
DropOutcome DropFileManagerEntries(const ArchiveDropTarget& target, const FmDragData& data);

// The text test of the recursion check: the temporary directory would be added with the tree.
bool TreeHoldsTemporaryDirectory(const std::string& temporaryDirectory, const std::string& treePath);

}  // namespace kelmar
