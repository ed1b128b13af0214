#pragma once
// The two payloads that carry dragged entries between the program's windows, and what a drop
// tells the window the drag came from.
//
// A payload points into the dragging window's own objects: it is valid only inside this process
// and only while the drag runs (the dragging pane keeps the nodes and entries alive until its
// drag loop returns). A drop handler uses it before it returns and keeps nothing of it.

#include <string>
#include <vector>

namespace kelmar {

struct FMENTRY;
struct ZIPNODE;

// The registered format names.
inline constexpr const char* kZipFileFormat = "VANTO ZIPFILE";
inline constexpr const char* kFileManagerFormat = "VANTO FILEMANAGER";

// Archive entries ("VANTO ZIPFILE"): nodes of one archive's tree, in row order.
struct ZipDragData {
    std::string archivePath;
    std::vector<ZIPNODE*> nodes;
};

// File manager entries ("VANTO FILEMANAGER"), in row order. Entries of a foreign drop are
// made for the drop and have no parent.
struct FmDragData {
    std::vector<FMENTRY*> entries;
};

// What a drop did. A drop that is not done makes the source delete nothing, even for a move;
// a done one lets a moving source delete only what arrived whole.
struct DropOutcome {
    bool done = false;
    // Disk sources: host paths of the files that were stored or copied and are unchanged since.
    std::vector<std::string> arrivedFiles;
    // Archive sources: the dragged nodes every file of which arrived.
    std::vector<ZIPNODE*> arrivedNodes;
};

}  // namespace kelmar
