/*
 * Checks how paths are matched against lists of DOS wildcard patterns, how an include and an
 * exclude list combine into one filter, and how a list is split into patterns. The table test runs
 * one path and one list per case, while the filter and the splitter have small tests of their own.
 */
#include "filemgr/matchlist.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmar {
namespace {

struct MatchCase {
    const char* path;
    const char* list;
    bool expected;
};

class MatchesListTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchesListTable, MatchesAsDosWildcards)
{
    const MatchCase& c = GetParam();
    // The last argument is the answer for an empty list. No case in the table has one, so false
    // never decides a result here.
    EXPECT_EQ(MatchesList(c.path, c.list, false), c.expected) << c.path << " against " << c.list;
}

// A pattern without a dot leaves the extension free: NOTES matches notes.txt. An extension is
// compared whole, so *.TX takes neither a.txt nor a.t. Directories on either side do not count.
// The generated names use the index because patterns hold characters a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Patterns, MatchesListTable,
    ::testing::Values(MatchCase{"notes.txt", "*.T?T", true}, MatchCase{"notes.txt", "NOTES", true},
                      MatchCase{"notes", "NOTES", true}, MatchCase{"notes", "NOTE?", true},
                      MatchCase{"note", "NOTE?", false}, MatchCase{"a.txt", "*.TX", false},
                      MatchCase{"a.t", "*.TX", false}, MatchCase{"readme.txt", "READ*.*", true},
                      MatchCase{"readme", "*.*", true}, MatchCase{"readme", "*.TXT", false},
                      MatchCase{"anything.txt", ".TXT", true}, MatchCase{"anything.doc", ".TXT", false},
                      MatchCase{"notes.txt", "NOTESX", false}, MatchCase{"notes.txt", "NOT*", true},
                      MatchCase{"archive.tar.gz", "*.GZ", true}, MatchCase{"c:\\docs\\sub\\Letter.TXT", "*.txt", true},
                      MatchCase{"/home/u/letter.txt", "c:\\other\\*.TXT", true}, MatchCase{"a.c", "*.H", false},
                      MatchCase{"a.c", "*.H *.C", true}, MatchCase{"a.c", "*.H,;|:*.C", true},
                      MatchCase{"a.h", "  *.H  ", true}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return "case" + std::to_string(info.index); });

TEST(MatchesList, EmptyListGivesTheValueForEmpty)
{
    EXPECT_TRUE(MatchesList("a.txt", "", true));
    EXPECT_FALSE(MatchesList("a.txt", "", false));
}

// An empty include list admits every path and an empty exclude list removes none. Exclusion wins:
// readme.txt matches both lists and is kept out.
TEST(AddFilter, IncludeAndExcludeListsCombine)
{
    struct Case {
        const char* path;
        const char* include;
        const char* exclude;
        bool passes;
    } cases[] = {
        {"readme.txt", "", "", true},
        {"readme.txt", "*.TXT", "READ*.*", false},
        {"notes.txt", "*.TXT", "READ*.*", true},
        {"notes.doc", "*.TXT", "READ*.*", false},
        {"notes.doc", "", "*.TXT", true},
    };
    for (const Case& c : cases) EXPECT_EQ(PassesAddFilter(c.path, c.include, c.exclude), c.passes) << c.path;
}

TEST(SplitPatternList, RunsOfSeparatorsMakeNoEmptyPatterns)
{
    EXPECT_EQ(SplitPatternList(" *.a, ;b|c:d  "), (std::vector<std::string>{"*.a", "b", "c", "d"}));
    EXPECT_TRUE(SplitPatternList(" ,;").empty());
}

}  // namespace
}  // namespace kelmar
