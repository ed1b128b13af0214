/*
 * Turns the self-extractor's arguments into a StubCommand, or into a message saying why they were
 * refused. ParseCommandLine goes through them once from left to right and stops at the first
 * error; a rule that spans several options is checked after the loop. Without an action option the
 * command keeps its default, the window. The display helpers read the environment separately, so
 * that a caller can tell whether a window is possible.
 */
#include "sfx/commandline.h"

#include "sfx/stubtexts.h"

#include <cstdlib>

namespace kelmar::sfx {

namespace {

std::optional<OverwriteMode> OverwriteModeNamed(const std::string& name)
{
    if (name == "always") return OverwriteMode::Always;
    if (name == "never") return OverwriteMode::Never;
    if (name == "ask") return OverwriteMode::Ask;
    return std::nullopt;
}

// An empty variable counts the same as an unset one.
bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

// Splits "--name=value" into its two parts; a plain "--name" keeps value empty.
void SplitOption(const std::string& arg, std::string& name, std::optional<std::string>& value)
{
    // Splits at the first equals sign, so "--password=a=b" keeps "a=b" as its value.
    const auto eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
    } else {
        name = arg;
    }
}

ParsedCommandLine Refused(std::string why)
{
    return {std::nullopt, std::move(why)};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    StubCommand command;
    bool actionGiven = false;
    bool overwriteGiven = false;
    // Returns false from the second action on, even if it repeats the first or is --help.
    auto setAction = [&](StubAction action) {
        if (actionGiven) return false;
        command.action = action;
        actionGiven = true;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name;
        std::optional<std::string> value;
        SplitOption(args[i], name, value);
        // Uses the part after the equals sign if there was one, else consumes the next argument by
        // advancing i. That argument is taken as it stands, even when it begins with dashes.
        auto takeValue = [&]() -> bool {
            if (value) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        const bool takesValue = name == "--extract-to" || name == "--overwrite" || name == "--password";
        // Past this check value is set for the three options that take one, so the branches below
        // can dereference it.
        if (takesValue && !takeValue()) return Refused(name + " needs a value");
        if (!takesValue && value) return Refused(name + " takes no value");
        if (name == "--list" || name == "--test" || name == "--extract-to" || name == "--help" || name == "-h") {
            StubAction action = name == "--list"         ? StubAction::List
                                : name == "--test"       ? StubAction::Test
                                : name == "--extract-to" ? StubAction::Extract
                                                         : StubAction::Help;
            if (!setAction(action)) return Refused("give only one of --list, --test and --extract-to");
            if (action == StubAction::Extract) {
                // Reached by "--extract-to=" or an empty next argument, both of which pass the
                // check for a missing value.
                if (value->empty()) return Refused("--extract-to needs a directory");
                command.destination = *value;
            }
        } else if (name == "--overwrite") {
            auto mode = OverwriteModeNamed(*value);
            if (!mode) return Refused("--overwrite takes always, never or ask, not '" + *value + "'");
            command.overwrite = *mode;
            overwriteGiven = true;
        } else if (name == "--password") {
            command.password = *value;
        } else {
            return Refused("unknown argument '" + args[i] + "'");
        }
    }
    // Checked only once everything is read, so --overwrite may stand before or after --extract-to.
    if (overwriteGiven && command.action != StubAction::Extract) return Refused("--overwrite goes with --extract-to");
    return {command, {}};
}

std::string UsageText(const std::string& programName)
{
    return Fill(kUsage, programName);
}

DisplayEnvironment CurrentDisplayEnvironment()
{
    return {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM")};
}

bool HasDisplay(const DisplayEnvironment& environment)
{
    return IsSet(environment.display) || IsSet(environment.waylandDisplay) || IsSet(environment.qtPlatform);
}

}  // namespace kelmar::sfx
