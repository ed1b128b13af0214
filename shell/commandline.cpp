/*
 * Sorts the arguments into files, the program's own options and Qt options in one pass from left
 * to right. Help, version and an unknown option end the pass at once, so later arguments are not
 * examined, though files and settings gathered before them stay in the result. Qt options are
 * looked up in two tables, because those that take a value may use up the next argument as well.
 */
#include "shell/commandline.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelmar {
namespace {

// Options of QGuiApplication and QApplication, without their leading dash.
constexpr std::array<std::string_view, 17> kQtOptionsWithValue = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "display",         "geometry",
    "style",        "stylesheet",         "session",       "title",  "name",          "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "qwindowopacity",     "screen"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool Contains(const auto& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The Qt option's name ("style" for -style, --style and -style=x); empty when it is none.
std::string_view QtOptionName(std::string_view arg, bool& hasInlineValue)
{
    // Needs an argument of at least two characters that starts with a dash, which the parser
    // checks first; the offset is then within the string.
    std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
    const auto equals = name.find('=');
    hasInlineValue = equals != std::string_view::npos;
    // Without an equals sign the position is npos and the whole name is kept.
    name = name.substr(0, equals);
    return Contains(kQtOptionsWithValue, name) || Contains(kQtFlags, name) ? name : std::string_view();
}

}  // namespace

KelmarCommandLine ParseKelmarCommandLine(const std::vector<std::string>& args,
                                         const std::function<bool(const std::string&)>& isDirectory)
{
    KelmarCommandLine line;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as files, as does everything after "--".
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "-h" || arg == "--help") {
            line.action = KelmarCommandLine::Action::ShowHelp;
            return line;
        } else if (arg == "--version") {
            line.action = KelmarCommandLine::Action::ShowVersion;
            return line;
        } else if (arg == "--file-manager" || arg.starts_with("--file-manager=")) {
            line.fileManager = true;
            // "--file-manager" has 14 characters, so a longer argument has its "=" at index 14 and
            // the directory from 15 on. "--file-manager=" gives an empty directory, the same as
            // none.
            if (arg.size() > 14) {
                line.fileManagerDirectory = arg.substr(15);
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("-") && isDirectory(args[i + 1])) {
                // Advancing i keeps the directory from being listed as a file too.
                line.fileManagerDirectory = args[++i];
            }
        } else if (bool inlineValue = false; !QtOptionName(arg, inlineValue).empty()) {
            // "-style fusion" skips two arguments, "-style=fusion" one. If the value is missing at
            // the end, i merely passes the size and the loop stops.
            if (!inlineValue && Contains(kQtOptionsWithValue, QtOptionName(arg, inlineValue))) ++i;
        } else {
            line.action = KelmarCommandLine::Action::Wrong;
            line.wrongOption = arg;
            return line;
        }
    }
    return line;
}

}  // namespace kelmar
