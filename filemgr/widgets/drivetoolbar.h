#pragma once

#include "filemgr/drivebarmodel.h"

#include <QWidget>

#include <vector>

namespace kelmar {

class DRIVEBUTTON;

// The bar of drive buttons along the top of a file manager window: one button
// per drive of the drive table when the window is made, command ids from 0x401.
class DRIVETOOLBAR : public QWidget {
    Q_OBJECT
public:
    explicit DRIVETOOLBAR(QWidget* parent);

    int count() const { return m_model.Count(); }
    char LetterOf(int index) const { return m_model.LetterOf(index); }
    int IndexOf(char letter) const { return m_model.IndexOf(letter); }
    void MarkCurrent(int index);
    DRIVEBUTTON* button(int index) const;
    DriveBarModel& model() { return m_model; }
    const DriveBarModel& model() const { return m_model; }
    // Repaints the marks after the model changed them.
    void SyncMarks();

    QSize sizeHint() const override;

signals:
    // A button was pressed: its command id.
    void driveCommand(int id);

private:
    DriveBarModel m_model;
    std::vector<DRIVEBUTTON*> m_buttons;
    int m_height = 0;
};

}  // namespace kelmar
