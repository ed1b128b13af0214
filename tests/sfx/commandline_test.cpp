// The self-extractor's command line and when it may open a window.

#include "sfx/commandline.h"

#include <gtest/gtest.h>

namespace kelmar::sfx {
namespace {

TEST(StubCommandLine, AcceptedCommands)
{
    struct Case {
        std::vector<std::string> args;
        StubAction action;
        std::string destination;
        OverwriteMode overwrite;
        std::string password;
    };
    // Options work in either order, with the value as the next argument or after an equals sign.
    // Only the first equals sign separates, so --password=a=b gives a=b. Without an action the
    // window is chosen, even when a password is given, and an empty password is accepted.
    const Case cases[] = {
        {{}, StubAction::Window, "", OverwriteMode::Ask, ""},
        {{"--list"}, StubAction::List, "", OverwriteMode::Ask, ""},
        {{"--test", "--password", "pw"}, StubAction::Test, "", OverwriteMode::Ask, "pw"},
        {{"--extract-to", "out dir"}, StubAction::Extract, "out dir", OverwriteMode::Ask, ""},
        {{"--extract-to=out", "--overwrite=always"}, StubAction::Extract, "out", OverwriteMode::Always, ""},
        {{"--overwrite", "never", "--extract-to", "o"}, StubAction::Extract, "o", OverwriteMode::Never, ""},
        {{"--extract-to", "o", "--overwrite", "ask", "--password=a=b"},
         StubAction::Extract,
         "o",
         OverwriteMode::Ask,
         "a=b"},
        {{"--password", ""}, StubAction::Window, "", OverwriteMode::Ask, ""},
        {{"-h"}, StubAction::Help, "", OverwriteMode::Ask, ""},
        {{"--help"}, StubAction::Help, "", OverwriteMode::Ask, ""},
    };
    for (const Case& c : cases) {
        // Adds the arguments to a failure message, which would otherwise not tell the cases apart.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedCommandLine parsed = ParseCommandLine(c.args);
        // Has to stop the test, since the checks below dereference command.
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_EQ(parsed.command->action, c.action);
        EXPECT_EQ(parsed.command->destination, c.destination);
        EXPECT_EQ(parsed.command->overwrite, c.overwrite);
        EXPECT_EQ(parsed.command->password, c.password);
    }
}

TEST(StubCommandLine, RefusedCommandsSayWhy)
{
    struct Case {
        std::vector<std::string> args;
        std::string reason;  // part of the error
    };
    // A repeated --extract-to is refused like two different actions. A missing value and an empty
    // one are told apart: --extract-to lacks a value, --extract-to= lacks a directory. --overwrite
    // is refused both alone and with --test, because it needs an extraction.
    const Case cases[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"archive.zip"}, "unknown argument 'archive.zip'"},
        {{"--list", "--test"}, "only one of"},
        {{"--extract-to", "a", "--extract-to", "b"}, "only one of"},
        {{"--extract-to"}, "--extract-to needs a value"},
        {{"--extract-to="}, "--extract-to needs a directory"},
        {{"--extract-to", "o", "--overwrite", "sometimes"}, "not 'sometimes'"},
        {{"--overwrite", "always"}, "--overwrite goes with --extract-to"},
        {{"--test", "--overwrite", "never"}, "--overwrite goes with --extract-to"},
        {{"--list=yes"}, "--list takes no value"},
        {{"--password"}, "--password needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedCommandLine parsed = ParseCommandLine(c.args);
        // A refusal leaves command empty and puts the reason in error; only part of the text is
        // compared, so the rest of the wording may change.
        EXPECT_FALSE(parsed.command);
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}

TEST(StubCommandLine, UsageNamesTheProgramAndEveryOption)
{
    const std::string usage = UsageText("./backup.exe");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix, with the program name exactly as it was passed in.
    EXPECT_EQ(usage.rfind("usage: ./backup.exe ", 0), 0u) << usage;
    for (const char* option : {"--list", "--test", "--extract-to DIR", "--overwrite always|never|ask", "--password"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(StubCommandLine, AWindowNeedsADisplayOrANamedQtPlatform)
{
    struct Case {
        DisplayEnvironment environment;
        bool display;
    };
    // An empty variable counts as unset. Any one of the three values is enough, and a Qt platform
    // named explicitly, here offscreen, counts even without an X or Wayland display.
    const Case cases[] = {
        {{nullptr, nullptr, nullptr}, false},    {{"", "", ""}, false},
        {{":0", nullptr, nullptr}, true},        {{nullptr, "wayland-0", nullptr}, true},
        {{nullptr, nullptr, "offscreen"}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasDisplay(c.environment), c.display);
}

}  // namespace
}  // namespace kelmar::sfx
