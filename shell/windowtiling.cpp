#include "shell/windowtiling.h"

#include <QMdiSubWindow>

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
    if (count <= 0)
        return rects;
    const int total = direction == TileDirection::Rows ? area.height() : area.width();
    const int step = total / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * step;
        const int extent = i == count - 1 ? total - start : step;
        if (direction == TileDirection::Rows)
            rects.emplace_back(area.left(), area.top() + start, area.width(), extent);
        else
            rects.emplace_back(area.left() + start, area.top(), extent, area.height());
    }
    return rects;
}

int ArrangeableCount(const QList<QMdiSubWindow*>& windows)
{
    int count = 0;
    for (const QMdiSubWindow* window : windows)
        count += Arrangeable(window) ? 1 : 0;
    return count;
}

void ApplyTiling(const QList<QMdiSubWindow*>& windows, const std::vector<QRect>& rects)
{
    std::size_t next = 0;
    for (QMdiSubWindow* window : windows) {
        if (!Arrangeable(window) || next >= rects.size())
            continue;
        if (window->isMaximized())
            window->showNormal();
        window->setGeometry(rects[next++]);
    }
}

void ArrangeMinimized(const QList<QMdiSubWindow*>& windows, QRect area)
{
    int x = area.left();
    int y = area.bottom();
    for (QMdiSubWindow* window : windows) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (x + size.width() > area.right() && x > area.left()) {
            x = area.left();
            y -= size.height();
        }
        window->move(x, y - size.height() + 1);
        x += size.width();
    }
}

}  // namespace kelmar
