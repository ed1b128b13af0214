/*
 * Works out the contents and geometry of the archive's file list from a set of display flags.
 * Columns, row text, sort column and button places each depend on one fixed order: name, size,
 * compressed size, ratio, date. A change to that order must be made in all of them. A row is a
 * string whose fields are set apart by '|', and date and time share a field until sorting is done,
 * then become two columns.
 */
#include "archivewin/filerows.h"

#include "filemgr/displaycase.h"
#include "strings/commandids.h"

namespace kelmar {

// Listed in the order of the HeaderButton values, as are the captions below, so both can be
// indexed by them.
const std::array<int, kHeaderButtons> kHeaderButtonIds = {
    ID_SORT_NAME, ID_SORT_EXTENSION, ID_SORT_SIZE, ID_SORT_COMPRESSED_SIZE, ID_SORT_RATIO, ID_SORT_DATE};
const std::array<const char*, kHeaderButtons> kHeaderButtonTexts = {"Filename", "Ext", "Size",
                                                                    "Comp",     "%",   "Date and Time"};

FileColumns BuildFileColumns(int displayFlags, const std::array<int, kHeaderButtons>& buttonWidths)
{
    FileColumns result;
    result.displayFlags = displayFlags;
    result.headerText = "|Filename";
    // The extension has a button but no column of its own, so the name column takes the width of
    // both.
    result.columns.push_back({buttonWidths[kButtonFilename] + buttonWidths[kButtonExt], 0});
    if (displayFlags & kColumnSize) {
        result.headerText += "|Size";
        result.columns.push_back({buttonWidths[kButtonSize], 1});
    }
    if (displayFlags & kColumnCompressed) {
        result.headerText += "|Comp";
        result.columns.push_back({buttonWidths[kButtonComp], 1});
    }
    if (displayFlags & kColumnRatio) {
        result.headerText += "|Ratio";
        result.columns.push_back({buttonWidths[kButtonRatio], 1});
    }
    if (displayFlags & kColumnDate) {
        result.headerText += "|Date|Time";
        // The date button spans two columns. Cutting off the fraction and giving the time the
        // remainder keeps the sum exact: 101 splits into 60 and 41.
        const int dateWidth = static_cast<int>(0.6 * buttonWidths[kButtonDate]);
        result.columns.push_back({dateWidth, 0});
        result.columns.push_back({buttonWidths[kButtonDate] - dateWidth, 0});
    }
    result.columnCount = static_cast<int>(result.columns.size());
    return result;
}

int CompressionRatio(uint64_t compressed, uint64_t uncompressed)
{
    // Also covers an uncompressed size of 0, which would otherwise divide by zero. 250 bytes out
    // of 1000 give 75.
    if (compressed >= uncompressed) return 0;
    return static_cast<int>(100.0 * (1.0 - static_cast<double>(compressed) / static_cast<double>(uncompressed)));
}

std::string FileRowText(const ZIPNODE& file, int displayFlags)
{
    // '|' separates the fields, so one inside the name would shift every column after it.
    std::string text = "|" + ColumnSafe(file.spelling);
    if (displayFlags & kColumnSize) text += "|" + std::to_string(file.size);
    if (displayFlags & kColumnCompressed) text += "|" + std::to_string(file.compressedSize);
    if (displayFlags & kColumnRatio)
        text += "|" + std::to_string(CompressionRatio(file.compressedSize, file.size)) + "%";
    if (displayFlags & kColumnDate) text += "|" + file.dateTime;
    return text;
}

// Fields count from 1 for the name, so the first optional column is 2 and each shown column before
// the wanted one adds 1. With size and ratio shown but not compressed size, ratio is field 3 and
// date field 4. A key whose column is hidden leaves the default column and kind.
DisplaySortParams FileSortParams(int sortKey, bool reverse, int displayFlags)
{
    const bool size = displayFlags & kColumnSize;
    const bool compressed = displayFlags & kColumnCompressed;
    const bool ratio = displayFlags & kColumnRatio;
    const bool date = displayFlags & kColumnDate;
    DisplaySortParams params;
    params.reverse = reverse;
    switch (sortKey) {
        case kSortExtension:
            params.extension = '.';
            break;
        case kSortSize:
            if (size) {
                params.column = 2;
                params.kind = DisplaySortKind::Number;
            }
            break;
        case kSortCompressed:
            if (compressed) {
                params.column = size ? 3 : 2;
                params.kind = DisplaySortKind::Number;
            }
            break;
        case kSortDate:
            if (date) {
                params.column = 2 + int(size) + int(compressed) + int(ratio);
                params.kind = DisplaySortKind::Date;
            }
            break;
        case kSortRatio:
            if (ratio) {
                params.column = (size ? 3 : 2) + int(compressed);
                params.kind = DisplaySortKind::Number;
            }
            break;
        default:
            break;
    }
    return params;
}

void SplitDateAndTime(std::string& rowText)
{
    // Starting at the last '|' leaves blanks in the file name alone. Only the first blank of that
    // field is replaced.
    const size_t lastField = rowText.rfind('|');
    if (lastField == std::string::npos) return;
    const size_t blank = rowText.find(' ', lastField);
    if (blank != std::string::npos) rowText[blank] = '|';
}

std::vector<DisplayLine> BuildFileRows(const ZIPNODE& directory, int displayFlags, int sortKey, bool reverse,
                                       host::LetterCase nameCase)
{
    std::vector<DisplayLine> lines;
    directory.children.ForEach([&](ZIPNODE* child) {
        if (child->kind == NodeKind::File)
            lines.push_back({DisplayCase(FileRowText(*child, displayFlags), nameCase), child});
    });
    // Sorting must come before the split, because the date sort expects date and time together in
    // one field.
    SortDisplayLines(lines, FileSortParams(sortKey, reverse, displayFlags));
    if (displayFlags & kColumnDate)
        for (DisplayLine& line : lines) SplitDateAndTime(line.text);
    return lines;
}

// Places the buttons over the list's columns, shifted left by half a gap. With x = 0, 100, 160,
// gap 10, last width 50 and size and compressed size shown, Filename gets x 0 width 65, Ext x 65
// width 30, Size x 95 width 60 and Comp x 155 width 60. Hidden buttons keep the zeroed default.
std::array<ButtonPlace, kHeaderButtons> PlaceHeaderButtons(const HierHeaderLayout& layout, int displayFlags)
{
    std::array<ButtonPlace, kHeaderButtons> places{};
    const int gap = layout.gap;
    const int last = layout.lastWidth + gap;
    const int columns = static_cast<int>(layout.x.size());
    auto start = [&](int column) { return column < columns ? layout.x[column] : 0; };
    const int c = columns > 1 ? layout.x[1] : last;
    const int d = c - gap / 2;
    // Filename and Ext share the name column, about 70 to 30; Ext takes the remainder, so no pixel
    // is lost to rounding.
    const int nameWidth = static_cast<int>(0.7 * d) - 1;
    places[kButtonFilename] = {true, 0, nameWidth};
    places[kButtonExt] = {true, nameWidth, d - nameWidth};

    // Size, Comp and "%" each take the next list column when shown.
    int column = 1;
    const std::array<std::pair<HeaderButton, int>, 3> numeric = {
        {{kButtonSize, kColumnSize}, {kButtonComp, kColumnCompressed}, {kButtonRatio, kColumnRatio}}};
    for (const auto& [button, flag] : numeric) {
        if (!(displayFlags & flag)) continue;
        // The last column has no successor to measure against, so it uses the layout's last width
        // plus the gap.
        const int width = column + 1 < columns ? start(column + 1) - start(column) : last;
        places[button] = {true, start(column) - gap / 2, width};
        ++column;
    }
    if (displayFlags & kColumnDate) {
        // Date and time are two list columns under one button, so the width is the date column's
        // plus the last one's.
        places[kButtonDate] = {true, start(column) - gap / 2, start(column + 1) - start(column) + last};
    }
    return places;
}

}  // namespace kelmar
