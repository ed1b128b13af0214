#pragma once
// Command lines of programs to start, split into an argument vector, so that a program is never
// started through a shell and a file name cannot become a command.

#include <string>
#include <string_view>
#include <vector>

namespace host {

// Splits at blanks and tabs outside double quotes. Double quotes group and are dropped (""
// gives an empty argument); backslashes are ordinary characters, as DOS paths need.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace host
