/*
 * Converts dialog template coordinates to pixels with integer arithmetic that cuts fractions off,
 * after measuring the font that supplies the base units.
 */
#include "bridge/widgets/dialogunits.h"

#include <QFontMetrics>

namespace kelmar {

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    // With 364 pixels for all the letters, 364 / 26 is 14 and (14 + 1) / 2 gives 7.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of 52 letters, rounded.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    return QRect(x * units.averageWidth / 4, y * units.height / 8, width * units.averageWidth / 4,
                 height * units.height / 8);
}

QSize DialogUnitsToPixels(const DialogBaseUnits& units, int width, int height)
{
    return QSize(width * units.averageWidth / 4, height * units.height / 8);
}

}  // namespace kelmar
