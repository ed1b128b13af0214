#pragma once

// Help: the topics open the pages of the help folder in the help window, so that help works
// without a web browser; without an installed help the user is told so.

#include <cstdint>
#include <string>

class QMenu;

namespace kelmar {

class HelpWindow;

// The help folder: the first of HelpDirectoryCandidates that holds the topic map; "" for none.
std::string FindHelpDirectory(const std::string& programDir);

// Opens the topic (65536 + command, 131072 + dialog) in the help window; false when no help was
// found (the message has then been shown). Opened from a modal dialog, the window stays usable
// beside it.
bool ShowHelp(const std::string& programDir, std::uint32_t context);

// F1 on a highlighted entry of the menu opens the topic of its command (the action's data).
void GiveMenuHelpKey(QMenu* menu);

// The help window while it is open; nullptr before the first topic and after it was closed.
HelpWindow* OpenHelpWindow();

extern const char* const kNoHelpMessage;

}  // namespace kelmar
