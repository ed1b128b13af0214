/*
 * Checks how directory entries become the text of a file list: its lines, its totals, the
 * attribute letters, and the header with its button positions. The fixture fills one directory in
 * memory through Add, without touching a disk, and Lines passes it to BuildFileLines and keeps the
 * resulting texts. Lines and headers put a bar before each column, the first included, so even a
 * name on its own starts with one. The remaining tests call the text and layout functions directly
 * with plain numbers.
 */
#include "filemgr/filelist.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelmar {
namespace {

class FileLinesTest : public ::testing::Test {
protected:
    // Entries are keyed by name, so adding a name twice leaves just the later one. The parent
    // pointer refers to the fixture's own m_directory, which must stay in place while its children
    // are used.
    void Add(const std::string& name, uint64_t size, const std::string& date, uint16_t attributes)
    {
        auto file = std::make_unique<FMENTRY>();
        file->parent = &m_directory;
        file->parentPath = "c:\\data";
        file->name = name;
        file->size = size;
        file->dateText = date;
        file->attributes = attributes;
        m_directory.children[name] = std::move(file);
    }
    // BuildFileLines hands back the sum of sizes through its last argument. It is kept in m_total
    // for the test to check, and the next call overwrites it.
    std::vector<std::string> Lines(int columns, host::LetterCase nameCase, int key, bool reverse = false)
    {
        uint64_t total = 0;
        std::vector<std::string> out;
        for (const DisplayLine& line : BuildFileLines(m_directory, columns, nameCase, key, reverse, total))
            out.push_back(line.text);
        m_total = total;
        return out;
    }

    FMENTRY m_directory = MakeDirectory();

    static FMENTRY MakeDirectory()
    {
        FMENTRY directory;
        directory.name = "data";
        directory.parentPath = "c:";
        directory.kind = FMENTRY::Directory;
        return directory;
    }
    uint64_t m_total = 0;
};

TEST_F(FileLinesTest, LinesCarryTheShownColumnsInDisplayCase)
{
    Add("Read Me.txt", 5, "05/17/1994 13:05", kAttrArchive);
    Add("hidden.sys", 7, "01/02/2000 08:00", kAttrHidden | kAttrReadOnly);
    constexpr int all = kFmColumnDate | kFmColumnSize | kFmColumnAttributes;
    EXPECT_EQ(
        Lines(all, host::LetterCase::Upper, kFmSortName),
        (std::vector<std::string>{"|HIDDEN.SYS|7|01/02/2000|08:00|_HR_", "|READ ME.TXT|5|05/17/1994|13:05|A___"}));
    EXPECT_EQ(m_total, 12u);
    EXPECT_EQ(
        Lines(all, host::LetterCase::Lower, kFmSortName),
        (std::vector<std::string>{"|hidden.sys|7|01/02/2000|08:00|_hr_", "|read me.txt|5|05/17/1994|13:05|a___"}));
    EXPECT_EQ(Lines(kFmColumnSize, host::LetterCase::Upper, kFmSortName),
              (std::vector<std::string>{"|HIDDEN.SYS|7", "|READ ME.TXT|5"}));
    EXPECT_EQ(Lines(0, host::LetterCase::Upper, kFmSortName),
              (std::vector<std::string>{"|HIDDEN.SYS", "|READ ME.TXT"}));
}

TEST_F(FileLinesTest, NamesShowAsStoredOrWithEveryLetterInOneCase)
{
    // In stored order 'M' < 'R' < 'r', so README comes before readme. Shown in one case the two
    // names are equal, and the sizes 2 and 3 tell that their order has not changed.
    Add("Müller.txt", 1, "05/17/1994 13:05", 0);
    Add("README", 2, "05/17/1994 13:05", 0);
    Add("readme", 3, "05/17/1994 13:05", 0);
    struct Case {
        host::LetterCase nameCase;
        std::vector<std::string> lines;
    } cases[] = {
        {host::LetterCase::AsStored, {"|Müller.txt|1", "|README|2", "|readme|3"}},
        {host::LetterCase::Lower, {"|müller.txt|1", "|readme|2", "|readme|3"}},
        {host::LetterCase::Upper, {"|MÜLLER.TXT|1", "|README|2", "|README|3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(kFmColumnSize, c.nameCase, kFmSortName), c.lines) << static_cast<int>(c.nameCase);
}

TEST_F(FileLinesTest, ABarInANameDoesNotStartAColumn)
{
    // The bar separates columns, so one inside a name is shown as a broken bar, two bytes in
    // UTF-8. The expected literal is split because a b directly after \xA6 would be read as
    // another hex digit.
    Add("a|b.txt", 3, "05/17/1994 13:05", 0);
    EXPECT_EQ(Lines(kFmColumnSize, host::LetterCase::Lower, kFmSortName), std::vector<std::string>{"|a\xC2\xA6"
                                                                                                   "b.txt|3"});
}

TEST_F(FileLinesTest, EachKeySortsItsOwnColumnAndHiddenColumnsSortByName)
{
    // The values make text order and real order differ. As text 200 sorts before 30 and 02/01/2000
    // before 12/31/1999, yet the expected order is 4, 30, 200 and year before month. The zero date
    // and the missing extension of c come first.
    Add("b.txt", 30, "12/31/1999 23:59", kAttrArchive);
    Add("a.doc", 200, "02/01/2000 00:00", 0);
    Add("c", 4, "00/00/0000 00:00", kAttrArchive | kAttrSystem);
    constexpr int all = kFmColumnDate | kFmColumnSize | kFmColumnAttributes;
    struct Case {
        int columns;
        int key;
        bool reverse;
        std::vector<std::string> firstColumn;
    } cases[] = {
        {all, kFmSortName, false, {"a.doc", "b.txt", "c"}},
        {all, kFmSortName, true, {"c", "b.txt", "a.doc"}},
        {all, kFmSortExtension, false, {"c", "a.doc", "b.txt"}},
        {all, kFmSortSize, false, {"c", "b.txt", "a.doc"}},
        {all, kFmSortDate, false, {"c", "b.txt", "a.doc"}},
        {all, kFmSortAttributes, false, {"a.doc", "b.txt", "c"}},
        {kFmColumnSize | kFmColumnAttributes, kFmSortDate, false, {"a.doc", "b.txt", "c"}},
        {kFmColumnDate, kFmSortSize, false, {"a.doc", "b.txt", "c"}},
        {kFmColumnDate | kFmColumnAttributes, kFmSortAttributes, true, {"c", "b.txt", "a.doc"}},
        {kFmColumnDate, kFmSortDate, false, {"c", "b.txt", "a.doc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // The name lies between the leading bar and the next one: in "|c|4" the second bar is at
        // 2, so substr(1, 1) gives "c". Without a second bar the rest of the line is the name.
        for (const std::string& line : Lines(c.columns, host::LetterCase::Lower, c.key, c.reverse))
            names.push_back(
                line.substr(1, line.find('|', 1) == std::string::npos ? std::string::npos : line.find('|', 1) - 1));
        EXPECT_EQ(names, c.firstColumn) << "columns " << c.columns << " key " << c.key;
    }
}

TEST(FileListTexts, TotalsUseThreeRanges)
{
    // Commas split off the last two groups of three digits and nothing above them: 5000000000
    // becomes 5000,000,000. Lower groups keep their zeros, as in 1,050 below.
    struct Case {
        int files;
        uint64_t bytes;
        const char* total;
    } cases[] = {
        {0, 0, "Total 0 file(s) (0 bytes)"},
        {3, 999, "Total 3 file(s) (999 bytes)"},
        {3, 1000, "Total 3 file(s) (1,000 bytes)"},
        {3, 999999, "Total 3 file(s) (999,999 bytes)"},
        {3, 1000000, "Total 3 file(s) (1,000,000 bytes)"},
        {9, 1234567, "Total 9 file(s) (1,234,567 bytes)"},
        {1, 5000000000ull, "Total 1 file(s) (5000,000,000 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(TotalText(c.files, c.bytes), c.total);
    EXPECT_EQ(SelectedText(0, 0), "Selected 0 file(s) (0 bytes)");
    EXPECT_EQ(SelectedText(2, 1050), "Selected 2 file(s) (1,050 bytes)");
}

TEST(FileListTexts, AttributeLettersInOrderAHRS)
{
    EXPECT_EQ(AttributeText(0), "____");
    EXPECT_EQ(AttributeText(kAttrArchive), "A___");
    EXPECT_EQ(AttributeText(kAttrHidden | kAttrReadOnly), "_HR_");
    // The directory bit has no letter of its own, so all five bits still give four characters.
    EXPECT_EQ(AttributeText(kAttrArchive | kAttrHidden | kAttrReadOnly | kAttrSystem | kAttrDirectory), "AHRS");
}

TEST(FileHeader, ColumnsFollowTheDisplayBits)
{
    // Name and extension share the first column, 60 + 25 = 85. The 70 of the date button is
    // divided between date and time as 42 + 28.
    const HeaderButtonWidths widths{60, 25, 33, 70, 33};
    const FileHeader all = BuildFileHeader(kFmColumnDate | kFmColumnSize | kFmColumnAttributes, widths);
    EXPECT_EQ(all.columnCount, 5);
    EXPECT_EQ(all.text, "|Filename|Size|Date|Time|Attrib");
    EXPECT_EQ(all.minWidths, (std::vector<int>{85, 33, 42, 28, 33}));
    EXPECT_EQ(all.aligns, (std::vector<int>{0, 1, 0, 0, 0}));
    const FileHeader nameOnly = BuildFileHeader(0, widths);
    EXPECT_EQ(nameOnly.columnCount, 1);
    EXPECT_EQ(nameOnly.text, "|Filename");
}

TEST(FileHeader, ButtonsSpanTheirColumns)
{
    // Size starts at 120 - 5 and is 180 - 120 wide. The date button also covers the time column,
    // 300 - 180 = 120, and the last one gets 40 + 10. For the name, 0.7 of 115 is 80.5, cut to 80,
    // less one is 79.
    const HeaderPlacement all =
        PlaceFileHeaderButtons(kFmColumnDate | kFmColumnSize | kFmColumnAttributes, {20, 120, 180, 250, 300}, 40, 10);
    // d = 120 - 5; name 0.7 of it less one, ext the rest.
    EXPECT_EQ(all.name.x, 0);
    EXPECT_EQ(all.name.width, 79);
    EXPECT_EQ(all.ext.x, 79);
    EXPECT_EQ(all.ext.width, 36);
    EXPECT_EQ(all.size.x, 115);
    EXPECT_EQ(all.size.width, 60);
    EXPECT_EQ(all.date.x, 175);
    EXPECT_EQ(all.date.width, 120);
    EXPECT_EQ(all.attrib.x, 295);
    EXPECT_EQ(all.attrib.width, 50);

    // With date and time last, the button runs from 150 to the time column at 230 plus the closing
    // 40 + 10, which is 130.
    const HeaderPlacement dateLast = PlaceFileHeaderButtons(kFmColumnDate, {20, 150, 230}, 40, 10);
    EXPECT_FALSE(dateLast.size.visible);
    EXPECT_FALSE(dateLast.attrib.visible);
    EXPECT_EQ(dateLast.date.x, 145);
    EXPECT_EQ(dateLast.date.width, 230 + 50 - 150);

    // No column follows to bound the name, so name and extension divide 200 + 10 - 5 = 205.
    const HeaderPlacement nameOnly = PlaceFileHeaderButtons(0, {20}, 200, 10);
    EXPECT_EQ(nameOnly.name.width + nameOnly.ext.width, 205);
    EXPECT_FALSE(nameOnly.date.visible);
}

}  // namespace
}  // namespace kelmar
