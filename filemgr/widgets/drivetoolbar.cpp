/*
 * Builds a row of drive buttons from a layout model and turns their clicks into one signal with
 * the command id. Buttons are stored in the model's order, so an index means the same drive in
 * both. Marks change in the model first and are then copied to the buttons.
 */
#include "filemgr/widgets/drivetoolbar.h"

#include "filemgr/widgets/drivebutton.h"

#include <algorithm>

namespace kelmar {

DRIVETOOLBAR::DRIVETOOLBAR(QWidget* parent)
    : QWidget(parent), m_model(LayoutDriveButtons(*host::CurrentDrives(), kDriveBitmapWidth))
{
    int tallest = -1;
    for (const DriveButtonSpec& place : m_model.Buttons()) {
        auto* button = new DRIVEBUTTON(place.letter, place.kind, place.commandId, this);
        button->move(place.x, place.y);
        const int id = place.commandId;
        // The id is captured by value, since place is gone when the click comes.
        connect(button, &QAbstractButton::clicked, this, [this, id] { emit driveCommand(id); });
        tallest = std::max(tallest, button->height());
        m_buttons.push_back(button);
    }
    m_height = tallest + 7;
    // Without drives tallest stays -1 and m_height becomes 6; the bar is still 7 high.
    setFixedHeight(std::max(m_height, 7));
    setAutoFillBackground(true);
}

DRIVEBUTTON* DRIVETOOLBAR::button(int index) const
{
    return index >= 0 && index < static_cast<int>(m_buttons.size()) ? m_buttons[static_cast<size_t>(index)] : nullptr;
}

void DRIVETOOLBAR::MarkCurrent(int index)
{
    m_model.MarkCurrent(index);
    SyncMarks();
}

void DRIVETOOLBAR::SyncMarks()
{
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
        m_buttons[static_cast<size_t>(i)]->setCurrent(m_model.IsCurrent(i));
}

QSize DRIVETOOLBAR::sizeHint() const
{
    // right() is the last column inside the button, so 9 free pixels follow it.
    const int width = m_buttons.empty() ? 10 : m_buttons.back()->geometry().right() + 10;
    return {width, std::max(m_height, 7)};
}

}  // namespace kelmar
