#pragma once
// The self-extractor's command line. With no option it opens its window; the options run it
// headless, for scripts and terminals.

#include "sfx/sfxarchive.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmar::sfx {

enum class StubAction { Window, List, Test, Extract, Help };

struct StubCommand {
    StubAction action = StubAction::Window;
    std::string destination;  // for Extract
    OverwriteMode overwrite = OverwriteMode::Ask;
    std::string password;
};

struct ParsedCommandLine {
    std::optional<StubCommand> command;
    std::string error;  // why the arguments were refused, when command is empty
};

// The arguments after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& programName);

// Whether a window can be opened: an X or Wayland display, or a Qt platform named explicitly.
struct DisplayEnvironment {
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* qtPlatform = nullptr;      // QT_QPA_PLATFORM
};
DisplayEnvironment CurrentDisplayEnvironment();
bool HasDisplay(const DisplayEnvironment& environment);

}  // namespace kelmar::sfx
