#pragma once
// The percentage gauge of the status dialog (window class "zYzGauge"): a bar in the foreground
// colour over the background colour, the percentage centred and inverted where the bar has
// passed, optionally inside a raised and a sunken bezel.

#include "bridge/widgets/gaugegeometry.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

namespace kelmar {

class GaugeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "zYzGauge";

    explicit GaugeWidget(QWidget* parent = nullptr, bool threeD = false);

    // Range, position and orientation repaint the interior at once.
    void SetRange(uint16_t range);
    uint16_t Range() const { return m_state.range; }
    void SetPosition(uint16_t position);
    uint16_t Position() const { return m_state.position; }
    void AddToPosition(uint16_t delta);
    void SetOrientation(GaugeOrientation orientation);
    GaugeOrientation Orientation() const { return m_state.orientation; }

    // Colours take effect at the next paint.
    void SetForegroundColor(QColor color) { m_foreground = color; }
    QColor ForegroundColor() const { return m_foreground; }
    void SetBackgroundColor(QColor color) { m_background = color; }
    QColor BackgroundColor() const { return m_background; }

    // Bezel and face widths repaint the whole control.
    void SetBezelWidth(uint16_t width);
    uint16_t BezelWidth() const { return m_state.bezelWidth; }
    void SetFaceWidth(uint16_t width);
    uint16_t FaceWidth() const { return m_state.faceWidth; }

    // The text font; std::nullopt goes back to the system font.
    void SetGaugeFont(const std::optional<QFont>& font, bool redraw);
    QFont GaugeFont() const { return m_font; }

    bool IsThreeD() const { return m_threeD; }
    GaugeLayout Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintInterior();
    void PaintFrame(class QPainter& painter, const GaugeLayout& layout);
    void PaintBarAndText(QPainter& painter, const GaugeLayout& layout);

    GaugeState m_state;
    bool m_threeD = false;
    QColor m_foreground;
    QColor m_background;
    QFont m_font;
};

// True when the display shows more than 7 colours (the bezels are drawn only then).
bool DisplayHasManyColors();

}  // namespace kelmar
