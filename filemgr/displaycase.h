#pragma once

#include <string>
#include <string_view>

namespace kelmar {

// A name or path as file manager windows show it: lower case when Lowercase
// [General] is set, upper case otherwise (ASCII letters; other bytes stay, so
// UTF-8 names are not damaged).
std::string DisplayCase(std::string_view text);
std::string DisplayCase(std::string_view text, bool lowercase);

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

}  // namespace kelmar
