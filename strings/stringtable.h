#pragma once

// The program's string table. A command's string holds its status-bar prompt, a line feed and its
// tooltip ("Add files to archive\nAdd"); a string without a line feed serves for both.

#include <string>

namespace kelmar {

// The string of that number, or nullptr when the table has none.
const char* ResourceString(int id);

// The part before the first line feed (all of it when there is none); "" for an unknown number.
std::string PromptText(int id);
// The part after the first line feed (all of it when there is none); "" for an unknown number.
std::string TooltipText(int id);

// Numbers of strings the shell uses by name.
constexpr int IDS_VERSION = 9;
constexpr int IDS_APP_TITLE = 57344;           // "Kelmar"
constexpr int IDS_IDLE_MESSAGE = 57345;        // "For Help, press F1"
constexpr int IDS_INDICATOR_CAPS = 59137;
constexpr int IDS_INDICATOR_NUM = 59138;
constexpr int IDS_INDICATOR_SCRL = 59139;
constexpr int IDS_OPEN_FILE_TITLE = 61440;     // "File Open"
constexpr int IDS_FAILED_EMPTY_DOCUMENT = 61700;
constexpr int IDS_OLE_INIT_FAILED = 100;
constexpr int IDS_TASK_NOTIFY_FAILED = 194;
constexpr int IDS_CLIPBOARD_FORMATS_FAILED = 32781;
constexpr int IDS_BROWSE_TITLE = 146;
constexpr int IDS_SETTINGS_NOT_SAVED = 163;    // "%1": the host path of KELMAR.INI
constexpr int IDS_ENTRIES_NOT_EXTRACTED = 62100;  // "%1": the entries, a line each
constexpr int IDS_MORE_ENTRIES = 62101;           // followed by the count left out of such a list
constexpr int IDS_ENTRIES_NOT_SHOWN = 62102;      // "%1": the entries, a line each
constexpr int IDS_OVERWRITE_EXISTING = 62103;     // "%1": size in bytes, "%2": date
constexpr int IDS_OVERWRITE_REPLACEMENT = 62104;  // "%1": size in bytes, "%2": date
constexpr int IDS_ALL_FILES_FILTER = 62105;

}  // namespace kelmar
