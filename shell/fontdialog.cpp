/*
 * Asks for a font and converts between FontDescription and QFont. RunFontDialog calls the
 * installed chooser, or a built-in Qt one when none is installed. The chooser works on a copy of
 * the result, which is written back only on OK.
 */
#include "shell/fontdialog.h"

#include "appcore/settings.h"

#include <QFontDialog>
#include <QGroupBox>
#include <QScreen>
#include <QWidget>

namespace kelmar {
namespace {

int ScreenDpi(QWidget* owner)
{
    // Without an owner to ask, 96 dots per inch is assumed.
    return owner != nullptr ? owner->logicalDpiY() : 96;
}

class QtFontChooser : public FontDialogChooser {
public:
    FontDialogResult Choose(QWidget* owner, const FontDescription* initial, FontDescription& chosen) override
    {
        QFontDialog dialog(owner);
        // The Effects group hidden below can be found only in Qt's own dialog; a native one has no
        // such child widgets.
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.setWindowTitle(QStringLiteral("Font"));
        if (initial != nullptr) {
            QFont font(QString::fromStdString(initial->faceName));
            // A height of -13 asks for 13 pixels; zero or a positive height leaves the default
            // size.
            if (initial->height < 0) font.setPixelSize(-initial->height);
            // Weights are reduced to two steps: 600 opens as normal, 700 as bold.
            font.setWeight(initial->weight >= 700 ? QFont::Bold : QFont::Normal);
            font.setItalic(initial->italic);
            dialog.setCurrentFont(font);
        }
        // No effects: the colour, underline and strike-out choices are not offered.
        for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
            if (group->title() == QStringLiteral("Effects")) group->hide();
        }
        if (dialog.exec() != QDialog::Accepted) return FontDialogResult::Cancel;
        const QFont font = dialog.selectedFont();
        chosen.faceName = font.family().toStdString();
        // pointSizeF is -1 for a font sized in pixels, so the size is converted: 16 pixels at 96
        // dpi are 16 * 72 / 96 = 12 points.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / ScreenDpi(owner);
        // Adding 0.5 rounds to the nearest tenth: 8.25 points give 83.
        chosen.pointSizeTenths = static_cast<int>(points * 10.0 + 0.5);
        // The height is worked out from whole points: 10.5 counts as 10 here, while
        // pointSizeTenths keeps 105.
        chosen.height = FontHeightForPoints(static_cast<int>(points), ScreenDpi(owner));
        chosen.weight = font.bold() ? 700 : 400;
        chosen.italic = font.italic();
        return FontDialogResult::Ok;
    }
};

// Returns a reference so that SetFontDialogChooser can assign through it. The pointer is not
// owned; an installed chooser must live until it is replaced.
FontDialogChooser*& InstalledChooser()
{
    static FontDialogChooser* chooser = nullptr;
    return chooser;
}

}  // namespace

FontDialogChooser* SetFontDialogChooser(FontDialogChooser* chooser)
{
    FontDialogChooser* previous = InstalledChooser();
    InstalledChooser() = chooser;
    return previous;
}

FontDialogResult RunFontDialog(QWidget* owner, const FontDescription* initial, FontDescription& result)
{
    static QtFontChooser qtChooser;
    FontDialogChooser* chooser = InstalledChooser() != nullptr ? InstalledChooser() : &qtChooser;
    FontDescription chosen = result;
    if (chooser->Choose(owner, initial, chosen) != FontDialogResult::Ok) return FontDialogResult::Cancel;
    result = chosen;
    return FontDialogResult::Ok;
}

}  // namespace kelmar
