/*
 * Splits the bar into two equal halves around the raised separator. Each half is filled from its
 * right end, and its leftmost pane (5 on the right, the stretching 0 on the left) takes what
 * remains. Widths never fall below 1, however narrow the window.
 */
#include "archivewin/statusbarlayout.h"

#include <algorithm>

namespace kelmar {

namespace {

// Lays out three panes from the outside in (ratio, compressed, uncompressed) and returns the
// width they used, gaps included.
int LayoutGroup(std::array<StatusPane, kStatusPanes>& panes, int first, int half, int gap, StatusTextWidths text)
{
    const std::array<std::pair<int, int>, 3> group = {
        {{first + 2, text.ratio}, {first + 1, text.size}, {first, text.size}}};
    int used = 0;
    for (const auto& [index, textWidth] : group) {
        // With half 100, gap 2, ratio text 30 and size text 40, the panes get 30, 40 and 24: the
        // last is cut because 74 is already used.
        const int w = std::max(std::min(half - used - gap, textWidth), 1);
        panes[index] = {0, PaneStyle::Normal, w};
        used += w + gap;
    }
    return used;
}

}  // namespace

std::array<StatusPane, kStatusPanes> LayoutStatusPanes(int clientWidth, int gap, int margin, StatusTextWidths text)
{
    std::array<StatusPane, kStatusPanes> panes{};
    const int half = (clientWidth - gap - margin - kStatusSeparatorWidth) / 2;
    const int usedRight = LayoutGroup(panes, 6, half, gap, text);
    panes[5] = {0, PaneStyle::Normal, std::max(half - usedRight - gap, 1)};
    panes[kStatusSeparatorPane] = {kStatusSeparatorId, PaneStyle::PopOut, kStatusSeparatorWidth};
    LayoutGroup(panes, 1, half, gap, text);
    panes[0] = {0, PaneStyle::Stretch, 1};
    return panes;
}

}  // namespace kelmar
