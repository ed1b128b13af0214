#pragma once

// Command numbers of the main menu, the accelerators and the toolbar, shared by every window.
// A command's status-bar prompt and tooltip are the string of the same number (stringtable.h).

namespace kelmar {

// File
constexpr int ID_FILE_NEW = 57600;  // New Archive
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_CREATE_DIRECTORY = 32791;
constexpr int ID_DELETE_ARCHIVE = 32775;
constexpr int ID_RENAME_ARCHIVE = 32773;
constexpr int ID_SAVE_COPY_AS = 1069;
constexpr int ID_MAKE_SELF_EXTRACTING = 32789;
constexpr int ID_ARCHIVE_INFORMATION = 32786;
constexpr int ID_ASSOCIATE = 32792;
constexpr int ID_REPAIR_ARCHIVE = 32794;  // a damaged archive rebuilt into a new one
constexpr int ID_FILE_MRU_FILE1 = 57616;  // the recent file entries, 57616 to 57619
constexpr int ID_FILE_MRU_FILE4 = 57619;
constexpr int ID_APP_EXIT = 57665;

// Edit
constexpr int ID_ADD = 32772;
constexpr int ID_COMMENTS = 32774;
constexpr int ID_DELETE = 32771;
constexpr int ID_EXTRACT = 32777;
constexpr int ID_VERIFY = 32780;
constexpr int ID_LAUNCH = 32787;
constexpr int ID_EDIT_SELECT_ALL = 57642;

// View: sort commands, also sent by the header buttons of the file lists
constexpr int ID_SORT_NAME = 1060;
constexpr int ID_SORT_EXTENSION = 1061;
constexpr int ID_SORT_DATE = 1062;
constexpr int ID_SORT_SIZE = 1063;
constexpr int ID_SORT_REVERSE = 1064;
constexpr int ID_SORT_COMPRESSED_SIZE = 1065;
constexpr int ID_SORT_RATIO = 1066;
constexpr int ID_SORT_ATTRIBUTES = 1067;

// Options
constexpr int ID_PREFERENCES = 32778;
constexpr int ID_SET_PASSWORDS = 32790;
constexpr int ID_RESET_PREFERENCES = 32788;

// Window
constexpr int ID_NEW_FILE_MANAGER = 32784;  // New Ostrel Manager
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_WINDOW_TILE_VERT = 57652;
constexpr int ID_WINDOW_ARRANGE = 57649;  // Arrange Icons
constexpr int ID_CLOSE_ALL_ARCHIVES = 32785;

// Help
constexpr int ID_HELP_INDEX = 57666;  // Contents
constexpr int ID_HELP_USING = 57667;
constexpr int ID_GETTING_STARTED = 32793;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_CONTEXT_HELP = 57668;  // Shift+F1, toolbar
constexpr int ID_HELP = 57669;          // F1, the Help buttons of dialogs
constexpr int ID_DEFAULT_HELP = 57670;

// Accelerators without a menu entry
constexpr int ID_NEXT_PANE = 57680;  // F6
constexpr int ID_PREV_PANE = 57681;  // Shift+F6

// Commands of the archive and file manager windows that have no menu entry of their own
constexpr int ID_FONT = 32776;
constexpr int ID_MOVE = 32779;         // accepted and ignored: moving is done by dragging
constexpr int ID_DRIVE_FIRST = 0x401;  // drive buttons of a file manager window, upward

// Help contexts: commands and dialogs
constexpr unsigned kHelpContextCommand = 0x10000;  // + command number
constexpr unsigned kHelpContextDialog = 0x20000;   // + dialog resource number

// Private messages of the main window, kept as numbers for the handlers that stand in for them
constexpr int WM_KELMAR_TASK_ENDED = 0x464;     // a launched program ended
constexpr int WM_KELMAR_SHOW_COMMENTS = 0x465;  // run an archive document's Comments command

}  // namespace kelmar
