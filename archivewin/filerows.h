#pragma once
// What the archive file list shows (display flags kColumn..., sort keys kSort... of the archive
// document): its columns, the text of every row, the sort and the places of
// the header buttons. Plain functions, so the pane's rules are tested without a window.

#include "archive/zipdoc.h"
#include "archive/zipnode.h"
#include "controls/hieritem.h"
#include "filemgr/displaysort.h"
#include "host/textcase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

// The six header buttons, in template order.
enum HeaderButton : int {
    kButtonFilename,
    kButtonExt,
    kButtonSize,
    kButtonComp,
    kButtonRatio,
    kButtonDate,
    kHeaderButtons
};

// Command ids of the header buttons (they send the sort commands).
extern const std::array<int, kHeaderButtons> kHeaderButtonIds;
// Captions of the header buttons.
extern const std::array<const char*, kHeaderButtons> kHeaderButtonTexts;

struct FileColumns {
    int displayFlags = 0;
    int columnCount = 1;
    std::string headerText;
    std::vector<HierColumn> columns;
};

// The columns for the display flags, with minimum widths from the header buttons' widths.
FileColumns BuildFileColumns(int displayFlags, const std::array<int, kHeaderButtons>& buttonWidths);

// trunc(100 * (1 - compressed / uncompressed)) when compressed < uncompressed, else 0.
int CompressionRatio(uint64_t compressed, uint64_t uncompressed);

// "|name|size|comp|ratio%|date time" for the present columns, not yet in display case.
std::string FileRowText(const ZIPNODE& file, int displayFlags);

// The comparator's parameters for a sort key under the display flags.
DisplaySortParams FileSortParams(int sortKey, bool reverse, int displayFlags);

// Turns the blank between the date and the time (in the last field) into '|'.
void SplitDateAndTime(std::string& rowText);

// The rows of a directory's files: built in the tree's order, put in display case, sorted, and
// with date and time split when the date is shown. `item` of each line is the file node.
std::vector<DisplayLine> BuildFileRows(const ZIPNODE& directory, int displayFlags, int sortKey, bool reverse,
                                       host::LetterCase nameCase);

// Where a header button goes: shown or hidden, x and width (y 0, template height).
struct ButtonPlace {
    bool visible = false;
    int x = 0;
    int width = 0;
};

std::array<ButtonPlace, kHeaderButtons> PlaceHeaderButtons(const HierHeaderLayout& layout, int displayFlags);

}  // namespace kelmar
