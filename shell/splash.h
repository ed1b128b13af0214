#pragma once

// The splash window: bitmap 188 at its natural size, borderless, topmost, centred; a left click
// hides it.

#include <QWidget>

namespace kelmar {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap m_bitmap;
};

}  // namespace kelmar
