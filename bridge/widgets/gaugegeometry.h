#pragma once
// Where the gauge paints what: the rings of its frame, the inner rectangle, the part done and the
// percentage. Plain arithmetic, shared by the widget and its tests.

#include <cstdint>
#include <string>

namespace kelmar {

enum class GaugeOrientation : uint16_t { leftToRight = 0, rightToLeft = 1, bottomToTop = 2, topToBottom = 3 };

struct GaugeRect {
    int x = 0, y = 0, width = 0, height = 0;

    GaugeRect Shrunk(int by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
    bool operator==(const GaugeRect&) const = default;
};

struct GaugeState {
    uint16_t range = 100;
    uint16_t position = 0;
    GaugeOrientation orientation = GaugeOrientation::leftToRight;
    uint16_t bezelWidth = 2;
    uint16_t faceWidth = 2;
    bool threeD = false;  // the 3D style bit of the control, on a display of more than 7 colours
};

struct GaugeLayout {
    GaugeRect outerFrame;   // framed in black
    GaugeRect raisedBezel;  // 3D only: outer edge of the raised bezel
    GaugeRect face;         // 3D only: outer edge of the face band
    GaugeRect sunkenBezel;  // 3D only: outer edge of the sunken bezel
    GaugeRect innerFrame;   // 3D only: framed in black
    GaugeRect inner;        // the bar's area
    GaugeRect done;         // part of inner the bar has passed
    GaugeRect notDone;      // the rest of inner
    int textInset = 1;
    int percent = 0;
};

GaugeLayout LayoutGauge(int clientWidth, int clientHeight, const GaugeState& state);

// The percentage as the gauge shows it: "%3d%%".
std::string GaugeText(int percent);

}  // namespace kelmar
