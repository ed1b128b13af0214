/*
 * Builds the text lines of a file list, its totals and its header from a set of column bits.
 * BuildFileLines joins the shown columns with '|', sorts the lines by the parameters from
 * FileSortParams and only then splits date from time. BuildFileHeader describes the same columns
 * in the same order, and PlaceFileHeaderButtons sets the buttons over the laid-out result. A new
 * or moved column therefore has to be changed in all four functions together.
 */
#include "filemgr/filelist.h"

#include "filemgr/displaycase.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"

#include <cstdio>

namespace kelmar {
namespace {

bool Shown(int columns, int bit)
{
    return (columns & bit) != 0;
}

// Three ranges: plain, one thousands separator, two.
std::string GroupedBytes(const char* prefix, int files, uint64_t bytes)
{
    // The lower groups are padded to three digits, so 1005 becomes "1,005" and not "1,5".
    char text[160];
    if (bytes <= 999)
        std::snprintf(text, sizeof text, "%s %d file(s) (%llu bytes)", prefix, files,
                      static_cast<unsigned long long>(bytes));
    else if (bytes <= 999999)
        std::snprintf(text, sizeof text, "%s %d file(s) (%llu,%03llu bytes)", prefix, files,
                      static_cast<unsigned long long>(bytes / 1000), static_cast<unsigned long long>(bytes % 1000));
    else
        std::snprintf(text, sizeof text, "%s %d file(s) (%llu,%03llu,%03llu bytes)", prefix, files,
                      static_cast<unsigned long long>(bytes / 1000000),
                      static_cast<unsigned long long>(bytes % 1000000 / 1000),
                      static_cast<unsigned long long>(bytes % 1000));
    return text;
}

}  // namespace

std::string AttributeText(uint16_t attributes)
{
    std::string text = "____";
    if (attributes & kAttrArchive) text[0] = 'A';
    if (attributes & kAttrHidden) text[1] = 'H';
    if (attributes & kAttrReadOnly) text[2] = 'R';
    if (attributes & kAttrSystem) text[3] = 'S';
    return text;
}

DisplaySortParams FileSortParams(int sortKey, int displayColumns, bool reverse)
{
    // Column numbers refer to the line as it is during the sort, when date and time still share
    // one column. The defaults of DisplaySortParams, column 1 as text, are the sort by name, so a
    // case that changes nothing falls back to it.
    DisplaySortParams params;
    params.separator = '|';
    params.reverse = reverse;
    const bool size = Shown(displayColumns, kFmColumnSize);
    const bool date = Shown(displayColumns, kFmColumnDate);
    const bool attributes = Shown(displayColumns, kFmColumnAttributes);
    switch (sortKey) {
        case kFmSortExtension:
            params.extension = '.';
            break;
        case kFmSortSize:
            if (size) {
                params.column = 2;
                params.kind = DisplaySortKind::Number;
            }
            break;
        case kFmSortDate:
            if (date) {
                // Name is column 1, so the date is 3 behind a size and 2 without it.
                params.column = size ? 3 : 2;
                params.kind = DisplaySortKind::Date;
            }
            break;
        case kFmSortAttributes:
            // Counts the columns before it: with size and date shown the attributes are column 4,
            // with neither they are column 2.
            if (attributes) params.column = 2 + (size ? 1 : 0) + (date ? 1 : 0);
            break;
        default:
            break;
    }
    return params;
}

std::vector<DisplayLine> BuildFileLines(const FMENTRY& directory, int displayColumns, host::LetterCase nameCase,
                                        int sortKey, bool reverse, uint64_t& totalBytes)
{
    std::vector<DisplayLine> lines;
    totalBytes = 0;
    const std::vector<FMENTRY*> files = directory.Files();
    lines.reserve(files.size());
    for (FMENTRY* file : files) {
        // The name must not bring in a separator of its own, or the later columns would be counted
        // wrongly by the sort.
        std::string line = "|" + ColumnSafe(file->name);
        if (Shown(displayColumns, kFmColumnSize)) line += "|" + std::to_string(file->size);
        if (Shown(displayColumns, kFmColumnDate)) line += "|" + file->dateText;
        if (Shown(displayColumns, kFmColumnAttributes)) line += "|" + AttributeText(file->attributes);
        // The entry pointer travels with its line through the sort; the loop below uses it to get
        // back to the entry's date text.
        lines.push_back({DisplayCase(line, nameCase), file});
        totalBytes += file->size;
    }
    // Has to come before the split below: a date needs its time in the same column to compare
    // fully, and the extra separator would move the attributes one column on.
    SortDisplayLines(lines, FileSortParams(sortKey, displayColumns, reverse));
    if (Shown(displayColumns, kFmColumnDate)) {
        // The date text becomes a date column and a time column.
        for (DisplayLine& line : lines) {
            const FMENTRY* file = static_cast<const FMENTRY*>(line.item);
            // Searched from the end because a file name may contain the same text, while only the
            // attributes follow the date. The date text is put in display case first, as the whole
            // line was.
            const size_t dateStart = line.text.rfind(DisplayCase(file->dateText, nameCase));
            const size_t blank = dateStart == std::string::npos ? std::string::npos : line.text.find(' ', dateStart);
            if (blank != std::string::npos) line.text[blank] = '|';
        }
    }
    return lines;
}

std::string TotalText(int files, uint64_t bytes)
{
    return GroupedBytes("Total", files, bytes);
}

std::string SelectedText(int files, uint64_t bytes)
{
    return GroupedBytes("Selected", files, bytes);
}

FileHeader BuildFileHeader(int displayColumns, const HeaderButtonWidths& widths)
{
    FileHeader header;
    header.text = "|Filename";
    // Name and extension have separate buttons but share one list column, so their widths are
    // added.
    header.minWidths.push_back(widths.name + widths.ext);
    header.aligns.push_back(0);
    if (Shown(displayColumns, kFmColumnSize)) {
        header.text += "|Size";
        header.minWidths.push_back(widths.size);
        header.aligns.push_back(1);
    }
    if (Shown(displayColumns, kFmColumnDate)) {
        // The date takes 60 percent, rounded down, and the time the rest, so no pixel is lost: 101
        // splits into 60 and 41.
        const int dateWidth = static_cast<int>(widths.date * 0.6);
        header.text += "|Date|Time";
        header.minWidths.push_back(dateWidth);
        header.aligns.push_back(0);
        header.minWidths.push_back(widths.date - dateWidth);
        header.aligns.push_back(0);
    }
    if (Shown(displayColumns, kFmColumnAttributes)) {
        header.text += "|Attrib";
        header.minWidths.push_back(widths.attrib);
        header.aligns.push_back(0);
    }
    header.columnCount = static_cast<int>(header.minWidths.size());
    return header;
}

HeaderPlacement PlaceFileHeaderButtons(int displayColumns, const std::vector<int>& columnX, int lastWidth, int gap)
{
    HeaderPlacement place;
    // From here on the last width includes its gap, like the distance between two column starts.
    lastWidth += gap;
    const int count = static_cast<int>(columnX.size());
    const int c = count > 1 ? columnX[1] : lastWidth;
    const int d = c - gap / 2;
    // The first column is shared 70 to 30 by name and extension. With the second column at 110 and
    // a gap of 10, d is 105: the name gets 72 and the extension starts at 72 with 33.
    const int nameWidth = static_cast<int>(d * 0.7) - 1;
    place.name = {true, 0, nameWidth};
    place.ext = {true, nameWidth, d - nameWidth};
    // The width of columns i .. i+span-1: up to the next column, or to the end of the last.
    const auto spanWidth = [&](int i, int span) {
        // With columns at 5, 110 and 170, a last width of 50 and a gap of 10, a span of two from
        // column 1 reaches the end: 170 + 60 - 110 = 120.
        if (i + span < count) return columnX[i + span] - columnX[i];
        return columnX[count - 1] + lastWidth - columnX[i];
    };
    // Walks the columns in header order. The check against count leaves a button hidden when the
    // list has fewer columns than the bits ask for.
    int i = 1;
    if (Shown(displayColumns, kFmColumnSize) && i < count) {
        place.size = {true, columnX[i] - gap / 2, spanWidth(i, 1)};
        i += 1;
    }
    if (Shown(displayColumns, kFmColumnDate) && i < count) {
        place.date = {true, columnX[i] - gap / 2, spanWidth(i, 2)};
        // One date button covers both the date and the time column, so the attributes lie two
        // further on.
        i += 2;
    }
    if (Shown(displayColumns, kFmColumnAttributes) && i < count)
        place.attrib = {true, columnX[i] - gap / 2, spanWidth(i, 1)};
    return place;
}

}  // namespace kelmar
