#pragma once
// "About Kelmar": the product, its version and where to ask.

#include <QDialog>

namespace kelmar::sfx {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

// The program icon, drawn: a grey archive box tied with a zip.
QPixmap ProgramIcon();

}  // namespace kelmar::sfx
