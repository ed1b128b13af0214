#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

// Kinds of column value the display-line comparator understands.
enum class DisplaySortKind { Text = 0, Number = 1, Date = 2 };

// Parameters of one sort of display lines. A line is a text of columns, each
// introduced by the separator: "|readme.txt|1234|05/17/1994 13:05".
struct DisplaySortParams {
    char separator = '|';
    int column = 1;         // counted from 1
    char extension = '\0';  // '\0' for none; '.' sorts by the text after the first dot
    DisplaySortKind kind = DisplaySortKind::Text;
    bool reverse = false;
};

// One line to sort together with the owner's object for it.
struct DisplayLine {
    std::string text;
    void* item = nullptr;
};

// A name as one column of a display line: a '|' in it would start a new column, so it is shown
// as a broken bar instead.
std::string ColumnSafe(std::string_view name);

// Compares two display lines: negative, 0 or positive. The column value decides
// first; ties are decided by the whole lines, case-insensitively, then byte for byte.
int CompareDisplayLines(const DisplaySortParams& params, std::string_view a, std::string_view b);

// Sorts lines in place with CompareDisplayLines; the texts are not changed.
void SortDisplayLines(std::vector<DisplayLine>& lines, const DisplaySortParams& params);

}  // namespace kelmar
