#pragma once
// Case mapping and comparison. The Ascii functions touch only A-Z and a-z. The letter-case
// functions map every letter of Latin-1, Latin Extended-A, Greek and Cyrillic in UTF-8 text
// (simple one-to-one mappings: "ß" stays); other characters and bytes that are not valid
// UTF-8 are kept as they are.

#include <string>
#include <string_view>

namespace host {

char AsciiLower(char c);
char AsciiUpper(char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// How names are shown: as stored, or with every letter in lower or upper case.
enum class LetterCase { AsStored, Lower, Upper };

std::string ToLowerCase(std::string_view utf8);
std::string ToUpperCase(std::string_view utf8);
std::string InLetterCase(std::string_view utf8, LetterCase letterCase);

}  // namespace host
