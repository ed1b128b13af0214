#pragma once

#include "filemgr/displaysort.h"

#include "host/textcase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

struct FMENTRY;

// "AHRS": archive, hidden, read-only, system, each '_' when its bit is clear.
std::string AttributeText(uint16_t attributes);

// The sort of the file list for a key and the shown columns; a key whose
// column is hidden sorts like the name.
DisplaySortParams FileSortParams(int sortKey, int displayColumns, bool reverse);

// One line per file of the directory: "|name|size|mm/dd/yyyy|hh:mm|AHRS" with the
// shown columns, in display case and sorted; data is the file's FMENTRY. The
// total of the sizes goes to totalBytes.
std::vector<DisplayLine> BuildFileLines(const FMENTRY& directory, int displayColumns, host::LetterCase nameCase,
                                        int sortKey, bool reverse, uint64_t& totalBytes);

// "Total n file(s) (1,234,567 bytes)" and "Selected n file(s) (...)".
std::string TotalText(int files, uint64_t bytes);
std::string SelectedText(int files, uint64_t bytes);

// Header of the file list for the shown columns.
struct FileHeader {
    int columnCount = 1;
    std::string text;  // "|Filename|Size|Date|Time|Attrib"
    std::vector<int> minWidths;
    std::vector<int> aligns;  // 1 right, 0 left
};

// Widths of the five header buttons, measured at the first size event.
struct HeaderButtonWidths {
    int name = 0, ext = 0, size = 0, date = 0, attrib = 0;
};

FileHeader BuildFileHeader(int displayColumns, const HeaderButtonWidths& widths);

// Where the header buttons go for a laid-out list: x and width of each, or
// hidden. Order: name, ext, size, date, attrib.
struct HeaderButtonPlace {
    bool visible = false;
    int x = 0;
    int width = 0;
};
struct HeaderPlacement {
    HeaderButtonPlace name, ext, size, date, attrib;
};
// columnX: text start of every column, lastWidth: width of the last column, gap between columns.
HeaderPlacement PlaceFileHeaderButtons(int displayColumns, const std::vector<int>& columnX, int lastWidth, int gap);

}  // namespace kelmar
