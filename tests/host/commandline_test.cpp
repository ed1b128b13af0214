/*
 * Runs SplitCommandLine over a table of lines and compares each result with the expected
 * arguments.
 */
#include "host/commandline.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SplitsAtBlanksOutsideQuotes)
{
    using Args = std::vector<std::string>;
    // Quotes are dropped and join what touches them: a"b c"d gives the one word ab cd, while ""
    // gives an empty argument.
    const struct {
        const char* line;
        Args args;
    } cases[] = {
        {"notepad.exe c:\\readme.txt", {"notepad.exe", "c:\\readme.txt"}},
        {"  viewer \t  a  ", {"viewer", "a"}},
        {"xdg-open \"c:\\my files\\a b.txt\"", {"xdg-open", "c:\\my files\\a b.txt"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"prog \"unterminated quote", {"prog", "unterminated quote"}},
        {"prog a;rm -rf $HOME", {"prog", "a;rm", "-rf", "$HOME"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(host::SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
