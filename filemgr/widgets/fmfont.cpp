/*
 * Translates between LogFont and QFont in both directions and runs the font dialog on top of the
 * two translations. The dialog's result is laid over the LogFont passed in, so fields without a Qt
 * counterpart survive. Cancelling leaves that LogFont untouched.
 */
#include "filemgr/widgets/fmfont.h"

#include "appcore/settings.h"

#include <QFontDialog>

#include <algorithm>
#include <cstdlib>

namespace kelmar {

QFont FontFromLogFont(const LogFont& logFont, const QFont& base)
{
    QFont font = base;
    if (!logFont.faceName.empty()) font.setFamily(QString::fromStdString(logFont.faceName));
    if (logFont.height != 0) font.setPixelSize(std::abs(logFont.height));
    // A weight of 0 or less keeps the weight of base.
    if (logFont.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.weight, 100, 900)));
    font.setItalic(logFont.italic);
    font.setUnderline(logFont.underline);
    font.setStrikeOut(logFont.strikeOut);
    return font;
}

LogFont LogFontFromFont(const QFont& font, const LogFont& base)
{
    LogFont logFont = base;
    logFont.faceName = font.family().toStdString();
    // A QFont is sized either in pixels or in points and reports -1 for the other; pixel size 13
    // becomes height -13.
    if (font.pixelSize() > 0)
        logFont.height = -font.pixelSize();
    else if (font.pointSize() > 0)
        logFont.height = FontHeightForPoints(font.pointSize(), ScreenLogPixelsY());
    logFont.weight = font.weight();
    logFont.italic = font.italic();
    logFont.underline = font.underline();
    logFont.strikeOut = font.strikeOut();
    return logFont;
}

QColor ColourFromRgb(int32_t rgb)
{
    // Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

bool ChooseFontWithDialog(LogFont& font, QWidget* owner)
{
    bool ok = false;
    const QFont initial = FontFromLogFont(font, owner ? owner->font() : QFont());
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner, QString(), QFontDialog::DontUseNativeDialog);
    if (!ok) return false;
    font = LogFontFromFont(chosen, font);
    return true;
}

}  // namespace kelmar
