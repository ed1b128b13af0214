#include "archivewin/statusbarlayout.h"

#include <algorithm>

namespace kelmar {

namespace {

// Lays out three panes from the outside in (ratio, compressed, uncompressed) and returns the
// width they used.
int LayoutGroup(std::array<StatusPane, kStatusPanes>& panes, int first, int half, int gap, int averageChar) {
    const std::array<std::pair<int, int>, 3> group = {{{first + 2, 4}, {first + 1, 6}, {first, 6}}};
    int used = 0;
    for (const auto& [index, chars] : group) {
        int w = std::max(half - used - 5, 1);
        w = std::min(w, chars * averageChar);
        w -= gap;
        panes[index] = {0, PaneStyle::Normal, std::max(w, 1)};
        used += w;
    }
    return used;
}

}  // namespace

std::array<StatusPane, kStatusPanes> LayoutStatusPanes(int clientWidth, int gap, int margin, int averageChar) {
    std::array<StatusPane, kStatusPanes> panes{};
    const int half = (clientWidth - gap - margin - kStatusSeparatorWidth) / 2;
    const int usedRight = LayoutGroup(panes, 6, half, gap, averageChar);
    panes[5] = {0, PaneStyle::Normal, std::max(half - usedRight - gap, 1)};
    panes[kStatusSeparatorPane] = {kStatusSeparatorId, PaneStyle::PopOut, kStatusSeparatorWidth};
    LayoutGroup(panes, 1, half, gap, averageChar);
    panes[0] = {0, PaneStyle::Stretch, 1};
    return panes;
}

}  // namespace kelmar
