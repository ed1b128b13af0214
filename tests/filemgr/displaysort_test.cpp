/*
 * Checks how display lines are ordered by one of their columns. The table cases send whole lists
 * through SortDisplayLines, while the direct tests call CompareDisplayLines and look at the sign
 * of its result. A line begins with the separator, so column 1 is the text after the first bar.
 * When the chosen column ties, the cases expect the name or the rest of the line to decide.
 */
#include "filemgr/displaysort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmar {
namespace {

// Takes the texts by value because they are moved into the lines. The second member of each line
// is left null, so the order can come from the text alone.
std::vector<std::string> Sorted(std::vector<std::string> texts, const DisplaySortParams& params)
{
    std::vector<DisplayLine> lines;
    for (std::string& text : texts) lines.push_back({std::move(text), nullptr});
    SortDisplayLines(lines, params);
    std::vector<std::string> out;
    for (const DisplayLine& line : lines) out.push_back(line.text);
    return out;
}

// One row of the table; what is printed on failure, since the generated test names carry only a
// number.
struct SortCase {
    const char* what;
    DisplaySortParams params;
    std::vector<std::string> input;
    std::vector<std::string> expected;
};

class DisplaySortTable : public ::testing::TestWithParam<SortCase> {};

TEST_P(DisplaySortTable, SortsLinesInTheExpectedOrder)
{
    const SortCase& c = GetParam();
    EXPECT_EQ(Sorted(c.input, c.params), c.expected) << c.what;
}

// The zero character means the column is compared whole, and the last member reverses the order.
constexpr DisplaySortParams kByName{'|', 1, '\0', DisplaySortKind::Text, false};
// The key starts after the first dot: a.b.txt has the key b.txt and so comes before zz.c with c
// and read.me with me.
constexpr DisplaySortParams kByExtension{'|', 1, '.', DisplaySortKind::Text, false};
// As numbers 9 comes before 10; as text it would come after.
constexpr DisplaySortParams kBySize{'|', 2, '\0', DisplaySortKind::Number, false};
// Text order would put 02/01/2000 before 12/31/1999, so the year has to be compared first.
constexpr DisplaySortParams kByDate{'|', 3, '\0', DisplaySortKind::Date, false};
constexpr DisplaySortParams kByAttributes{'|', 4, '\0', DisplaySortKind::Text, false};

// README with 9 and readme with 10 tie on the name, and the rest is compared as text, where "10"
// comes before "9". If that ties too, the bytes decide, so capitals come first.
INSTANTIATE_TEST_SUITE_P(
    Rules, DisplaySortTable,
    ::testing::Values(
        SortCase{"names ignore letter case",
                 kByName,
                 {"|beta|1", "|Alpha|2", "|gamma|3"},
                 {"|Alpha|2", "|beta|1", "|gamma|3"}},
        SortCase{"names equal but for case are ordered by the rest of the line",
                 kByName,
                 {"|README|9", "|readme|10"},
                 {"|readme|10", "|README|9"}},
        SortCase{"twins that differ only in case are two rows in byte order, whatever the input order",
                 kByName,
                 {"|readme|5", "|README|5", "|Readme|5"},
                 {"|README|5", "|Readme|5", "|readme|5"}},
        SortCase{"a name that is a prefix sorts first", kByName, {"|abc.txt|1", "|ab|1"}, {"|ab|1", "|abc.txt|1"}},
        SortCase{"reverse inverts the order",
                 DisplaySortParams{'|', 1, '\0', DisplaySortKind::Text, true},
                 {"|a|1", "|c|1", "|b|1"},
                 {"|c|1", "|b|1", "|a|1"}},
        SortCase{"names without a dot come first, by name, then by extension",
                 kByExtension,
                 {"|read.me|1", "|zz.c|1", "|readme|1", "|abc|1", "|a.b.txt|1"},
                 {"|abc|1", "|readme|1", "|a.b.txt|1", "|zz.c|1", "|read.me|1"}},
        SortCase{"sizes compare as numbers, equal sizes by name",
                 kBySize,
                 {"|b|10", "|c|9", "|a|10", "|d|1000000"},
                 {"|c|9", "|a|10", "|b|10", "|d|1000000"}},
        SortCase{"dates by year, month, day, hour and minute",
                 kByDate,
                 {"|a|1|02/01/2000 00:00", "|b|1|12/31/1999 23:59", "|c|1|12/31/1999 23:58", "|d|1|00/00/0000 00:00"},
                 {"|d|1|00/00/0000 00:00", "|c|1|12/31/1999 23:58", "|b|1|12/31/1999 23:59", "|a|1|02/01/2000 00:00"}},
        SortCase{"a minute decides within one hour",
                 kByDate,
                 {"|x|1|05/17/1994 13:10", "|y|1|05/17/1994 13:05"},
                 {"|y|1|05/17/1994 13:05", "|x|1|05/17/1994 13:10"}},
        SortCase{"attribute text puts '_' before letters",
                 kByAttributes,
                 {"|a|1|01/01/2000 00:00|A___", "|b|1|01/01/2000 00:00|____", "|c|1|01/01/2000 00:00|_HR_"},
                 {"|b|1|01/01/2000 00:00|____", "|c|1|01/01/2000 00:00|_HR_", "|a|1|01/01/2000 00:00|A___"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return "case" + std::to_string(info.index); });

// A missing column is not an error. The second call swaps the arguments to show that the sign
// turns with them.
TEST(DisplaySort, LinesWithoutTheColumnSortBeforeLinesWithIt)
{
    EXPECT_LT(CompareDisplayLines(kBySize, "|short", "|long|5"), 0);
    EXPECT_GT(CompareDisplayLines(kBySize, "|long|5", "|short"), 0);
}

// Without the limit zzz would get the extension 5. It has none, so it comes before aaa.x in spite
// of its name.
TEST(DisplaySort, ExtensionValueStopsAtTheSeparator)
{
    // The dot in the second column must not give the first column an extension.
    EXPECT_LT(CompareDisplayLines(kByExtension, "|zzz|1.5", "|aaa.x|1"), 0);
}

TEST(DisplaySort, ComparisonIsAntisymmetricAndIdenticalLinesAreEqual)
{
    // The last line repeats the first, so equality is also met between two separate strings. The
    // third has an empty date.
    const std::vector<std::string> lines = {"|a.txt|5|01/02/2000 10:00", "|B.TXT|5|01/02/2000 10:00", "|c|7|",
                                            "|a.txt|5|01/02/2000 10:00"};
    for (const DisplaySortParams& params : {kByName, kByExtension, kBySize, kByDate}) {
        for (const std::string& a : lines) {
            for (const std::string& b : lines) {
                const int ab = CompareDisplayLines(params, a, b);
                const int ba = CompareDisplayLines(params, b, a);
                EXPECT_EQ(ab<0, ba> 0) << a << " vs " << b;
                // Lines that differ only in case must not compare equal, or their order would
                // depend on the input.
                EXPECT_EQ(ab == 0, a == b) << a << " vs " << b;
            }
        }
    }
}

}  // namespace
}  // namespace kelmar
