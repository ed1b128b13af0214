// Where the gauge puts its bar and its percentage.

#include "bridge/widgets/gaugegeometry.h"

#include <gtest/gtest.h>

namespace kelmar {
namespace {

// The frame takes one pixel on each side, so 102 by 22 leaves an interior of 100 by 20. The range
// is left at its default, against which position 25 reads as 25 percent. The done and not done
// parts meet without gap or overlap: 1 + 25 = 26, and 25 + 75 = 100.
TEST(GaugeGeometryTest, FlatGaugeInsideItsFrame)
{
    GaugeState state;
    state.position = 25;
    const GaugeLayout layout = LayoutGauge(102, 22, state);
    EXPECT_EQ(layout.inner, (GaugeRect{1, 1, 100, 20}));
    EXPECT_EQ(layout.textInset, 1);
    EXPECT_EQ(layout.done, (GaugeRect{1, 1, 25, 20}));
    EXPECT_EQ(layout.notDone, (GaugeRect{26, 1, 75, 20}));
    EXPECT_EQ(layout.percent, 25);
}

TEST(GaugeGeometryTest, ThreeDRingsShrinkTheInterior)
{
    GaugeState state;
    state.threeD = true;
    state.bezelWidth = 3;
    state.faceWidth = 4;
    // Each ring starts where the one outside it ends: 1, then 1 + 3 = 4, 4 + 4 = 8, 8 + 3 = 11, 11
    // + 1 = 12. Widths shrink by twice the ring: 198, 192, 184, 178, 176.
    const GaugeLayout layout = LayoutGauge(200, 60, state);
    EXPECT_EQ(layout.raisedBezel, (GaugeRect{1, 1, 198, 58}));
    EXPECT_EQ(layout.face, (GaugeRect{4, 4, 192, 52}));
    EXPECT_EQ(layout.sunkenBezel, (GaugeRect{8, 8, 184, 44}));
    EXPECT_EQ(layout.innerFrame, (GaugeRect{11, 11, 178, 38}));
    EXPECT_EQ(layout.inner, (GaugeRect{12, 12, 176, 36}));
    EXPECT_EQ(layout.textInset, 1 + 2 * 3 + 4 + 1);
}

TEST(GaugeGeometryTest, OrientationsRangesAndPositions)
{
    struct Case {
        uint16_t range, position;
        GaugeOrientation orientation;
        GaugeRect done;
        int percent;
    };
    // Inner rectangle {1, 1, 100, 40}.
    const Case cases[] = {
        {100, 30, GaugeOrientation::leftToRight, {1, 1, 30, 40}, 30},
        {100, 30, GaugeOrientation::rightToLeft, {71, 1, 30, 40}, 30},
        {100, 50, GaugeOrientation::bottomToTop, {1, 21, 100, 20}, 50},
        {100, 50, GaugeOrientation::topToBottom, {1, 1, 100, 20}, 50},
        {0, 0, GaugeOrientation::leftToRight, {1, 1, 0, 40}, 0},  // range 0 counts as 1
        {0, 5, GaugeOrientation::leftToRight, {1, 1, 100, 40}, 100},
        {100, 150, GaugeOrientation::leftToRight, {1, 1, 100, 40}, 100},
        {3, 1, GaugeOrientation::leftToRight, {1, 1, 33, 40}, 33},  // truncated
        {60000, 30000, GaugeOrientation::leftToRight, {1, 1, 50, 40}, 50},
    };
    // A bar that grows from the far edge is placed by subtraction: right to left starts at 1 + 100
    // - 30 = 71, bottom to top at 1 + 40 - 20 = 21. A position beyond the range fills the bar and
    // stays at 100 percent.
    for (const Case& c : cases) {
        GaugeState state;
        state.range = c.range;
        state.position = c.position;
        state.orientation = c.orientation;
        const GaugeLayout layout = LayoutGauge(102, 42, state);
        EXPECT_EQ(layout.done, c.done) << c.range << " " << c.position << " " << static_cast<int>(c.orientation);
        EXPECT_EQ(layout.percent, c.percent) << c.range << " " << c.position;
    }
}

TEST(GaugeGeometryTest, WideGaugesDoNotWrapAround)
{
    GaugeState state;
    state.position = 100;
    // The interior is 1000 pixels wide, and 1000 * 100 does not fit in 16 bits, so the product
    // needs a wider type.
    EXPECT_EQ(LayoutGauge(1002, 20, state).done.width, 1000);
}

TEST(GaugeGeometryTest, PercentText)
{
    // The number is padded to three places, which keeps the text four characters long.
    EXPECT_EQ(GaugeText(0), "  0%");
    EXPECT_EQ(GaugeText(42), " 42%");
    EXPECT_EQ(GaugeText(100), "100%");
}

}  // namespace
}  // namespace kelmar
