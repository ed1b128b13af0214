/*
 * Checks the text and number work behind an archive panel: file rows and their sorting, header
 * columns, status bar panes and saved window positions. The row tests and the selection and
 * directory totals build a small in-memory tree through AddFile and compare the strings that come
 * back, while the layout tests pass in pixel sizes as plain numbers. Column flags tie the row
 * tests together, because the same flags decide a row's fields, the sort column and the header.
 * The last test goes through a real INI file on a temporary drive.
 */
#include "archivewin/filerows.h"
#include "archivewin/statusbarlayout.h"
#include "archivewin/statustexts.h"
#include "controls/windowplacement.h"

#include "host/ini.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace kelmar {
namespace {

// Four flags but six fields in a row: the name is shown whatever the flags say, and the date flag
// yields both a date and a time column.
constexpr int kAllColumns = kColumnDate | kColumnSize | kColumnCompressed | kColumnRatio;

// The parent takes ownership of the new node, so the returned pointer is borrowed and must not
// outlive the tree. The parent must not be null, as it is dereferenced at once.
ZIPNODE* AddFile(ZIPNODE* parent, const std::string& name, uint64_t size, uint64_t compressed,
                 const std::string& dateTime = "01/02/1995 10:30", uint16_t flags = 0)
{
    auto node = MakeChildNode(*parent, NodeKind::File, name);
    node->size = size;
    node->compressedSize = compressed;
    node->dateTime = dateTime;
    node->flags = flags;
    // Taken before the move, because afterwards node can no longer be relied on to point at the
    // file.
    ZIPNODE* raw = node.get();
    AddChild(parent, std::move(node));
    return raw;
}

std::vector<std::string> Texts(const std::vector<DisplayLine>& lines)
{
    std::vector<std::string> texts;
    for (const DisplayLine& line : lines) texts.push_back(line.text);
    return texts;
}

// FileRowText puts size, compressed size, ratio and date in that order after the name, each behind
// a bar. The ratio is the share saved: 250 of 1000 leaves 75%. A size of zero gives 0% instead of
// a division. Date and time still share one field here.
TEST(FileRows, TextOfEveryColumnAndTheRatioRule)
{
    auto root = NewArchiveRoot("c:\\", "test.zip");
    struct Case {
        const char* name;
        uint64_t size, compressed;
        int flags;
        const char* expected;
    };
    // In the last case the bar becomes the UTF-8 bytes C2 A6. A hex escape runs on through every
    // following hex digit, so a letter from a to f right after it would need a split literal.
    const Case cases[] = {
        {"a.txt", 1000, 250, kAllColumns, "|a.txt|1000|250|75%|01/02/1995 10:30"},
        {"b.bin", 100, 100, kColumnRatio, "|b.bin|0%"},  // not smaller: 0%
        {"c.bin", 100, 120, kColumnRatio, "|c.bin|0%"},  // stored bigger than the original
        {"d.bin", 0, 0, kColumnRatio | kColumnSize, "|d.bin|0|0%"},
        {"e.txt", 3, 2, kColumnRatio, "|e.txt|33%"},  // truncated, not rounded
        {"f.txt", 5, 1, 0, "|f.txt"},
        {"g|h.txt", 5, 1, kColumnSize, "|g\xC2\xA6h.txt|5"},  // a bar in a name starts no column
    };
    for (const Case& c : cases) {
        ZIPNODE* file = AddFile(root.get(), c.name, c.size, c.compressed);
        EXPECT_EQ(FileRowText(*file, c.flags), c.expected) << c.name;
    }
}

TEST(FileRows, DateAndTimeFallIntoTwoColumns)
{
    auto root = NewArchiveRoot("c:\\", "test.zip");
    AddFile(root.get(), "my file.txt", 10, 5, "01/02/1995 10:30");
    const auto rows = BuildFileRows(*root, kColumnDate | kColumnSize, kSortName, false, host::LetterCase::Upper);
    // An assertion rather than an expectation, as the next checks index the first row.
    ASSERT_EQ(rows.size(), 1u);
    // The blank inside the name stays; display case upper-cases the whole row.
    EXPECT_EQ(rows[0].text, "|MY FILE.TXT|10|01/02/1995|10:30");
    // The leading bar opens the first field and adds no empty one, so the name is field 0 and the
    // four fields are name, size, date and time.
    EXPECT_EQ(SplitHierFields(rows[0].text).size(), 4u);
    const auto noDate = BuildFileRows(*root, kColumnSize, kSortName, false, host::LetterCase::Lower);
    EXPECT_EQ(noDate[0].text, "|my file.txt|10");
}

// Names that differ only in case are two rows, and a '|' in a name leaves every column in place.
TEST(FileRows, CaseTwinsAndBarsKeepTheirRowsAndColumns)
{
    auto root = NewArchiveRoot("c:\\", "test.zip");
    AddFile(root.get(), "README", 1, 1);
    AddFile(root.get(), "readme", 2, 2);
    AddFile(root.get(), "x|y|z", 3, 3);
    const auto rows = BuildFileRows(*root, kAllColumns, kSortName, false, host::LetterCase::AsStored);
    ASSERT_EQ(rows.size(), 3u);
    // The sizes identify the rows, since the names of the twins differ only in case. Sorting them
    // keeps the test independent of the order in which the twins come out.
    std::vector<std::string> sizes;
    for (const DisplayLine& row : rows) {
        const std::vector<std::string_view> fields = SplitHierFields(row.text);
        // A raw bar kept from "x|y|z" would make eight fields here and shift the size away from
        // index 1.
        ASSERT_EQ(fields.size(), 6u) << row.text;
        sizes.emplace_back(fields[1]);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"1", "2", "3"}));
}

// Sort columns count from 1 and hidden columns take no number, so the compressed size is column 3
// beside the size and column 2 without it. The date follows the ratio. A key whose column is
// hidden falls back to the name as text, and the extension key stays on column 1 with a dot as its
// extension mark.
TEST(FileRows, SortKeysFollowTheShownColumns)
{
    struct Case {
        int key;
        int flags;
        int column;
        char extension;
        DisplaySortKind kind;
    };
    using K = DisplaySortKind;
    const Case cases[] = {
        {kSortName, kAllColumns, 1, '\0', K::Text},
        {kSortExtension, kAllColumns, 1, '.', K::Text},
        {kSortSize, kAllColumns, 2, '\0', K::Number},
        {kSortSize, kColumnCompressed, 1, '\0', K::Text},  // hidden size column: by name
        {kSortCompressed, kAllColumns, 3, '\0', K::Number},
        {kSortCompressed, kColumnCompressed, 2, '\0', K::Number},
        {kSortCompressed, kColumnSize, 1, '\0', K::Text},
        {kSortDate, kAllColumns, 5, '\0', K::Date},
        {kSortDate, kColumnDate | kColumnRatio, 3, '\0', K::Date},
        {kSortDate, kColumnSize, 1, '\0', K::Text},
        {kSortRatio, kAllColumns, 4, '\0', K::Number},
        {kSortRatio, kColumnRatio, 2, '\0', K::Number},
        {kSortRatio, kColumnRatio | kColumnCompressed, 3, '\0', K::Number},
        {kSortRatio, kColumnSize, 1, '\0', K::Text},
    };
    for (const Case& c : cases) {
        const DisplaySortParams params = FileSortParams(c.key, true, c.flags);
        EXPECT_EQ(params.column, c.column) << c.key << "/" << c.flags;
        EXPECT_EQ(params.extension, c.extension) << c.key << "/" << c.flags;
        EXPECT_EQ(params.kind, c.kind) << c.key << "/" << c.flags;
        EXPECT_TRUE(params.reverse);
        EXPECT_EQ(params.separator, '|');
    }
}

// The numeric sort matters: compared as text, 10000 would come before 20. Ties at 500 are settled
// by name, and reversing turns the complete order, so zeta then precedes alpha.
TEST(FileRows, EqualSizesAreOrderedByNameAndReverseTurnsTheOrder)
{
    auto root = NewArchiveRoot("c:\\", "test.zip");
    AddFile(root.get(), "zeta.txt", 500, 100);
    AddFile(root.get(), "alpha.txt", 500, 200);
    AddFile(root.get(), "mid.txt", 20, 10);
    AddFile(root.get(), "big.txt", 10000, 10);
    const int flags = kColumnSize;
    EXPECT_EQ(Texts(BuildFileRows(*root, flags, kSortSize, false, host::LetterCase::Lower)),
              (std::vector<std::string>{"|mid.txt|20", "|alpha.txt|500", "|zeta.txt|500", "|big.txt|10000"}));
    EXPECT_EQ(Texts(BuildFileRows(*root, flags, kSortSize, true, host::LetterCase::Lower)),
              (std::vector<std::string>{"|big.txt|10000", "|zeta.txt|500", "|alpha.txt|500", "|mid.txt|20"}));
    // With the size hidden the size key sorts by name.
    EXPECT_EQ(Texts(BuildFileRows(*root, 0, kSortSize, false, host::LetterCase::Lower)),
              (std::vector<std::string>{"|alpha.txt", "|big.txt", "|mid.txt", "|zeta.txt"}));
}

TEST(FileRows, ColumnsAndHeaderTextFromTheFlags)
{
    const std::array<int, kHeaderButtons> buttons = {60, 30, 40, 41, 25, 101};
    // The name column takes the first two button widths together, 60 + 30 = 90, and the last width
    // of 101 is divided between date and time as 60 + 41.
    const FileColumns all = BuildFileColumns(kAllColumns, buttons);
    EXPECT_EQ(all.columnCount, 6);
    EXPECT_EQ(all.headerText, "|Filename|Size|Comp|Ratio|Date|Time");
    // Pairs of minimum width and alignment; the numeric columns have alignment 1, while name, date
    // and time have 0.
    const std::vector<std::pair<int, int>> expected = {{90, 0}, {40, 1}, {41, 1}, {25, 1}, {60, 0}, {41, 0}};
    ASSERT_EQ(all.columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all.columns[i].minWidth, expected[i].first) << i;
        EXPECT_EQ(all.columns[i].align, expected[i].second) << i;
    }
    const FileColumns some = BuildFileColumns(kColumnCompressed, buttons);
    EXPECT_EQ(some.columnCount, 2);
    EXPECT_EQ(some.headerText, "|Filename|Comp");
}

TEST(FileRows, HeaderButtonsSitOverTheirColumns)
{
    HierHeaderLayout layout;
    layout.x = {18, 120, 170, 220, 260, 340};
    layout.lastWidth = 40;
    layout.gap = 10;
    // Buttons after the name pair start half a gap left of their columns, so 120, 170, 220 and 260
    // become 115, 165, 215 and 255. Their widths are therefore the distances between column
    // starts.
    const auto places = PlaceHeaderButtons(layout, kAllColumns);
    // d = 120 - 5 = 115; "Filename" gets trunc(0.7 * 115) - 1 = 79, "Ext" the rest up to 115.
    EXPECT_EQ(places[kButtonFilename].x, 0);
    EXPECT_EQ(places[kButtonFilename].width, 79);
    EXPECT_EQ(places[kButtonExt].x, 79);
    EXPECT_EQ(places[kButtonExt].x + places[kButtonExt].width, 115);
    EXPECT_EQ(places[kButtonSize].x, 115);
    EXPECT_EQ(places[kButtonSize].width, 50);
    EXPECT_EQ(places[kButtonComp].x, 165);
    EXPECT_EQ(places[kButtonRatio].x, 215);
    EXPECT_EQ(places[kButtonRatio].width, 40);
    EXPECT_EQ(places[kButtonDate].x, 255);
    // One button spans date and time: 80 from the date's start to the time's, plus the last width
    // 40 and the gap 10, makes 130.
    EXPECT_EQ(places[kButtonDate].width, 340 - 260 + 50);
    for (const auto& place : places) EXPECT_TRUE(place.visible);

    // Only the name and the ratio: the ratio is the last column, its button E wide.
    HierHeaderLayout two;
    two.x = {18, 150};
    two.lastWidth = 30;
    // The gap is left at its default here; 150 becoming 145 and 30 becoming 40 both correspond to
    // a gap of 10.
    const auto some = PlaceHeaderButtons(two, kColumnRatio);
    EXPECT_FALSE(some[kButtonSize].visible);
    EXPECT_FALSE(some[kButtonComp].visible);
    EXPECT_FALSE(some[kButtonDate].visible);
    EXPECT_TRUE(some[kButtonRatio].visible);
    EXPECT_EQ(some[kButtonRatio].x, 145);
    EXPECT_EQ(some[kButtonRatio].width, 40);

    // One column only: d comes from the last width and the gap.
    HierHeaderLayout one;
    one.x = {18};
    one.lastWidth = 100;
    // With no second column to measure from, d is 100 plus half a gap, 105. The name button gets
    // 73 - 1 = 72 and the extension button the remaining 33.
    const auto alone = PlaceHeaderButtons(one, 0);
    EXPECT_EQ(alone[kButtonFilename].width, static_cast<int>(0.7 * 105) - 1);
    EXPECT_EQ(alone[kButtonExt].x + alone[kButtonExt].width, 105);
}

TEST(StatusTexts, SizesSwitchFromKToMAfterOneMillion)
{
    struct Case {
        double bytes;
        const char* text;
    };
    // Units are powers of 1000, and the value is rounded to one decimal and padded to five
    // characters. The limit itself still counts as K, which is why 1000000 prints wider than the
    // rest.
    const Case cases[] = {
        {0, "  0.0K"}, {999, "  1.0K"}, {1000000, "1000.0K"}, {1000001, "  1.0M"}, {123456789, "123.5M"},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeStatusText(c.bytes), c.text) << c.bytes;
}

// Unlike the row column, this ratio goes negative when the packed size is larger: 1 - 13 = -12,
// shown as -1200%. An original size of zero gives 0%.
TEST(StatusTexts, RatioOfTheSelection)
{
    EXPECT_EQ(RatioStatusText(0, 0), " 0%");
    EXPECT_EQ(RatioStatusText(1000, 250), "75%");
    EXPECT_EQ(RatioStatusText(1000, 995), " 0%");
    // The ratio is computed in floating point and truncated: 1 - 0.9 is a hair below 0.1.
    EXPECT_EQ(RatioStatusText(1000, 900), " 9%");
    EXPECT_EQ(RatioStatusText(3, 2), "33%");
    EXPECT_EQ(RatioStatusText(1, 13), "-1200%");
    // Sizes from a hostile archive: the ratio bottoms out instead of overflowing the conversion.
    EXPECT_EQ(RatioStatusText(1, 1e30), "-9223372036854775808%");
}

TEST(StatusTexts, SelectionAndDirectoryPanes)
{
    auto root = NewArchiveRoot("c:\\", "test.zip");
    const ZIPNODE* a = AddFile(root.get(), "a.txt", 600000, 100000);
    const ZIPNODE* b = AddFile(root.get(), "b.txt", 400001, 150000);
    auto sub = MakeChildNode(*root, NodeKind::Directory, "sub");
    ZIPNODE* dir = sub.get();
    AddChild(root.get(), std::move(sub));
    AddFile(dir, "c.txt", 1000, 1000);

    // The sums are 1000001 and 250000 bytes, just past the switch to M, and the ratio is worked
    // out from the sums, not averaged over the files.
    const auto selected = SelectionStatusTexts({a, b});
    EXPECT_EQ(selected[0], "2 file(s) selected");
    EXPECT_EQ(selected[1], "  1.0M");
    EXPECT_EQ(selected[2], "250.0K");
    EXPECT_EQ(selected[3], "75%");
    const auto none = SelectionStatusTexts({});
    EXPECT_EQ(none[0], "0 file(s) selected");
    EXPECT_EQ(none[3], " 0%");

    // The count is of the direct files; the sums reach into sub-directories.
    const auto totals = DirectoryStatusTexts(*root);
    EXPECT_EQ(totals[0], "2 total file(s)");
    EXPECT_EQ(totals[1], "  1.0M");
    EXPECT_EQ(totals[2], "251.0K");
    EXPECT_EQ(totals[3], "74%");  // 1 - 251000 / 1001001
}

TEST(StatusBarLayout, PaneWidthsForSixHundredPixels)
{
    // half = (600 - 2 - 2 - 20) / 2 = 288; each pane as wide as its widest text, gaps on top.
    const auto panes = LayoutStatusPanes(600, 2, 2, {48, 32});
    // On the right, panes 6 to 8 need 48 + 48 + 32, and four gaps of 2 add 8, so pane 5 receives
    // the remaining 288 - 136 = 152.
    const int expected[] = {1, 48, 48, 32, 20, 152, 48, 48, 32};
    for (int i = 0; i < kStatusPanes; ++i) EXPECT_EQ(panes[i].width, expected[i]) << i;
    EXPECT_EQ(panes[0].style, PaneStyle::Stretch);
    EXPECT_EQ(panes[4].style, PaneStyle::PopOut);
    EXPECT_EQ(panes[4].id, 4);
    for (int i : {1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_EQ(panes[i].style, PaneStyle::Normal) << i;
        EXPECT_EQ(panes[i].id, 0) << i;
    }
}

TEST(StatusBarLayout, NarrowFramesKeepEveryPaneAtLeastOnePixel)
{
    // half = (40 - 4 - 2 - 20) / 2 = 7: pane 8 gets 7 - 4 = 3, the others what is left, at least 1.
    const auto panes = LayoutStatusPanes(40, 4, 2, {48, 32});
    for (int i = 1; i < kStatusPanes; ++i) EXPECT_GE(panes[i].width, 1) << i;
    // Pane 8 and its gap of 4 use up the whole half of 7, so pane 5 has nothing left and falls
    // back to the minimum.
    EXPECT_EQ(panes[8].width, 3);
    EXPECT_EQ(panes[5].width, 1);
}

// Missing or empty fields read as 0, but an empty string means no position at all. A window fits
// when its far edges at most touch the area: 10 + 400 = 410 passes for a width of 410 and fails
// for 409.
TEST(WindowPlacement, ParseAndFormat)
{
    EXPECT_EQ(ParseWindowPos(""), std::nullopt);
    EXPECT_EQ(ParseWindowPos("10,20,400,300,3,120"), (WindowPos{10, 20, 400, 300, 3, 120}));
    EXPECT_EQ(ParseWindowPos("10,20"), (WindowPos{10, 20, 0, 0, 0, 0}));
    EXPECT_EQ(ParseWindowPos("5,,7"), (WindowPos{5, 0, 7, 0, 0, 0}));
    EXPECT_EQ(FormatWindowPos({5, 5, 300, 200, 1, 150}), "5,5,300,200,1,150");
    EXPECT_TRUE(FitsArea({10, 20, 400, 300, 3, 120}, 410, 320));
    EXPECT_FALSE(FitsArea({10, 20, 400, 300, 3, 120}, 409, 320));
    EXPECT_FALSE(FitsArea({10, 20, 400, 300, 3, 120}, 410, 319));
    // Numbers from a damaged INI file: edges past the end of int and sizes of nothing never fit.
    EXPECT_FALSE(FitsArea({5, 5, INT_MAX, 100, 1, 0}, 640, 480));
    EXPECT_FALSE(FitsArea({5, 5, 100, INT_MAX, 1, 0}, 640, 480));
    EXPECT_FALSE(FitsArea({10, 10, -400, -300, 1, 0}, 640, 480));
    EXPECT_FALSE(FitsArea({10, 10, 0, 300, 1, 0}, 640, 480));
}

TEST(WindowPlacement, RoundTripThroughTheIniFile)
{
    host::testing::TempDrives drives("C");
    const std::string ini = drives.IniFile();
    // Before anything is written, a missing position is reported as nullopt, while a missing split
    // width reads as 0.
    EXPECT_EQ(ReadLastWindowPos(ini, 1), std::nullopt);
    EXPECT_EQ(ReadDefaultSplitWidth(ini), 0);
    WriteWindowPlacement(ini, 2, {5, 5, 300, 200, 1, 150});
    // Reading the raw keys pins the stored format, which a round trip alone would not notice
    // changing. The position goes to the numbered window's own section, the split width to the
    // shared "Zip" section.
    EXPECT_EQ(host::IniReadString(ini, "Zip2", "LastWindowPos", ""), "5,5,300,200,1,150");
    EXPECT_EQ(host::IniReadString(ini, "Zip", "DefaultSplitWidth", ""), "150");
    EXPECT_EQ(ReadLastWindowPos(ini, 2), (WindowPos{5, 5, 300, 200, 1, 150}));
    // Saving window 2 must leave window 1 without a position.
    EXPECT_EQ(ReadLastWindowPos(ini, 1), std::nullopt);
    EXPECT_EQ(ReadDefaultSplitWidth(ini), 150);
}

}  // namespace
}  // namespace kelmar
