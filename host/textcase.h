#pragma once
// ASCII case mapping and comparison. Bytes above 0x7F (UTF-8 sequences) are left alone, so
// names from the host keep their spelling outside A-Z.

#include <string>
#include <string_view>

namespace host {

char AsciiLower(char c);
char AsciiUpper(char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace host
