/*
 * Draws the drive button pictures in code at fixed pixel positions. A picture gets its bevel
 * first, then the icon, then the focus frame or the greying. The letter is a separate step on the
 * finished picture, so it stays black on a disabled button.
 */
#include "filemgr/widgets/drivepictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace kelmar {
namespace {

// The standard 16-colour palette entries the pictures use.
const QColor kBlack(0, 0, 0);
const QColor kDarkGrey(128, 128, 128);
const QColor kGrey(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kDarkBlue(0, 0, 128);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kDarkCyan(0, 128, 128);

// The raised (or, pressed, sunken) button face.
void DrawBevel(QPainter& p, const QRect& r, bool pressed)
{
    // Covers every pixel, which a new QImage needs because its contents start out uninitialized.
    p.fillRect(r, kGrey);
    p.setPen(kBlack);
    // A one-pixel pen draws one pixel beyond the given width and height. For 48 by 18 the call
    // gets 47 by 17 and so reaches column 47 and row 17, the last ones.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QColor light = pressed ? kDarkGrey : kWhite;
    // When pressed, the lower and right lines take the colour of the face and vanish.
    const QColor dark = pressed ? kGrey : kDarkGrey;
    p.setPen(light);
    // The lines use only the size of r, so r has to start at 0, 0. At width 48 this one ends at
    // column 45, and column 46 belongs to the right edge.
    p.drawLine(1, 1, r.width() - 3, 1);
    p.drawLine(1, 1, 1, r.height() - 3);
    p.setPen(dark);
    p.drawLine(1, r.height() - 2, r.width() - 2, r.height() - 2);
    p.drawLine(r.width() - 2, 1, r.width() - 2, r.height() - 2);
    if (pressed) {
        // Sunken: a second shadow line along the top and the left.
        p.setPen(kDarkGrey);
        p.drawLine(2, 2, r.width() - 3, 2);
        p.drawLine(2, 2, 2, r.height() - 3);
    }
}

// The drive itself, drawn in the left part of the face (the letter takes the right).
void DrawDriveIcon(QPainter& p, host::DriveKind kind, int dx, int dy)
{
    // Undone at the end, so that the focus frame drawn afterwards is not shifted with the icon.
    p.translate(dx, dy);
    switch (kind) {
        case host::DriveKind::Removable:
            p.fillRect(4, 5, 24, 8, kDarkGrey);
            p.setPen(kBlack);
            // The outline covers the rim of the filled block: both span columns 4 to 27 and rows 5
            // to 12.
            p.drawRect(4, 5, 23, 7);
            p.fillRect(8, 8, 16, 2, kBlack);  // the slot
            p.fillRect(13, 6, 6, 1, kWhite);  // the latch
            break;
        case host::DriveKind::RamDrive:
            p.fillRect(5, 6, 22, 6, kDarkBlue);  // a memory module
            p.setPen(kYellow);
            for (int x = 6; x < 27; x += 3) p.drawLine(x, 12, x, 13);
            p.fillRect(8, 7, 4, 4, kBlack);
            p.fillRect(14, 7, 4, 4, kBlack);
            p.fillRect(20, 7, 4, 4, kBlack);
            break;
        case host::DriveKind::CdRom:
            p.setPen(kBlack);
            p.setBrush(kWhite);
            p.drawEllipse(9, 2, 13, 13);
            p.setBrush(kDarkCyan);
            p.drawEllipse(13, 6, 5, 5);
            // Without this reset the drawRect of the focus frame would fill the picture with dark
            // cyan.
            p.setBrush(Qt::NoBrush);
            break;
        case host::DriveKind::Network:
            p.fillRect(6, 3, 20, 8, kDarkGrey);
            p.setPen(kBlack);
            p.drawRect(6, 3, 19, 7);
            p.fillRect(20, 8, 3, 1, kGreen);
            p.drawLine(16, 11, 16, 14);  // the cable
            p.drawLine(4, 14, 28, 14);
            break;
        case host::DriveKind::Fixed:
        case host::DriveKind::None:
            p.fillRect(4, 5, 24, 8, kDarkGrey);
            p.setPen(kBlack);
            p.drawRect(4, 5, 23, 7);
            p.fillRect(7, 9, 3, 2, kRed);  // the busy light
            p.setPen(kWhite);
            p.drawLine(12, 7, 25, 7);
            break;
    }
    p.translate(-dx, -dy);
}

}  // namespace

QImage DrawDrivePicture(host::DriveKind kind, DriveButtonState state)
{
    QImage image(kDriveBitmapWidth, kDriveBitmapHeight, QImage::Format_RGB32);
    QPainter p(&image);
    const bool pressed = state == DriveButtonState::Down;
    DrawBevel(p, image.rect(), pressed);
    // A pressed button shows its icon one pixel further right and down.
    DrawDriveIcon(p, kind, pressed ? 1 : 0, pressed ? 1 : 0);
    if (state == DriveButtonState::Focus) {
        QPen dotted(kBlack);
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        // Covers columns 3 to 44 and rows 3 to 14, which leaves three pixels free on each side.
        p.drawRect(3, 3, kDriveBitmapWidth - 7, kDriveBitmapHeight - 7);
    }
    // The painter has to finish before the pixels are changed directly.
    p.end();
    if (state == DriveButtonState::Disabled) {
        // Greyed: every dark pixel of the drawing turns dark grey.
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Bright colours such as the red light and the yellow contacts turn too; only grey
                // and white stay. The loops leave out a two-pixel rim, which keeps the outline and
                // the bevel.
                if (c != kGrey && c != kWhite) image.setPixelColor(x, y, kDarkGrey);
            }
        }
    }
    return image;
}

void PaintDriveLetter(QImage& picture, char letter)
{
    QFont font("Times New Roman");
    font.setPixelSize(picture.height() - 5);
    font.setWeight(QFont::Normal);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(kBlack);
    p.setBackgroundMode(Qt::TransparentMode);
    const QString text(QChar::fromLatin1(letter));
    const QFontMetrics metrics(font);
    // At height 18 the font is 13 pixels high; a letter 9 pixels wide then starts at 48 - 9 - 5 =
    // 34.
    const int x = picture.width() - metrics.horizontalAdvance(text) - 5;
    // drawText wants the baseline, so the ascent is added to the top margin.
    p.drawText(x, 2 + metrics.ascent(), text);
}

}  // namespace kelmar
