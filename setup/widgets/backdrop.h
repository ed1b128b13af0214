#pragma once
// The full-screen backdrop: 63 bands from black to blue and the product name.

#include <QWidget>

namespace setup {

class Backdrop : public QWidget {
    Q_OBJECT
public:
    explicit Backdrop(const QString& productName);

    // The height of each of the 63 bands of a client area, and the colour of band i (from 0).
    static int BandHeight(int clientHeight) { return clientHeight / 63 + 1; }
    static QColor BandColour(int band) { return QColor(0, 0, 4 * band); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_productName;
};

}  // namespace setup
