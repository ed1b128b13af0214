#pragma once

class QMdiArea;
class QMdiSubWindow;

namespace kelmar {

// The area places a new child beside the others even where it then reaches past the area's
// edge. A window that does not fit is moved back inside, and shrunk only where it is larger.
// Maximized and minimized windows, and an area not laid out yet, are left alone.
void KeepInsideArea(QMdiSubWindow& window, const QMdiArea& area);

}  // namespace kelmar
