#pragma once

// How commands reach the windows. The main window asks the active MDI child for every command of
// its menu and toolbar: first the QMdiSubWindow itself, then its widget(), whichever implements
// CommandTarget. A command that no target handles is shown disabled (except the few the main
// window handles itself). A child frame routes on to its active pane and its document.

namespace kelmar {

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // False when this window does not handle id; otherwise state is filled (it starts enabled and
    // unchecked) and true is returned.
    virtual bool UpdateCommand(int id, CommandState& state) = 0;
    // False when this window does not handle id; true when it ran the command.
    virtual bool RunCommand(int id) = 0;
};

}  // namespace kelmar
