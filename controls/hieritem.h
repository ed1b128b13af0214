#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

// One row of a HIERLISTBOX: its display string and where it stands in the hierarchy.
// The owner creates it; the list owns it once inserted. `data` is the owner's object and is never
// dereferenced by the list.
struct HIERITEM {
    HIERITEM(std::string text, int level, void* data, bool isFolder = false, bool hasChildren = false,
             bool isOpen = false, bool hasNextSibling = false, bool isEncrypted = false);
    virtual ~HIERITEM() = default;

    std::string text;
    int16_t level = 0;
    bool isFolder = false;
    bool hasNextSibling = false;
    bool hasChildren = false;
    bool isOpen = false;
    bool isEncrypted = false;
    // Bit i set: a column line of level i+1 passes through this row.
    uint32_t lineMask = 0;
    void* data = nullptr;
};

// Column definition handed to SetColumns.
struct HierColumn {
    int minWidth = 0;
    int align = 0;  // 1 = right-aligned, 0 = left
};

// A column as laid out by Relayout.
struct HierColumnState {
    int width = 0;
    int minWidth = 0;
    int align = 0;
};

// What GetHeaderLayout gives: text start x of every column in a level-0 row, the last column's
// width and the gap between columns.
struct HierHeaderLayout {
    std::vector<int> x;
    int lastWidth = 0;
    int gap = 10;
};

// Icon kinds: the columns of the icon bitmap.
enum HierIconKind {
    kHierIconFolderPlus = 0,
    kHierIconFolder = 1,
    kHierIconFolderOpen = 2,
    kHierIconDocument = 3,
    kHierIconLocked = 4,
};

// Icon sets: the rows of the icon bitmap.
enum HierIconSet {
    kHierIconsArchive = 0,
    kHierIconsMultiVolume = 1,
    kHierIconsSelfExtracting = 2,
    kHierIconsFileManager = 3,
};

// Splits a row text into fields at '|': a run of separators counts as one, and separators before
// the first field are skipped, so no field is empty.
std::vector<std::string_view> SplitHierFields(std::string_view text);

// The icon kind a row shows.
HierIconKind IconKindOf(const HIERITEM& item);

}  // namespace kelmar
