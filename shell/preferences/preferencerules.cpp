/*
 * Holds the decisions behind the Preferences controls as functions on plain values. On loading, a
 * stored sort code and Display value become a button index and a set of enabled buttons;
 * ColumnToggled adjusts that state, and SortFromButton turns the index back into a code. The sort
 * functions work from two constant tables whose array positions are the button indexes. Only
 * CheckTemporaryDirectory reaches outside, to the file system and message boxes.
 */
#include "shell/preferences/preferencerules.h"

#include "host/filestat.h"
#include "host/prompter.h"
#include "appcore/tempdirs.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <algorithm>

namespace kelmar {
namespace {

constexpr OverwriteMode kOverwriteByIndex[] = {OverwriteMode::Always, OverwriteMode::Prompt, OverwriteMode::Never,
                                               OverwriteMode::IfNewer};

// Entry i of both arrays belongs to button i. The codes leave out 32 because that is
// kReverseSortBit. The File Manager table's last two entries lie beyond its button count and are
// not read.
const SortColumns kArchiveWindowSort{{1, 2, 4, 8, 16, 64}, {0, 0, 1, 2, 8, 16}, 6};
const SortColumns kFileManagerSort{{1, 2, 4, 8, 0, 0}, {0, 0, 1, 2, 0, 0}, 4};

}  // namespace

int OverwriteIndex(OverwriteMode mode)
{
    for (int i = 0; i < 4; ++i) {
        if (kOverwriteByIndex[i] == mode) return i;
    }
    // An unlisted mode falls back to the index of Prompt, matching OverwriteFromIndex.
    return 1;
}

OverwriteMode OverwriteFromIndex(int index)
{
    return index >= 0 && index < 4 ? kOverwriteByIndex[index] : OverwriteMode::Prompt;
}

int ScrollValue(int value, ScrollRequest request, int thumb, const ScrollRange& range)
{
    switch (request) {
        case ScrollRequest::LineUp:
            value += range.line;
            break;
        case ScrollRequest::LineDown:
            value -= range.line;
            break;
        case ScrollRequest::PageUp:
            value += range.page;
            break;
        case ScrollRequest::PageDown:
            value -= range.page;
            break;
        case ScrollRequest::ThumbTrack:
        case ScrollRequest::ThumbPosition:
            value = thumb;
            break;
        case ScrollRequest::Other:
            break;
    }
    // With kCompressionScroll, PageUp from 8 gives 10, which is cut to 9. The thumb value is
    // limited in the same way.
    return std::clamp(value, range.minimum, range.maximum);
}

const SortColumns& ArchiveWindowSort()
{
    return kArchiveWindowSort;
}

const SortColumns& FileManagerSort()
{
    return kFileManagerSort;
}

namespace {

// The first button, in order, whose code is in sort and whose column is shown; else fallback.
int FirstSortButton(const SortColumns& columns, std::initializer_list<int> order, int sort, int display, int fallback)
{
    for (int button : order) {
        const int bit = columns.columnBits[button];
        if ((sort & columns.codes[button]) != 0 && (bit == 0 || (display & bit) != 0)) return button;
    }
    return fallback;
}

}  // namespace

int ArchiveWindowSortButton(int sort, int display)
{
    // Button 0 is the fallback, so its code needs no test. Sort 4 with Display 2 gives 0, since
    // button 2 needs Display bit 1.
    return FirstSortButton(kArchiveWindowSort, {1, 2, 3, 4, 5}, sort, display, 0);
}

int FileManagerSortButton(int sort, int display)
{
    // Here button 0 must match by its code too. Sort 16 gives -1, which SortFromButton later takes
    // as a request to keep 16.
    return FirstSortButton(kFileManagerSort, {0, 1, 2, 3}, sort, display, -1);
}

int SortFromButton(const SortColumns& columns, int button, int oldSort, bool reverse)
{
    int sort = button >= 0 && button < columns.buttons ? columns.codes[button] : (oldSort & ~kReverseSortBit);
    // Adding works like setting the bit because neither source of sort contains it: button 2 with
    // reverse gives 4 + 32 = 36.
    if (reverse) sort += kReverseSortBit;
    return sort;
}

SortRadios SortRadiosFor(const SortColumns& columns, int display, int selected)
{
    SortRadios choice;
    choice.selected = selected;
    for (int i = 0; i < columns.buttons; ++i)
        choice.enabled[i] = columns.columnBits[i] == 0 || (display & columns.columnBits[i]) != 0;
    return choice;
}

void ColumnToggled(const SortColumns& columns, int columnBit, bool shown, SortRadios& choice)
{
    for (int i = 0; i < columns.buttons; ++i) {
        if (columns.columnBits[i] != columnBit) continue;
        if (shown) {
            choice.enabled[i] = true;
        } else {
            // Button 0 has column bit 0 in both tables, so it stays enabled and can take over the
            // selection. Showing the column again does not bring the old selection back.
            if (choice.selected == i) choice.selected = 0;
            choice.enabled[i] = false;
        }
    }
}

std::string FontLabel(const std::string& faceName, int pointSize)
{
    return faceName + " " + std::to_string(pointSize) + "pt";
}

int PointsFromTenths(int tenths)
{
    return tenths / 10;
}

int InitialPreferencesPage(int lastTabUsed)
{
    return lastTabUsed >= 0 && lastTabUsed <= 3 ? lastTabUsed : 1;
}

bool CheckTemporaryDirectory(const std::string& path, TempCheck form)
{
    // The message for an empty path appears in both forms; Quiet suppresses only the question
    // about creating a directory.
    if (path.empty()) {
        host::MessageBox(NumberedMessage(kMsgNeedTemporaryDirectory), "Kelmar", host::Buttons::Ok,
                         host::Icon::Exclamation);
        return false;
    }
    if (host::PathExists(path)) return true;
    if (form == TempCheck::Quiet) return false;
    const std::string question = "The temporary file path \"" + path + "\", does not exist.\n\nCreate this directory?";
    if (host::MessageBox(question, "Kelmar", host::Buttons::YesNo, host::Icon::Exclamation) != host::kIdYes)
        return false;
    return CreatePath(path);
}

}  // namespace kelmar
