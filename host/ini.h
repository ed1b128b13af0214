#pragma once
// The INI-file functions: our own reader and writer with the Windows profile functions' rules.
//
// Sections and keys are compared without regard to case (ASCII letters). Every read goes to the
// file; every write rewrites the file at once through a temporary file beside it and a rename,
// replacing the key's line in place, appending the key to its section, or appending the section
// at the end of the file. Other lines (comments, malformed lines) are kept as they are. A missing
// or unreadable file reads as defaults; a write never replaces a file it could not read, and only
// a write creates the file (and its directory).
//
// Values are read with surrounding blanks removed and one pair of enclosing double quotes
// stripped; a value that would not read back as written (leading or trailing blanks, enclosing
// quotes) is written in quotes. Keys that cannot be stored (empty, containing '=' or a line
// break, beginning with ';' or '[', surrounded by blanks) and sections with a line break or ']'
// are refused: a write returns false and a read gives the default.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

std::string IniReadString(const std::string& iniFile, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The key's value as a number (ParseIniNumber); defaultValue when the key is absent.
int32_t IniReadInt(const std::string& iniFile, std::string_view section, std::string_view key, int32_t defaultValue);

bool IniWriteString(const std::string& iniFile, std::string_view section, std::string_view key, std::string_view value);

// Writing no value: the key's line is removed. True also when there was no such key.
bool IniDeleteKey(const std::string& iniFile, std::string_view section, std::string_view key);

// Removes the section with all its keys. True also when there was no such section.
bool IniDeleteSection(const std::string& iniFile, std::string_view section);

// Every key of a section in file order, with its value as IniReadString gives it.
std::vector<std::pair<std::string, std::string>> IniReadSection(const std::string& iniFile, std::string_view section);

// Every section name in file order (as written in its header), each once.
std::vector<std::string> IniSectionNames(const std::string& iniFile);

// Called with the file's path each time a write could not store its change (the shell tells the
// user); nothing is called when none is set.
void SetIniWriteFailureHandler(std::function<void(const std::string& iniFile)> handler);

// The profile functions' number conversion: leading blanks and tabs skipped, an optional sign,
// then decimal digits up to the first non-digit; no digits give 0. Wraps as 32-bit arithmetic.
int32_t ParseIniNumber(std::string_view text);
// Comma-separated numbers, each read as ParseIniNumber reads one; an empty text gives one 0.
std::vector<int32_t> ParseIniNumbers(std::string_view text);

}  // namespace host
