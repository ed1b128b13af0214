#pragma once

// The program's string table. A command's string holds its status-bar prompt, a line feed and its
// tooltip ("Add files to archive\nAdd"); a string without a line feed serves for both.

#include <string>

namespace kelmar {

// The string of that number, or nullptr when the table has none.
const char* ResourceString(int id);

// The string of that number; "" for an unknown number.
std::string NumberedMessage(int id);
// That message with its first "%1" replaced by argument.
std::string NumberedMessage(int id, const std::string& argument);

// The part before the first line feed (all of it when there is none); "" for an unknown number.
std::string PromptText(int id);
// The part after the first line feed (all of it when there is none); "" for an unknown number.
std::string TooltipText(int id);

// Numbers of strings the shell uses by name.
constexpr int IDS_VERSION = 9;
constexpr int IDS_APP_TITLE = 57344;     // "Kelmar"
constexpr int IDS_IDLE_MESSAGE = 57345;  // "For Help, press F1"
constexpr int IDS_INDICATOR_CAPS = 59137;
constexpr int IDS_INDICATOR_NUM = 59138;
constexpr int IDS_INDICATOR_SCRL = 59139;
constexpr int IDS_OPEN_FILE_TITLE = 61440;  // "File Open"
constexpr int IDS_FAILED_EMPTY_DOCUMENT = 61700;
constexpr int IDS_OLE_INIT_FAILED = 100;
constexpr int IDS_TASK_NOTIFY_FAILED = 194;
constexpr int IDS_CLIPBOARD_FORMATS_FAILED = 32781;
constexpr int IDS_BROWSE_TITLE = 146;
constexpr int IDS_SETTINGS_NOT_SAVED = 163;  // "%1": the host path of KELMAR.INI
// The password asked for an encrypted entry ("%1": its name).
constexpr int IDS_PASSWORD_CAPTION = 2170;
constexpr int IDS_PASSWORD_NEEDED = 2171;
constexpr int IDS_PASSWORD_WRONG = 2172;
constexpr int IDS_PASSWORD_USE_FOR_ALL = 2173;
// Deleting to the Trash ("%1": the file or directory).
constexpr int IDS_TRASH_FILE_QUESTION = 2174;
constexpr int IDS_TRASH_DIRECTORY_QUESTION = 2175;
constexpr int IDS_TRASH_FAILED_DELETE = 2176;
// The Add dialog ("%1": the folder viewed).
constexpr int IDS_ADD_INTO_VIEWED = 2177;
constexpr int IDS_ADD_FOLDER = 2178;
// The extraction chooser's folder options.
constexpr int IDS_EXTRACT_INTO_NEW_FOLDER = 2179;
constexpr int IDS_EXTRACT_OPEN_FOLDER = 2180;
constexpr int IDS_UNABLE_TO_CREATE_FOLDER = 2181;  // "%1": the folder
// The accessible names of the panes' lists.
constexpr int IDS_DIRECTORY_PANE_NAME = 2183;
constexpr int IDS_FILE_PANE_NAME = 2184;
// The Set Archive Passwords dialog's encryption choice: the label, then traditional and
// AES-128, -192, -256 in that order.
constexpr int IDS_ENCRYPTION_LABEL = 2300;
constexpr int IDS_ENCRYPTION_FIRST = 2301;
// The Preferences choice of the code page of names not in UTF-8: the label, then the code pages
// in the order of kNameCodePages (appcore/settings.h).
constexpr int IDS_NAME_CODE_PAGE_LABEL = 2305;
constexpr int IDS_NAME_CODE_PAGE_FIRST = 2306;
// The titles of Repair Archive's two file dialogs: the damaged archive, then the new one.
constexpr int IDS_REPAIR_SOURCE_TITLE = 2317;
constexpr int IDS_REPAIR_TARGET_TITLE = 2318;
constexpr int IDS_UNKNOWN_OPTION = 4700;          // "%1": the option
constexpr int IDS_COMMAND_LINE_HELP = 4701;       // kelmar --help
constexpr int IDS_HELP_SEARCH_NOTHING = 4702;     // "%1": the words searched for
constexpr int IDS_ENTRIES_NOT_EXTRACTED = 62100;  // "%1": the entries, a line each
constexpr int IDS_MORE_ENTRIES = 62101;           // followed by the count left out of such a list
constexpr int IDS_ENTRIES_NOT_SHOWN = 62102;      // "%1": the entries, a line each
constexpr int IDS_OVERWRITE_EXISTING = 62103;     // "%1": size in bytes, "%2": date
constexpr int IDS_OVERWRITE_REPLACEMENT = 62104;  // "%1": size in bytes, "%2": date
constexpr int IDS_ALL_FILES_FILTER = 62105;

}  // namespace kelmar
