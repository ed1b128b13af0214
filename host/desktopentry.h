#pragma once
// Desktop entries (the freedesktop .desktop files): the keys a program start needs and the
// argument vector their Exec key gives for one file, so that an application of the desktop is
// started directly, without a shell.

#include <optional>
#include <string>
#include <vector>

namespace host {

// The keys of the [Desktop Entry] group that starting an application needs, with the string
// escapes (\s \n \t \r \\) resolved; the Exec value keeps its quoting for ExecArguments.
struct DesktopEntry {
    std::string name;
    std::string exec;
    std::string icon;
    std::string tryExec;
    std::vector<std::string> mimeTypes;
    bool terminal = false;
    bool hidden = false;
};

DesktopEntry ParseDesktopEntry(const std::string& entryText);

// The argument vector that opens file with an Exec value: split at blanks outside double quotes
// (inside them a backslash escapes the next character); %f %F %u %U become the file, %i the
// "--icon" option, %c the name, %k entryPath, %% a percent sign; other field codes are dropped.
// The file is always exactly one argument and is appended when the value names no file.
// std::nullopt when no program remains or the quoting is broken.
std::optional<std::vector<std::string>> ExecArguments(const std::string& exec, const std::string& file,
                                                      const DesktopEntry& entry = {},
                                                      const std::string& entryPath = {});

// ExecArguments of an entry's text; std::nullopt also for an entry without Exec, one that needs a
// terminal, or a hidden one.
std::optional<std::vector<std::string>> DesktopEntryCommand(const std::string& entryText, const std::string& file,
                                                            const std::string& entryPath = {});

}  // namespace host
