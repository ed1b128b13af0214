#pragma once

#include "filemgr/fmdoc.h"

#include <QColor>
#include <QFont>

namespace kelmar {

// The Qt font of a LogFont (negative heights are character heights in pixels).
QFont FontFromLogFont(const LogFont& logFont, const QFont& base);
// The LogFont of a Qt font, keeping what Qt does not describe from base.
LogFont LogFontFromFont(const QFont& font, const LogFont& base);
// A Windows colour 0x00BBGGRR.
QColor ColourFromRgb(int32_t rgb);

// The font dialog on a LogFont: screen fonts, no effects. True on OK.
bool ChooseFontWithDialog(LogFont& font, QWidget* owner);

}  // namespace kelmar
