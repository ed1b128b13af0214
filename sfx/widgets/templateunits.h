#pragma once
// Dialog-template geometry of the stub's windows: x units are a quarter of the font's average
// character width, y units an eighth of its height.

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace kelmar::sfx {

inline QRect TemplateRect(const QWidget* widget, int x, int y, int width, int height)
{
    const QFontMetrics metrics(widget->font());
    const int across =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int down = metrics.height();
    return QRect(x * across / 4, y * down / 8, width * across / 4, height * down / 8);
}

}  // namespace kelmar::sfx
