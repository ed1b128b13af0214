#pragma once

#include "host/textcase.h"

#include <string>
#include <string_view>

namespace kelmar {

// A name or path as the windows show it, in the display case of Lowercase [General]:
// as stored, or every letter in lower or upper case.
std::string DisplayCase(std::string_view text);
std::string DisplayCase(std::string_view text, host::LetterCase letterCase);

// A DOS path as messages show it: its host form with "Show Linux paths", else in display case.
std::string DisplayPath(std::string_view dosPath);

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

}  // namespace kelmar
