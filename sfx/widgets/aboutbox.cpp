/*
 * Draws the program's icon in code, so no image file is needed, and lays out the About dialog
 * around it. The widgets have fixed places given through TemplateRect and belong to the dialog,
 * which deletes them.
 */
#include "sfx/widgets/aboutbox.h"

#include "sfx/stubtexts.h"
#include "sfx/widgets/templateunits.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace kelmar::sfx {

// Paints a grey box with a lid and a yellow zip strip. Later shapes cover earlier ones, so the
// strip has to come last. Qt needs its application object before a pixmap can be made.
QPixmap ProgramIcon()
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(3, 8, 25, 20);
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(9, 2), QPoint(30, 2), QPoint(28, 8)}));
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(14, 2, 4, 26);
    // The teeth: eight lines, from y 4 to y 25 in steps of 3, each starting one pixel left of the
    // strip.
    for (int y = 4; y < 28; y += 3) p.drawLine(13, y, 18, y);
    return pixmap;
}

// The window hints leave a title bar without a close button; OK or Escape ends the dialog.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(kAboutTitle);
    setFixedSize(TemplateRect(this, 0, 0, 190, 192).size());
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon());
    icon->setGeometry(TemplateRect(this, 12, 12, 24, 24));
    auto* product = new QLabel(kAboutProduct, this);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    product->setGeometry(TemplateRect(this, 44, 14, 140, 10));
    auto* version = new QLabel(kAboutVersion, this);
    version->setObjectName("version");
    version->setGeometry(TemplateRect(this, 44, 26, 140, 10));
    auto* lines = new QLabel(kAboutLines, this);
    lines->setWordWrap(true);
    lines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ends at 48 + 110 = 158, above the button at 170; longer text needs a taller dialog.
    lines->setGeometry(TemplateRect(this, 12, 48, 166, 110));
    auto* ok = new QPushButton(kOkButton, this);
    ok->setDefault(true);
    // Centred: 70 units on either side of 50 make up the width of 190.
    ok->setGeometry(TemplateRect(this, 70, 170, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace kelmar::sfx
