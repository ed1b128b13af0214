/*
 * Paints the window behind setup's dialogs: a colour gradient in horizontal bands with the product
 * name on top, redrawn in full on each paint event.
 */
#include "setup/widgets/backdrop.h"

#include "setup/setupstrings.h"

#include <QPainter>

namespace setup {

Backdrop::Backdrop(const QString& productName) : m_productName(productName)
{
    setWindowTitle(QString::fromStdString(text::FormatText(text::kWelcomeCaption, productName.toStdString())));
    // Qt no longer clears the background, so paintEvent has to cover every pixel. The extra pixel
    // in BandHeight ensures that: at height 480 a band is 8 high and 63 of them reach 504.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void Backdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int band = BandHeight(height());
    for (int i = 0; i < 63; ++i) painter.fillRect(0, i * band, width(), band, BandColour(i));
    // Times New Roman, or the host's nearest serif, 54 pixels high, bold italic.
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif, QFont::PreferQuality);
    font.setPixelSize(54);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(20, 10, width() - 20, height() - 10), Qt::AlignLeft | Qt::AlignTop, m_productName);
}

}  // namespace setup
