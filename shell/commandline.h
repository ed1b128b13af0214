#pragma once

// The command line of kelmar: FILE..., --file-manager [DIR], --help, --version and "--", read
// before the windowing system is reached, so that --help works without a display. Qt's own
// options (-display, -style, ...) are passed over with their values; QApplication takes them.

#include <functional>
#include <string>
#include <vector>

namespace kelmar {

struct KelmarCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Wrong };
    Action action = Action::Run;
    std::vector<std::string> files;    // as given, in order
    bool fileManager = false;          // --file-manager: open an Ostrel Manager window
    std::string fileManagerDirectory;  // its directory as given; empty: the usual one
    std::string wrongOption;           // for Action::Wrong
};

inline constexpr int kExitWrongCommandLine = 2;

// args without the program name. The argument after --file-manager is its directory when it is
// not an option and isDirectory says it names one; otherwise it is a file.
KelmarCommandLine ParseKelmarCommandLine(const std::vector<std::string>& args,
                                         const std::function<bool(const std::string&)>& isDirectory);

}  // namespace kelmar
