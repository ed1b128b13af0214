#pragma once

#include "host/drives.h"
#include "strings/commandtarget.h"

#include <string>
#include <vector>

namespace kelmar {

class FMDOC;

// One button of a file manager window's drive bar.
struct DriveButtonSpec {
    char letter = 0;  // upper case
    host::DriveKind kind = host::DriveKind::Fixed;
    int commandId = 0;  // 0x401 for the first drive, upward
    int x = 0;
    int y = 3;
};

// "IDB_FLOPPY525", "IDB_FIXEDDRIVE", "IDB_RAMDRIVE", "IDB_CDROMDRIVE" or "IDB_NETDRIVE".
std::string DriveBitmapBase(host::DriveKind kind);

// Buttons for every drive of the table, A to Z, placed from x 10 with 10 pixels
// between buttons of the given width.
std::vector<DriveButtonSpec> LayoutDriveButtons(const host::DriveTable& drives, int buttonWidth);

// Which button is drawn pressed, and the frame's drive commands.
class DriveBarModel {
public:
    explicit DriveBarModel(std::vector<DriveButtonSpec> buttons);

    int Count() const { return static_cast<int>(m_buttons.size()); }
    const std::vector<DriveButtonSpec>& Buttons() const { return m_buttons; }
    // The letter of a button, 0 outside 0 .. Count()-1.
    char LetterOf(int index) const;
    // The button of a letter in either case, or -1.
    int IndexOf(char letter) const;
    // Marks one button (-1: none); returns the buttons whose mark changed.
    std::vector<int> MarkCurrent(int index);
    bool IsCurrent(int index) const { return index >= 0 && index == m_marked; }
    int CurrentDrive() const { return m_currentDrive; }

    // After a rebuild of the directory pane: mark the drive of the root.
    std::vector<int> ShowDriveOf(char rootLetter);
    // A drive button was pressed: read that drive (message 151 when it cannot
    // be) and, on success, mark it and send hintReload.
    bool ChooseDrive(FMDOC& document, int index);

    bool UpdateCommand(int id, CommandState& state) const;

private:
    std::vector<DriveButtonSpec> m_buttons;
    int m_marked = -1;
    int m_currentDrive = -1;
};

}  // namespace kelmar
