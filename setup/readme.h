#pragma once
// The read-me offer: the question, and the command line of the desktop's text viewer (our
// Notepad: the default application for text/plain).

#include <string>
#include <vector>

namespace setup {

// Asks whether to view the read-me; true on Yes.
bool AskViewReadMe(const std::string& productName, const std::string& readMeName);

// What opens file: the text viewer's entry when one is found, else xdg-open.
std::vector<std::string> TextViewerCommand(const std::string& textViewerId, const std::string& file);

}  // namespace setup
