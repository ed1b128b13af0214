#pragma once

#include "filemgr/widgets/drivepictures.h"

#include <QAbstractButton>
#include <QPixmap>

namespace kelmar {

// One button of the drive bar: the picture of its drive kind with the letter,
// drawn pressed while it is the drive shown in the window.
class DRIVEBUTTON : public QAbstractButton {
    Q_OBJECT
public:
    DRIVEBUTTON(char letter, host::DriveKind kind, int commandId, QWidget* parent);

    char letter() const { return m_letter; }
    int commandId() const { return m_commandId; }
    bool isCurrent() const { return m_isCurrent; }
    void setCurrent(bool current);
    // The picture a state shows (with the letter).
    const QPixmap& picture(DriveButtonState state) const;
    // The state drawn now.
    DriveButtonState shownState() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char m_letter;
    int m_commandId;
    bool m_isCurrent = false;
    QPixmap m_pictures[4];
};

}  // namespace kelmar
