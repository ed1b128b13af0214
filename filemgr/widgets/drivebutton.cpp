/*
 * Shows a drive as a button that draws its four pictures once, in the constructor. Painting only
 * picks the picture for the present state, which joins the button's own current mark with Qt's
 * pressed, enabled and focus flags.
 */
#include "filemgr/widgets/drivebutton.h"

#include <QPainter>

namespace kelmar {

DRIVEBUTTON::DRIVEBUTTON(char letter, host::DriveKind kind, int commandId, QWidget* parent)
    : QAbstractButton(parent), m_letter(letter), m_commandId(commandId)
{
    const DriveButtonState states[] = {DriveButtonState::Up, DriveButtonState::Down, DriveButtonState::Focus,
                                       DriveButtonState::Disabled};
    for (DriveButtonState state : states) {
        QImage image = DrawDrivePicture(kind, state);
        PaintDriveLetter(image, letter);
        // The state's value is the array index, so the enum has to stay within 0 to 3.
        m_pictures[static_cast<int>(state)] = QPixmap::fromImage(image);
    }
    // Tab reaches the button, but a click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(m_pictures[0].size());
    setAccessibleName(QStringLiteral("%1:").arg(QChar::fromLatin1(letter)));
}

void DRIVEBUTTON::setCurrent(bool current)
{
    if (current == m_isCurrent) return;
    m_isCurrent = current;
    update();
}

const QPixmap& DRIVEBUTTON::picture(DriveButtonState state) const
{
    return m_pictures[static_cast<int>(state)];
}

DriveButtonState DRIVEBUTTON::shownState() const
{
    // The order decides: the current drive looks pressed even when disabled or focused, and focus
    // shows only on an enabled button.
    if (m_isCurrent || isDown()) return DriveButtonState::Down;
    if (!isEnabled()) return DriveButtonState::Disabled;
    if (hasFocus()) return DriveButtonState::Focus;
    return DriveButtonState::Up;
}

QSize DRIVEBUTTON::sizeHint() const
{
    return m_pictures[0].size();
}

void DRIVEBUTTON::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture(shownState()));
}

}  // namespace kelmar
