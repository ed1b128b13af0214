/*
 * Pulls an MDI child window back into its area by bounding its size first and its position second.
 */
#include "controls/widgets/keepinside.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace kelmar {

void KeepInsideArea(QMdiSubWindow& window, const QMdiArea& area)
{
    const QSize client = area.viewport()->size();
    if (window.isMaximized() || window.isMinimized() || client.isEmpty()) return;
    QRect rect = window.geometry();
    rect.setSize(rect.size().boundedTo(client));
    // With the width already bounded, the upper limit cannot fall below 0, as std::clamp requires:
    // a 900 wide window in an 800 wide area becomes 800 wide at left 0.
    rect.moveLeft(std::clamp(rect.left(), 0, client.width() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), 0, client.height() - rect.height()));
    if (rect != window.geometry()) window.setGeometry(rect);
}

}  // namespace kelmar
