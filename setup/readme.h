#pragma once
// The read-me offer: the question, and the command line of the desktop's text viewer (our
// Notepad: the default application for text/plain).

#include <optional>
#include <string>
#include <vector>

namespace setup {

// Asks whether to view the read-me; true on Yes.
bool AskViewReadMe(const std::string& productName, const std::string& readMeName);

// The argument vector that opens file with the application of a desktop entry: its Exec key
// unquoted by the desktop entry rules, %f %F %u %U replaced by the file (appended when the key
// has none), other field codes dropped. std::nullopt when the entry has no usable Exec key.
std::optional<std::vector<std::string>> DesktopEntryCommand(const std::string& entryText, const std::string& file);

// The host path of a desktop entry id in the applications directories of $XDG_DATA_HOME and
// $XDG_DATA_DIRS ("a-b.desktop" also as "a/b.desktop"); empty when there is none.
std::string FindDesktopEntry(const std::string& desktopId);

// What opens file: the text viewer's entry when one is found, else xdg-open.
std::vector<std::string> TextViewerCommand(const std::string& textViewerId, const std::string& file);

}  // namespace setup
