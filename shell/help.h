#pragma once

// Help: the topics open kelmar-help.html from the program's data directory when it is installed;
// otherwise the user is told that no help is installed.

#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

// Where the help file may be, in order: beside the program, then <prefix>/share/kelmar.
std::vector<std::string> HelpFileCandidates(const std::string& programDir);

// Opens the topic (65536 + command, 131072 + dialog); false when no help file was found (the
// message has then been shown).
bool ShowHelp(const std::string& programDir, std::uint32_t context);

extern const char* const kNoHelpMessage;

}  // namespace kelmar
