/*
 * Draws a percentage bar with an optional 3D frame. The setters change m_state, and Layout() turns
 * that state and the current widget size into rectangles each time they are needed, so no geometry
 * is cached. Changes to the bar repaint the inner rectangle at once, while changes to the frame
 * only schedule an update. Each paint event computes one layout and hands it to the frame first
 * and then to the bar and its text.
 */
#include "bridge/widgets/gauge.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace kelmar {

namespace {

// A ring shrunk past its middle has a negative size; it becomes an empty rectangle here.
QRect ToQRect(const GaugeRect& r)
{
    return QRect(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
}

// A frame of the given width inside rect: the top and left edges in one colour, the bottom and
// right ones in another, each edge a trapezoid with mitred corners.
void PaintBezel(QPainter& painter, const QRect& rect, int width, const QColor& topLeft, const QColor& bottomRight)
{
    if (width <= 0 || rect.isEmpty()) return;
    const int l = rect.left(), t = rect.top();
    // One past the last pixel, unlike QRect::right() and bottom(): a polygon filled without a pen
    // stops short of its right and lower edges.
    const int r = rect.left() + rect.width(), b = rect.top() + rect.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(topLeft);
    painter.drawPolygon(
        QPolygon({QPoint(l, t), QPoint(r, t), QPoint(r - width, t + width), QPoint(l + width, t + width)}));
    painter.drawPolygon(
        QPolygon({QPoint(l, t), QPoint(l + width, t + width), QPoint(l + width, b - width), QPoint(l, b)}));
    painter.setBrush(bottomRight);
    painter.drawPolygon(
        QPolygon({QPoint(r, t), QPoint(r, b), QPoint(r - width, b - width), QPoint(r - width, t + width)}));
    painter.drawPolygon(
        QPolygon({QPoint(l, b), QPoint(l + width, b - width), QPoint(r - width, b - width), QPoint(r, b)}));
}

void FrameRect(QPainter& painter, const QRect& rect)
{
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // the size is reduced to keep them inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace

bool DisplayHasManyColors()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen to ask, the display counts as a colour one.
    return screen == nullptr || screen->depth() > 3;
}

GaugeWidget::GaugeWidget(QWidget* parent, bool threeD) : QWidget(parent), m_threeD(threeD), m_font(QApplication::font())
{
    setObjectName(kClassName);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool monochrome = screen != nullptr && screen->depth() == 1;
    m_foreground = monochrome ? QColor(Qt::white) : QColor(0, 0, 255);
    m_background = monochrome ? QColor(Qt::black) : QColor(Qt::white);
}

GaugeLayout GaugeWidget::Layout() const
{
    // Works on a copy: m_state.threeD stays at its default, and the value that counts combines the
    // constructor's choice with the display's depth at the time of the call.
    GaugeState state = m_state;
    state.threeD = m_threeD && DisplayHasManyColors();
    return LayoutGauge(width(), height(), state);
}

void GaugeWidget::SetRange(uint16_t range)
{
    m_state.range = range;
    RepaintInterior();
}

void GaugeWidget::SetPosition(uint16_t position)
{
    // An unchanged position costs no repaint, which matters to callers that report progress often.
    if (position == m_state.position) return;
    m_state.position = position;
    RepaintInterior();
}

void GaugeWidget::AddToPosition(uint16_t delta)
{
    // The sum is taken in 32 bits and stops at the 16-bit maximum: 65000 + 1000 gives 65535 rather
    // than wrapping to 464. A position beyond the range is kept as it is and limited only in the
    // layout.
    m_state.position = static_cast<uint16_t>(
        std::min<uint32_t>(uint32_t{m_state.position} + delta, std::numeric_limits<uint16_t>::max()));
    RepaintInterior();
}

void GaugeWidget::SetOrientation(GaugeOrientation orientation)
{
    m_state.orientation = orientation;
    RepaintInterior();
}

void GaugeWidget::SetBezelWidth(uint16_t width)
{
    m_state.bezelWidth = width;
    update();
}

void GaugeWidget::SetFaceWidth(uint16_t width)
{
    m_state.faceWidth = width;
    update();
}

void GaugeWidget::SetGaugeFont(const std::optional<QFont>& font, bool redraw)
{
    m_font = font.value_or(QApplication::font());
    if (redraw) update();
}

void GaugeWidget::RepaintInterior()
{
    // repaint() paints before it returns, so the bar moves even while the caller is busy and no
    // events are processed. Painting is clipped to the inner rectangle, which leaves the frame on
    // screen untouched.
    if (isVisible()) repaint(ToQRect(Layout().inner));
}

void GaugeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const GaugeLayout layout = Layout();
    PaintFrame(painter, layout);
    PaintBarAndText(painter, layout);
}

void GaugeWidget::PaintFrame(QPainter& painter, const GaugeLayout& layout)
{
    FrameRect(painter, ToQRect(layout.outerFrame));
    // An inset of 1 marks the flat gauge. The 3D layout adds at least one more pixel, even with
    // bezel and face widths of 0.
    if (layout.textInset == 1) return;
    const QColor grey(128, 128, 128);
    PaintBezel(painter, ToQRect(layout.raisedBezel), m_state.bezelWidth, Qt::white, grey);
    const QRect face = ToQRect(layout.face);
    const QRect sunken = ToQRect(layout.sunkenBezel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Button));
    // Only the ring between the two bezels is filled, so the button colour does not run under the
    // bar.
    QRegion band = QRegion(face).subtracted(QRegion(sunken));
    for (const QRect& part : band) painter.drawRect(part);
    PaintBezel(painter, sunken, m_state.bezelWidth, grey, Qt::white);
    FrameRect(painter, ToQRect(layout.innerFrame));
}

void GaugeWidget::PaintBarAndText(QPainter& painter, const GaugeLayout& layout)
{
    const QString text = QString::fromStdString(GaugeText(layout.percent));
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    const QRect inner = ToQRect(layout.inner);
    // textInset equals the inner rectangle's left and top offset, so adding it turns a position
    // inside that rectangle into widget coordinates. Text wider than the bar gets a smaller x and
    // is clipped on both sides.
    const int x = (inner.width() - metrics.horizontalAdvance(text)) / 2 + layout.textInset;
    const int y = (inner.height() - metrics.height()) / 2 + layout.textInset;
    const QPoint baseline(x, y + metrics.ascent());

    struct Part {
        QRect rect;
        QColor text, fill;
    };
    // The same text is drawn at the same baseline in both parts, each clipped to its own rectangle
    // with the colours swapped. A digit that the bar's edge crosses therefore changes colour
    // exactly at the edge.
    const Part parts[] = {{ToQRect(layout.notDone), m_foreground, m_background},
                          {ToQRect(layout.done), m_background, m_foreground}};
    for (const Part& part : parts) {
        if (part.rect.isEmpty()) continue;
        painter.save();
        painter.setClipRect(part.rect);
        painter.fillRect(part.rect, part.fill);
        painter.setPen(part.text);
        painter.drawText(baseline, text);
        painter.restore();
    }
}

}  // namespace kelmar
