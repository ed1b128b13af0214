/*
 * Computes the gauge's rectangles from the outside in, each ring being the previous one shrunk by
 * a width from the state. What remains is the inner rectangle, which is then divided along the
 * orientation's axis into the part done and the rest.
 */
#include "bridge/widgets/gaugegeometry.h"

#include <algorithm>
#include <cstdio>

namespace kelmar {

namespace {

// The bar's length out of size. The product is taken in 32 bits: in 16 bits a gauge wider than
// 655 pixels at 100 would wrap around.
int DoneLength(int size, uint32_t position, uint32_t range)
{
    // range must not be 0 here; LayoutGauge sees to that. The division rounds down: 175 pixels at
    // 33 of 100 give 57.
    if (size <= 0) return 0;
    return static_cast<int>(static_cast<uint32_t>(size) * position / range);
}

// The two parts always add up to the inner rectangle without gap or overlap. With in.x 8, a width
// of 100 and a length of 30, rightToLeft puts the done part at x 78 and the rest at 8 with width
// 70.
void SplitInner(GaugeLayout& layout, GaugeOrientation orientation, int length)
{
    const GaugeRect& in = layout.inner;
    switch (orientation) {
        case GaugeOrientation::leftToRight:
            layout.done = {in.x, in.y, length, in.height};
            layout.notDone = {in.x + length, in.y, in.width - length, in.height};
            break;
        case GaugeOrientation::rightToLeft:
            layout.done = {in.x + in.width - length, in.y, length, in.height};
            layout.notDone = {in.x, in.y, in.width - length, in.height};
            break;
        case GaugeOrientation::bottomToTop:
            layout.done = {in.x, in.y + in.height - length, in.width, length};
            layout.notDone = {in.x, in.y, in.width, in.height - length};
            break;
        case GaugeOrientation::topToBottom:
            layout.done = {in.x, in.y, in.width, length};
            layout.notDone = {in.x, in.y + length, in.width, in.height - length};
            break;
    }
}

}  // namespace

GaugeLayout LayoutGauge(int clientWidth, int clientHeight, const GaugeState& state)
{
    GaugeLayout layout;
    layout.outerFrame = {0, 0, clientWidth, clientHeight};
    GaugeRect rect = layout.outerFrame.Shrunk(1);
    if (state.threeD) {
        layout.raisedBezel = rect;
        rect = rect.Shrunk(state.bezelWidth);
        layout.face = rect;
        rect = rect.Shrunk(state.faceWidth);
        layout.sunkenBezel = rect;
        rect = rect.Shrunk(state.bezelWidth);
        layout.innerFrame = rect;
        rect = rect.Shrunk(1);
        // The sum of all the shrinking above: with bezel and face widths of 2 it is 1 + 4 + 2 + 1
        // = 8, which is also inner.x. A ring added above must be added here too.
        layout.textInset = 1 + 2 * state.bezelWidth + state.faceWidth + 1;
    }
    rect.width = std::max(rect.width, 0);
    rect.height = std::max(rect.height, 0);
    layout.inner = rect;

    // A range of 0 counts as 1, which avoids dividing by zero; any position above 0 then shows 100
    // percent.
    const uint32_t range = state.range == 0 ? 1 : state.range;
    const uint32_t position = std::min<uint32_t>(state.position, range);
    const bool vertical =
        state.orientation == GaugeOrientation::bottomToTop || state.orientation == GaugeOrientation::topToBottom;
    SplitInner(layout, state.orientation, DoneLength(vertical ? rect.height : rect.width, position, range));
    // Rounded down, so 2 of 3 shows 66 and 100 appears only when the position reaches the range.
    layout.percent = static_cast<int>(position * 100 / range);
    return layout;
}

std::string GaugeText(int percent)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    return text;
}

}  // namespace kelmar
