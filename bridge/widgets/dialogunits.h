#pragma once
// Dialog template geometry: dialog units converted with the dialog font, x units a quarter of the
// average character width, y units an eighth of the character height.

#include <QFont>
#include <QRect>
#include <QSize>

namespace kelmar {

struct DialogBaseUnits {
    int averageWidth = 0;  // of the 52 letters, as the platform measured it
    int height = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
QSize DialogUnitsToPixels(const DialogBaseUnits& units, int width, int height);

}  // namespace kelmar
