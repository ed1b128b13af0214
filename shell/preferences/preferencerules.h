#pragma once

// The Preferences pages' conversions and cross-control rules, without widgets.

#include "appcore/settings.h"

#include <array>
#include <string>

namespace kelmar {

// Overwrite radio groups: index 0 always, 1 prompt, 2 never, 3 if newer.
int OverwriteIndex(OverwriteMode mode);
OverwriteMode OverwriteFromIndex(int index);

// Scroll bar requests, as the platform's scroll codes.
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Other };

struct ScrollRange {
    int line;
    int page;
    int minimum;
    int maximum;
};
constexpr ScrollRange kCompressionScroll{1, 2, 0, 9};
constexpr ScrollRange kToolTipDelayScroll{1, 5, 0, 20};

// The new value after a request (line up is +1, as the pages count up from the bottom); the thumb
// requests take thumb. The result is limited to the range.
int ScrollValue(int value, ScrollRequest request, int thumb, const ScrollRange& range);

// The sort radio group of a list page with its column check boxes.
struct SortColumns {
    // Button i's code and the Display bit of its column (0: always available).
    std::array<int, 6> codes{};
    std::array<int, 6> columnBits{};
    int buttons = 0;
};
const SortColumns& ArchiveWindowSort();  // Name, Extension, Date, File Size, Compressed Size, Ratio
const SortColumns& FileManagerSort();    // Name, Extension, Date, File Size

constexpr int kReverseSortBit = 32;

// The button selected when a page is loaded; -1 for none (a code the page does not offer).
int ArchiveWindowSortButton(int sort, int display);
int FileManagerSortButton(int sort, int display);

// Sort stored from the selected button (-1 keeps the old code's sort part) plus the reverse bit.
int SortFromButton(const SortColumns& columns, int button, int oldSort, bool reverse);

// A sort page's radio state.
struct SortRadios {
    int selected = 0;               // -1: none
    std::array<bool, 6> enabled{};  // per button
};

// The buttons enabled for a Display value (columns shown), with selected as given.
SortRadios SortRadiosFor(const SortColumns& columns, int display, int selected);

// A column check box was clicked: with the column now shown its button is enabled; hidden, its
// button is disabled and, when it was selected, Name is selected instead.
void ColumnToggled(const SortColumns& columns, int columnBit, bool shown, SortRadios& choice);

// "MS Sans Serif 8pt".
std::string FontLabel(const std::string& faceName, int pointSize);
// The point size from the font dialog's tenths of a point, truncating.
int PointsFromTenths(int tenths);

// The page shown first for LastTabUsed: 0 to 3, anything else the Archive Window page (1).
int InitialPreferencesPage(int lastTabUsed);

// The temporary directory check: empty fails with a message; an existing path passes; a missing
// one fails quietly, or (asking) is offered for creation with CreatePath.
enum class TempCheck { Quiet, Asking };
bool CheckTemporaryDirectory(const std::string& path, TempCheck form);

}  // namespace kelmar
