#pragma once

// Cascade (windows staggered by a title bar, each keeping a usable size), Tile Horizontally (one
// window per row, full width), Tile Vertically (one per column, full height) and Arrange Icons
// (minimized windows in a row along the bottom).

#include <QList>
#include <QRect>

#include <vector>

class QMdiSubWindow;

namespace kelmar {

enum class TileDirection { Rows, Columns };

// count rectangles that fill area in rows or columns; the last one takes the remainder.
std::vector<QRect> TileRects(QRect area, int count, TileDirection direction);

// count rectangles staggered down and right by step, each as large as the area allows once the
// whole run of offsets fits; when more windows than that come, the stagger starts again at the
// top left. A window is never smaller than minimum (bounded by the area).
std::vector<QRect> CascadeRects(QRect area, int count, int step, QSize minimum);

// The windows that take part in tiling: not minimized, not hidden.
int ArrangeableCount(const QList<QMdiSubWindow*>& windows);

// Gives the arrangeable windows the rectangles in order (maximized ones are restored first).
void ApplyTiling(const QList<QMdiSubWindow*>& windows, const std::vector<QRect>& rects);

// Places the minimized windows left to right along the bottom of area, wrapping upwards.
void ArrangeMinimized(const QList<QMdiSubWindow*>& windows, QRect area);

}  // namespace kelmar
