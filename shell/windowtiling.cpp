/*
 * Computes rectangles for tiled and cascaded windows and applies them to MDI subwindows. The
 * rectangle functions touch no window; a caller takes the number from ArrangeableCount and passes
 * the result to ApplyTiling with the same list, so that both skip the same windows.
 */
#include "shell/windowtiling.h"

#include <QMdiSubWindow>

#include <algorithm>

namespace kelmar {
namespace {

bool Arrangeable(const QMdiSubWindow* window)
{
    return !window->isMinimized() && !window->isHidden();
}

}  // namespace

std::vector<QRect> TileRects(QRect area, int count, TileDirection direction)
{
    std::vector<QRect> rects;
    if (count <= 0) return rects;
    const int total = direction == TileDirection::Rows ? area.height() : area.width();
    const int step = total / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * step;
        // The last one absorbs the rounding: a height of 100 for three rows gives 33, 33 and 34.
        const int extent = i == count - 1 ? total - start : step;
        if (direction == TileDirection::Rows)
            rects.emplace_back(area.left(), area.top() + start, area.width(), extent);
        else
            rects.emplace_back(area.left() + start, area.top(), extent, area.height());
    }
    return rects;
}

std::vector<QRect> CascadeRects(QRect area, int count, int step, QSize minimum)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty()) return rects;
    // Keeps the divisions below from dividing by zero.
    step = std::max(1, step);
    const QSize smallest = minimum.boundedTo(area.size());
    const int stepsAcross = (area.width() - smallest.width()) / step;
    const int stepsDown = (area.height() - smallest.height()) / step;
    // run is how many windows fit before the stagger restarts. An 800x600 area, step 30, minimum
    // 400x450 and ten windows allow 13 steps across and 5 down, so run is 6, each window is
    // 650x450 and the seventh is back at the top left.
    const int run = std::clamp(std::min(stepsAcross, stepsDown) + 1, 1, count);
    const QSize size(area.width() - (run - 1) * step, area.height() - (run - 1) * step);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % run) * step;
        rects.emplace_back(QPoint(area.left() + offset, area.top() + offset), size);
    }
    return rects;
}

int ArrangeableCount(const QList<QMdiSubWindow*>& windows)
{
    int count = 0;
    for (const QMdiSubWindow* window : windows) count += Arrangeable(window) ? 1 : 0;
    return count;
}

void ApplyTiling(const QList<QMdiSubWindow*>& windows, const std::vector<QRect>& rects)
{
    std::size_t next = 0;
    for (QMdiSubWindow* window : windows) {
        // A skipped window uses up no rectangle; windows beyond the last rectangle stay as they
        // are.
        if (!Arrangeable(window) || next >= rects.size()) continue;
        if (window->isMaximized()) window->showNormal();
        window->setGeometry(rects[next++]);
    }
}

void ArrangeMinimized(const QList<QMdiSubWindow*>& windows, QRect area)
{
    int x = area.left();
    int y = area.bottom();
    for (QMdiSubWindow* window : windows) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        // The second test keeps a window wider than the area from wrapping when it is already
        // first in its row.
        if (x + size.width() > area.right() && x > area.left()) {
            x = area.left();
            y -= size.height();
        }
        // QRect::bottom() is the last row inside the area, hence the + 1: with bottom 199 and
        // height 30 the window's top is 170.
        window->move(x, y - size.height() + 1);
        x += size.width();
    }
}

}  // namespace kelmar
