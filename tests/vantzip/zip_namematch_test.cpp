/*
 * Tables of patterns and stored names pin down which archive entries a typed name selects.
 * NamePattern handles wildcards, recursion and case, while isExactName and isInExactTree compare
 * literally. matchComponent is tested alone on a single name part, and splitPatternList turns one
 * line of text into separate patterns. Typed separators may be backslashes although stored names
 * use slashes.
 */
#include "vantzip/zip/namematch.h"

#include <gtest/gtest.h>

namespace vantzip::zip {
namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    // Lets a wildcard reach into deeper directories: "*.*" takes "src/a.c" only when this is true.
    // A plain name gains nothing from it.
    bool recurse;
    bool expected;
};

TEST(NamePattern, CaseCountsUnlessIgnored)
{
    struct CaseRow {
        const char* pattern;
        const char* name;
        bool exactCase;
        bool ignoringCase;
    };
    // The row with equal spelling is the only one that matches in both modes. The others match
    // only when case is ignored.
    const CaseRow cases[] = {
        {"SRC\\MAIN.C", "Src/Main.c", false, true},
        {"readme", "README", false, true},
        {"readme", "readme", true, true},
        {"*.TXT", "a.txt", false, true},
        {"Docs\\*.*", "docs/a.txt", false, true},
        {"A?.txt", "ab.txt", false, true},
        // Latin-1 letters fold too when case is ignored.
        {"GRÜSSE.TXT", "grüsse.txt", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
        EXPECT_EQ(NamePattern(c.pattern).matches(c.name, true), c.exactCase);
        // The second constructor argument turns case folding on. Left out, as in the check above,
        // case counts.
        EXPECT_EQ(NamePattern(c.pattern, true).matches(c.name, true), c.ignoringCase);
    }
}

TEST(ExactNames, CompareBytesWithSeparatorsAlikeAndNoWildcards)
{
    struct ExactRow {
        const char* item;
        const char* stored;
        bool name;  // isExactName
        bool tree;  // isInExactTree
    };
    // A tree match must end at a separator, so "docs" takes "docs/a.txt" but not "docsx/a.txt". In
    // these rows an exact name is also in its own tree, and an empty item selects nothing.
    const ExactRow cases[] = {
        {"a?.txt", "a?.txt", true, true},
        {"a?.txt", "ab.txt", false, false},
        {"README", "readme", false, false},
        {"docs\\a.txt", "docs/a.txt", true, true},
        {"docs", "docs/", true, true},
        {"docs\\", "docs/", true, true},
        {"docs", "docs/a.txt", false, true},
        {"docs", "Docs/a.txt", false, false},
        {"docs", "docsx/a.txt", false, false},
        {"d*", "docs/a.txt", false, false},
        {"d*", "d*/", true, true},
        {"[x].txt", "x.txt", false, false},
        {"", "a", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " against " + c.stored);
        EXPECT_EQ(isExactName(c.item, c.stored), c.name);
        EXPECT_EQ(isInExactTree(c.item, c.stored), c.tree);
    }
}

TEST(NamePattern, FollowsTheMatchingContract)
{
    // Patterns are anchored at the archive root, so "dir\*.*" misses "other/dir/a.txt" even with
    // recursion. The slash at the end of a directory entry does not count as a level, which is why
    // "dir/sub/" matches that pattern without recursion.
    const MatchCase cases[] = {
        // Separators.
        {"src/main.c", "src/main.c", false, true},
        {"\\src\\main.c", "src/main.c", false, true},
        {".\\readme", "readme", false, true},
        // A plain name matches that entry only, with or without recursion.
        {"main.c", "src/main.c", true, false},
        {"src\\main.c", "src/main.cpp", false, false},
        {"doc", "doc/", false, true},
        {"doc\\", "doc/", false, true},
        // "*.*" matches every name, with or without a dot.
        {"*.*", "readme", false, true},
        {"*.*", "a.b.c", false, true},
        {"*.*", "src/a.c", false, false},
        {"*.*", "src/a.c", true, true},
        {"*.*", "docs/", false, true},
        // dir\*.* without recursion: the files directly in dir (and the directory's own entry).
        {"dir\\*.*", "dir/a.txt", false, true},
        {"dir\\*.*", "dir/sub/b.txt", false, false},
        {"dir\\*.*", "dir/sub/", false, true},
        {"dir\\*.*", "dir/", false, true},
        {"dir\\*.*", "dirx/a.txt", false, false},
        {"dir\\*.*", "other/dir/a.txt", true, false},
        // ... and with recursion everything below dir.
        {"dir\\*.*", "dir/sub/deeper/b.txt", true, true},
        {"dir\\*.c", "dir/sub/b.c", true, true},
        {"dir\\*.c", "dir/sub/b.h", true, false},
        // Wildcards never cross a separator; "?" is one character.
        {"*", "a/b", false, false},
        {"s*\\*.c", "src/x.c", false, true},
        {"file?.txt", "file1.txt", false, true},
        {"file?.txt", "file12.txt", false, false},
        {"*.tx", "a.txt", false, false},
        {"*a*b*", "xxaxxbxx", false, true},
        // An empty pattern matches nothing.
        {"", "a", true, false},
        {"\\", "a", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamePattern(c.pattern).matches(c.name, c.recurse), c.expected)
            << "pattern '" << c.pattern << "' name '" << c.name << "' recurse " << c.recurse;
    }
}

TEST(NamePattern, LongPatternsMatchInLinearTime)
{
    // A backtracking matcher would take exponential time on this pair.
    std::string pattern(30, '*');
    // The final "b" makes the first match fail, and only after a naive matcher has tried every way
    // to share 5000 letters among 30 stars. No time is measured, so such a matcher would show up
    // as a test that hangs.
    pattern += "b";
    std::string name(5000, 'a');
    EXPECT_FALSE(matchComponent(pattern, name));
    EXPECT_TRUE(matchComponent(pattern, name + "b"));
}

TEST(PatternList, SplitsOnRunsOfBlanks)
{
    // Tabs separate like spaces, and blanks at either end add no empty items. The parentheses
    // around the vector keep the macro from splitting its arguments at the commas.
    EXPECT_EQ(splitPatternList("  *.c   *.h\t*.txt "), (std::vector<std::string>{"*.c", "*.h", "*.txt"}));
    EXPECT_TRUE(splitPatternList("   ").empty());
}

}  // namespace
}  // namespace vantzip::zip
