/*
 * Turns the table of present drives into a row of buttons and keeps track of which one is pressed.
 * A position in the button list serves as index, as command number and as mark, so the list keeps
 * its order after construction. LayoutDriveButtons supplies that list; ChooseDrive then loads a
 * drive into the document, while ShowDriveOf follows a root the document already has.
 */
#include "filemgr/drivebarmodel.h"

#include "filemgr/fmdoc.h"

#include "host/dispatch.h"
#include "host/textcase.h"
#include "strings/commandids.h"

namespace kelmar {

std::string DriveBitmapBase(host::DriveKind kind)
{
    switch (kind) {
        case host::DriveKind::Removable:
            return "IDB_FLOPPY525";
        case host::DriveKind::RamDrive:
            return "IDB_RAMDRIVE";
        case host::DriveKind::CdRom:
            return "IDB_CDROMDRIVE";
        case host::DriveKind::Network:
            return "IDB_NETDRIVE";
        case host::DriveKind::Fixed:
        case host::DriveKind::None:
            break;
    }
    return "IDB_FIXEDDRIVE";
}

std::vector<DriveButtonSpec> LayoutDriveButtons(const host::DriveTable& drives, int buttonWidth)
{
    std::vector<DriveButtonSpec> buttons;
    int x = 10;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const host::DriveKind kind = drives.KindOf(letter);
        if (kind == host::DriveKind::None) continue;
        DriveButtonSpec button;
        button.letter = letter;
        button.kind = kind;
        // Numbered by position, not by letter: with drives A, C and D, C gets ID_DRIVE_FIRST + 1.
        // UpdateCommand subtracts the base again to find the button.
        button.commandId = ID_DRIVE_FIRST + static_cast<int>(buttons.size());
        button.x = x;
        buttons.push_back(button);
        x += buttonWidth + 10;
    }
    return buttons;
}

DriveBarModel::DriveBarModel(std::vector<DriveButtonSpec> buttons) : m_buttons(std::move(buttons)) {}

char DriveBarModel::LetterOf(int index) const
{
    return index >= 0 && index < Count() ? m_buttons[static_cast<size_t>(index)].letter : 0;
}

int DriveBarModel::IndexOf(char letter) const
{
    const char wanted = host::AsciiUpper(letter);
    for (int i = 0; i < Count(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].letter == wanted) return i;
    }
    return -1;
}

std::vector<int> DriveBarModel::MarkCurrent(int index)
{
    std::vector<int> changed;
    const int next = index >= 0 && index < Count() ? index : -1;
    if (next == m_marked) return changed;
    // The old button comes first, then the new one, so the caller redraws two at most; an index
    // out of range just clears the mark.
    if (m_marked >= 0) changed.push_back(m_marked);
    if (next >= 0) changed.push_back(next);
    m_marked = next;
    return changed;
}

std::vector<int> DriveBarModel::ShowDriveOf(char rootLetter)
{
    m_currentDrive = IndexOf(rootLetter);
    return MarkCurrent(m_currentDrive);
}

bool DriveBarModel::ChooseDrive(FMDOC& document, int index)
{
    if (index < 0 || index >= Count()) return false;
    m_currentDrive = index;
    host::WaitCursor waitCursor;
    if (!document.SelectDrive(LetterOf(index), false)) return false;
    // The mark moves only after the drive was read, so a failed read leaves the previous button
    // pressed.
    MarkCurrent(index);
    document.UpdateAllViews(nullptr, hintReload);
    return true;
}

bool DriveBarModel::UpdateCommand(int id, CommandState& state) const
{
    const int index = id - ID_DRIVE_FIRST;
    if (index < 0 || index >= Count()) return false;
    state.enabled = true;
    state.checked = index == m_currentDrive;
    return true;
}

}  // namespace kelmar
