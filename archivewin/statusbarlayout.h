#pragma once
// The widths of the archive window's nine status bar panes for a client width.

#include <array>

namespace kelmar {

constexpr int kStatusPanes = 9;
// The raised separator between the selection group and the directory group.
constexpr int kStatusSeparatorPane = 4;
constexpr int kStatusSeparatorId = 4;
constexpr int kStatusSeparatorWidth = 20;

enum class PaneStyle { Normal, PopOut, Stretch };

struct StatusPane {
    int id = 0;
    PaneStyle style = PaneStyle::Normal;
    int width = 0;
};

// The widths of the widest texts of the size panes ("1000.0K") and the ratio panes ("100%") in
// the status bar's font.
struct StatusTextWidths {
    int size = 0;
    int ratio = 0;
};

// gap: space between two panes; margin: left edge of pane 0. A pane's width is that of its text
// (as far as the half of the bar allows); the gaps come on top.
std::array<StatusPane, kStatusPanes> LayoutStatusPanes(int clientWidth, int gap, int margin, StatusTextWidths text);

}  // namespace kelmar
