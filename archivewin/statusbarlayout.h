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

// gap: space between two panes; margin: left edge of pane 0; averageChar: the status bar's
// average character width.
std::array<StatusPane, kStatusPanes> LayoutStatusPanes(int clientWidth, int gap, int margin, int averageChar);

}  // namespace kelmar
