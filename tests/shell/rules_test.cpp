// The shell's decisions without windows: Preferences conversions, recent files, REG.DAT entries,
// start-up choices, window tiling.
#include "host/atomicfile.h"
#include "host/filestat.h"
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "shell/bubble.h"
#include "shell/preferences/preferencerules.h"
#include "shell/recentfiles.h"
#include "shell/registration.h"
#include "shell/startup.h"
#include "shell/windowtiling.h"
#include "host/testing/scriptedprompter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmar {
namespace {

using host::testing::Box;

// Checks both directions from one table, so the two functions have to stay exact inverses over the
// four radio positions.
TEST(PreferenceRules, OverwriteRadioIndexMapsToCodes)
{
    const struct {
        int index;
        OverwriteMode mode;
    } cases[] = {
        {0, OverwriteMode::Always}, {1, OverwriteMode::Prompt}, {2, OverwriteMode::Never}, {3, OverwriteMode::IfNewer}};
    for (const auto& c : cases) {
        EXPECT_EQ(OverwriteFromIndex(c.index), c.mode) << c.index;
        EXPECT_EQ(OverwriteIndex(c.mode), c.index) << c.index;
    }
}

TEST(PreferenceRules, ScrollRequestsStepAndLimit)
{
    // "Up" raises the value, and the page step belongs to the range: 2 for compression, 5 for the
    // tooltip delay. Results are limited to 0..9 and 0..20, so 8 + 2 gives 9, 18 + 5 gives 20 and
    // 3 - 5 gives 0. The thumb counts only for the two thumb requests, and it is limited as well:
    // 12 becomes 9. In the other rows it is 0 and must not leak into the result.
    const struct {
        int value;
        ScrollRequest request;
        int thumb;
        const ScrollRange* range;
        int expected;
    } cases[] = {
        {5, ScrollRequest::LineUp, 0, &kCompressionScroll, 6},
        {5, ScrollRequest::LineDown, 0, &kCompressionScroll, 4},
        {5, ScrollRequest::PageUp, 0, &kCompressionScroll, 7},
        {5, ScrollRequest::PageDown, 0, &kCompressionScroll, 3},
        {9, ScrollRequest::LineUp, 0, &kCompressionScroll, 9},
        {8, ScrollRequest::PageUp, 0, &kCompressionScroll, 9},
        {1, ScrollRequest::PageDown, 0, &kCompressionScroll, 0},
        {5, ScrollRequest::ThumbTrack, 2, &kCompressionScroll, 2},
        {5, ScrollRequest::ThumbPosition, 12, &kCompressionScroll, 9},
        {5, ScrollRequest::Other, 0, &kCompressionScroll, 5},
        {10, ScrollRequest::PageUp, 0, &kToolTipDelayScroll, 15},
        {18, ScrollRequest::PageUp, 0, &kToolTipDelayScroll, 20},
        {3, ScrollRequest::PageDown, 0, &kToolTipDelayScroll, 0},
        {0, ScrollRequest::LineUp, 0, &kToolTipDelayScroll, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollValue(c.value, c.request, c.thumb, *c.range), c.expected)
            << c.value << " " << static_cast<int>(c.request);
}

TEST(PreferenceRules, ArchiveWindowSortButtonFallsBackToNameForHiddenColumns)
{
    // The display value is a set of column bits, and a sort needs its column's bit. 27 is 1 + 2 +
    // 8 + 16; dropping 1 gives 26 and hides sort 4, dropping 2 gives 25 and hides sort 8, dropping
    // 8 gives 19 and hides sort 16, dropping 16 gives 11 and hides sort 64. Sorts 1 and 2 depend
    // on no column, as {2, 0, 1} shows. The reverse bit 32 is ignored, so 2 + 32 still selects
    // button 1.
    const struct {
        int sort;
        int display;
        int button;
    } cases[] = {
        {1, 27, 0},  {2, 0, 1},   {4, 27, 2},  {4, 26, 0},  {8, 27, 3},      {8, 25, 0},
        {16, 27, 4}, {16, 19, 0}, {64, 27, 5}, {64, 11, 0}, {2 + 32, 27, 1}, {0, 27, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveWindowSortButton(c.sort, c.display), c.button) << c.sort << "/" << c.display;
}

TEST(PreferenceRules, FileManagerSortButtonLeavesUnknownCodesUnselected)
{
    // Here -1 means no button, unlike the archive window, which falls back to 0. Sort 4 needs
    // display bit 1 and sort 8 needs bit 2; 16 has no button even with both columns shown. 33 is 1
    // + 32, so the reverse bit is masked off before the lookup.
    const struct {
        int sort;
        int display;
        int button;
    } cases[] = {{1, 3, 0},  {2, 3, 1},   {4, 3, 2},   {4, 2, -1}, {8, 3, 3},
                 {8, 1, -1}, {16, 3, -1}, {48, 3, -1}, {33, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FileManagerSortButton(c.sort, c.display), c.button) << c.sort << "/" << c.display;
}

TEST(PreferenceRules, SortStoredFromButtonAndReverse)
{
    // Button 5 stores 64 and not 32, because 32 is the reverse bit. Button numbers therefore can't
    // be turned into codes by shifting alone.
    EXPECT_EQ(SortFromButton(ArchiveWindowSort(), 5, 1, false), 64);
    EXPECT_EQ(SortFromButton(ArchiveWindowSort(), 4, 1, true), 16 + 32);
    EXPECT_EQ(SortFromButton(FileManagerSort(), 3, 1, false), 8);
    // No button selected: the old code stays, the reverse bit follows the check box.
    EXPECT_EQ(SortFromButton(FileManagerSort(), -1, 16, false), 16);
    EXPECT_EQ(SortFromButton(FileManagerSort(), -1, 16, true), 48);
    // The reverse bit is set, not added: 48 already contains 32 and must stay 48.
    EXPECT_EQ(SortFromButton(FileManagerSort(), -1, 48, true), 48);
    EXPECT_EQ(SortFromButton(FileManagerSort(), -1, 48, false), 16);
}

TEST(PreferenceRules, ClearingAColumnMovesItsSortToName)
{
    // Bit 1 is missing from 2 + 8 + 16, so button 2 starts disabled; button 3 depends on bit 2 and
    // is both enabled and selected.
    SortRadios choice = SortRadiosFor(ArchiveWindowSort(), 2 + 8 + 16, 3);  // date hidden, size sort
    EXPECT_FALSE(choice.enabled[2]);
    EXPECT_TRUE(choice.enabled[3]);
    // Clearing the column behind the selected button must also move the selection, or a disabled
    // button would stay selected.
    ColumnToggled(ArchiveWindowSort(), 2, false, choice);
    EXPECT_EQ(choice.selected, 0);
    EXPECT_FALSE(choice.enabled[3]);
    ColumnToggled(ArchiveWindowSort(), 16, false, choice);  // ratio, not selected
    EXPECT_EQ(choice.selected, 0);
    EXPECT_FALSE(choice.enabled[5]);
    // Showing the column again only enables its button. The earlier selection is not remembered,
    // so it stays on 0.
    ColumnToggled(ArchiveWindowSort(), 2, true, choice);
    EXPECT_TRUE(choice.enabled[3]);
    EXPECT_EQ(choice.selected, 0);
}

TEST(PreferenceRules, FontConversionsAndFirstPage)
{
    EXPECT_EQ(FontLabel("MS Sans Serif", 8), "MS Sans Serif 8pt");
    EXPECT_EQ(FontHeightForPoints(8, 96), -11);   // (768 + 71) / 72 = 11
    EXPECT_EQ(FontHeightForPoints(10, 96), -14);  // (960 + 71) / 72 = 14
    // The division rounds up, but an exact result gains nothing: (576 + 71) / 72 is still 8.
    EXPECT_EQ(FontHeightForPoints(8, 72), -8);
    // Tenths of a point are cut off, not rounded: 95 gives 9.
    EXPECT_EQ(PointsFromTenths(95), 9);
    EXPECT_EQ(PointsFromTenths(120), 12);
    // Only 0 to 3 are accepted as a remembered page; other values, negative ones included, open
    // page 1 instead of page 0.
    const struct {
        int last;
        int page;
    } pages[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {9, 1}, {-1, 1}};
    for (const auto& p : pages) EXPECT_EQ(InitialPreferencesPage(p.last), p.page) << p.last;
}

TEST(PreferenceRules, TooltipIntervalIsAtLeastSixtyMilliseconds)
{
    // The delay counts tenths of a second. Only 0 falls below the floor and is raised to 60 ms; 1
    // already gives 100.
    const struct {
        int delay;
        int ms;
    } cases[] = {{0, 60}, {1, 100}, {10, 1000}, {20, 2000}};
    for (const auto& c : cases) EXPECT_EQ(TooltipTimerInterval(c.delay), c.ms) << c.delay;
}

class TempDirectoryCheck : public host::testing::TempDrivesTest {};

TEST_F(TempDirectoryCheck, EmptyMissingAndExistingPaths)
{
    ASSERT_TRUE(Drives().MakeDirs("c:\\tmp"));
    host::testing::ScriptedPrompter prompter;
    // The one box scripted here belongs to the empty path, which is reported even with
    // TempCheck::Quiet. The next two calls have no box scripted: an existing directory needs no
    // question, and Quiet suppresses the one for a missing directory.
    prompter.Expect(Box("You must specify a temporary directory.", host::Icon::Exclamation, host::Buttons::Ok),
                    host::kIdOk);
    EXPECT_FALSE(CheckTemporaryDirectory("", TempCheck::Quiet));
    EXPECT_TRUE(CheckTemporaryDirectory("c:\\tmp", TempCheck::Asking));
    EXPECT_FALSE(CheckTemporaryDirectory("c:\\new\\deep", TempCheck::Quiet));

    const std::string question = "The temporary file path \"c:\\new\\deep\", does not exist.\n\nCreate this directory?";
    prompter.Expect(Box(question, host::Icon::Exclamation, host::Buttons::YesNo), host::kIdNo);
    EXPECT_FALSE(CheckTemporaryDirectory("c:\\new\\deep", TempCheck::Asking));
    // Checks the parent, not just the leaf, so that answering No leaves no part of the path
    // behind.
    EXPECT_FALSE(std::filesystem::exists(Drives().HostDir('C', "new")));

    // The same question answered with Yes has to create both missing levels, "new" and "deep".
    prompter.Expect(Box(question, host::Icon::Exclamation, host::Buttons::YesNo), host::kIdYes);
    EXPECT_TRUE(CheckTemporaryDirectory("c:\\new\\deep", TempCheck::Asking));
    EXPECT_TRUE(std::filesystem::is_directory(Drives().HostDir('C', "new/deep")));
}

class RecentFiles : public host::testing::TempDrivesTest {};

TEST_F(RecentFiles, RemovingFillsTheHoleFromTheEnd)
{
    const std::string ini = Drives().IniFile();
    RecentFileList list;
    list.SetEntries({"a", "b", "c", "d"});
    list.Save(ini);
    // The match ignores case, so "B" removes "b". The last entry "d" moves into the hole instead
    // of the others shifting up, which changes the order to a, d, c.
    list.Remove("B", ini);
    EXPECT_EQ(list.Entries(), (std::array<std::string, 4>{"a", "d", "c", ""}));
    // Remove deletes only the removed entry's own key from the INI file. The move of "d" is not
    // written yet: File4 still holds it and File2 is absent until the next Save.
    EXPECT_EQ(host::IniReadString(ini, "Recent File List", "File2", "<none>"), "<none>");
    EXPECT_EQ(host::IniReadString(ini, "Recent File List", "File4", "<none>"), "d");

    // Each match goes, not just the first. The entry pulled in from the end can itself match, as
    // "X" does here, so a filled slot has to be looked at again before moving on.
    list.SetEntries({"x", "x", "y", "X"});
    list.Remove("x", ini);
    EXPECT_EQ(list.Entries(), (std::array<std::string, 4>{"y", "", "", ""}));
}

TEST_F(RecentFiles, ARemovedEntryStaysGoneAfterSaveAndLoad)
{
    const std::string ini = Drives().IniFile();
    RecentFileList list;
    list.SetEntries({"d:\\b.zip", "c:\\a.zip", "", ""});
    list.Save(ini);
    list.Remove("d:\\b.zip", ini);
    // After the removal File2 still holds c:\a.zip while the list has it in the first slot. Once
    // this Save has written File1, the leftover must not come back as a second copy on loading.
    list.Save(ini);
    RecentFileList loaded;
    loaded.Load(ini);
    EXPECT_EQ(loaded.Entries(), (std::array<std::string, 4>{"c:\\a.zip", "", "", ""}));
}

TEST_F(RecentFiles, AddMovesAnEntryFirstAndSaveStopsAtTheFirstEmpty)
{
    const std::string ini = Drives().IniFile();
    RecentFileList list;
    list.Add("c:\\one.zip");
    list.Add("c:\\two.zip");
    // Differs from the first entry only in case, so it counts as the same file: it moves to the
    // front and takes the new spelling instead of using a third slot.
    list.Add("C:\\ONE.ZIP");
    EXPECT_EQ(list.Entries(), (std::array<std::string, 4>{"C:\\ONE.ZIP", "c:\\two.zip", "", ""}));
    // The list holds four entries. The first two adds fill it up, and the third pushes out the
    // oldest, c:\two.zip.
    for (const char* p : {"c:\\3.zip", "c:\\4.zip", "c:\\5.zip"}) list.Add(p);
    EXPECT_EQ(list.Entries(), (std::array<std::string, 4>{"c:\\5.zip", "c:\\4.zip", "c:\\3.zip", "C:\\ONE.ZIP"}));

    // Entries after a gap are not stored: "q" is lost, and the list loads as "p" alone.
    list.SetEntries({"p", "", "q", ""});
    list.Save(ini);
    RecentFileList loaded;
    loaded.Load(ini);
    EXPECT_EQ(loaded.Entries(), (std::array<std::string, 4>{"p", "", "", ""}));
}

class Registration : public host::testing::TempDrivesTest {};

TEST_F(Registration, WritesTypesAndKeepsAnExistingExtension)
{
    const std::string regDat = Drives().Root() + "/REG.DAT";
    // An association that is already there, which registering the self-extracting type must not
    // take over. The .zip extension has none and is claimed.
    ASSERT_TRUE(host::IniWriteString(regDat, ".exe", "@", "exefile"));
    for (const char* text : {kArchiveTypeString, kSelfExtractingTypeString, kFileManagerTypeString})
        EXPECT_TRUE(RegisterDocumentType(regDat, ParseDocumentTypeString(text), "/opt/kelmar"));

    // Each value is stored under "@" in its section. The file manager type has an empty
    // registryName, so its section shows the id FM.Document in place of a name. The %1 is written
    // literally, for whoever runs the command to fill in.
    const struct {
        const char* section;
        const char* value;
    } expected[] = {
        {"ZIP.Document", "ZIP Document"},
        {"ZIP.Document\\shell\\open\\ddeexec", "[open(\"%1\")]"},
        {"ZIP.Document\\shell\\open\\command", "/opt/kelmar %1"},
        {".zip", "ZIP.Document"},
        {"ZIP.Self", "Self-extracing ZIP Document"},
        {".exe", "exefile"},
        {"FM.Document", "FM.Document"},
        {"FM.Document\\shell\\open\\command", "/opt/kelmar %1"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(host::IniReadString(regDat, e.section, "@", "<none>"), e.value) << e.section;
}

TEST(DocumentTypes, TypeStringsSplitIntoSevenFields)
{
    const DocumentTypeStrings archive = ParseDocumentTypeString(kArchiveTypeString);
    EXPECT_EQ(archive.windowTitle, "");
    EXPECT_EQ(archive.documentName, "Archive");
    EXPECT_EQ(archive.filterName, "ZIP Files (*.zip)");
    EXPECT_EQ(archive.filterExtension, ".zip");
    EXPECT_EQ(archive.registryId, "ZIP.Document");
    // Empty fields keep their place: with filter name and extension both empty, the registry id
    // must still come from its own position. Fields are not trimmed either, so the trailing space
    // of the document name survives.
    const DocumentTypeStrings fm = ParseDocumentTypeString(kFileManagerTypeString);
    EXPECT_EQ(fm.documentName, "Ostrel Manager ");
    EXPECT_EQ(fm.filterName, "");
    EXPECT_EQ(fm.filterExtension, "");
    EXPECT_EQ(fm.registryId, "FM.Document");
    EXPECT_EQ(fm.registryName, "");
}

TEST(ShellOpen, CommandRoundTripsAndRejectsOtherText)
{
    EXPECT_EQ(MakeShellOpenCommand("c:\\a b\\x.zip"), "[open(\"c:\\a b\\x.zip\")]");
    EXPECT_EQ(ParseShellOpenCommand(MakeShellOpenCommand("c:\\a b\\x.zip")), "c:\\a b\\x.zip");
    // The empty string is the parser's only sign of failure, so a command with an empty path can't
    // be told from a bad one and counts as rejected. The last text lacks just the closing bracket.
    for (const char* bad : {"", "activate", "[open(\"\")]", "[close(\"c:\\x\")]", "[open(\"c:\\x\")"})
        EXPECT_EQ(ParseShellOpenCommand(bad), "") << bad;
}

TEST(Startup, WindowPlacementText)
{
    // Five numbers are required: left, top, width, height and show state. A sixth is optional and
    // lands in extra, which stays unset without it.
    const auto p = ParseWindowPlacement("10,20,640,480,3");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 10);
    EXPECT_EQ(p->height, 480);
    EXPECT_EQ(p->showState, 3);
    EXPECT_FALSE(p->extra);
    EXPECT_EQ(FormatWindowPlacement(*p), "10,20,640,480,3");
    EXPECT_EQ(ParseWindowPlacement("1,2,3,4,1,150")->extra.value_or(0), 150);
    // Beyond missing numbers and sizes that aren't positive, the far edge is checked too.
    // 2147483647 + 640 does not fit an int, so the sum must not be formed in plain int arithmetic.
    // 32000 + 1000 = 33000 is refused, while an edge at 32000 is accepted in the screen test
    // further down.
    for (const char* damaged : {"", "1,2,3", "0,0,0,480,1", "0,0,640,-5,1", "2147483647,0,640,480,1",
                                "32000,0,1000,480,1", "0,-40000,640,480,1"})
        EXPECT_FALSE(ParseWindowPlacement(damaged)) << damaged;
    // Slightly negative positions are valid and must not be taken for damage.
    EXPECT_TRUE(ParseWindowPlacement("-20,-10,640,480,1"));
    EXPECT_EQ(DriveAndDirectoryOf("c:\\data\\a.zip"), "c:\\data");
    // The root keeps its backslash, because "c:" alone means the current directory of that drive
    // in DOS paths.
    EXPECT_EQ(DriveAndDirectoryOf("c:\\a.zip"), "c:\\");
    EXPECT_TRUE(IsSelfExtractingName("c:\\SETUP.EXE"));
    // Only the last extension counts, in either case, and a bare "exe" without a dot is no
    // extension.
    EXPECT_FALSE(IsSelfExtractingName("c:\\setup.exe.zip"));
    EXPECT_FALSE(IsSelfExtractingName("exe"));
}

class ReopenArchives : public host::testing::TempDrivesTest {
protected:
    // Makes A a removable drive beside C, so that an archive can exist and still be skipped
    // because of its drive.
    std::string DriveSpec() const override { return "A=removable;C"; }
};

TEST_F(ReopenArchives, SkipsEmptyRemovableAndMissingArchives)
{
    const std::string ini = Drives().IniFile();
    ASSERT_TRUE(Drives().WriteFile("c:\\one.zip", "x"));
    ASSERT_TRUE(Drives().WriteFile("a:\\floppy.zip", "x"));
    ASSERT_TRUE(Drives().WriteFile("c:\\four.exe", "x"));
    // A count of 5 covers Zip1 to Zip5. Zip2 exists but lies on a removable drive, Zip3 names no
    // existing file and Zip4 has no section; each is skipped without ending the loop, so Zip5 is
    // still found. Zip6 lies past the count.
    host::IniWriteString(ini, "General", "OpenArchives", "5");
    host::IniWriteString(ini, "Zip1", "ArchiveFile", "c:\\one.zip");
    host::IniWriteString(ini, "Zip2", "ArchiveFile", "a:\\floppy.zip");
    host::IniWriteString(ini, "Zip3", "ArchiveFile", "c:\\gone.zip");
    host::IniWriteString(ini, "Zip5", "ArchiveFile", "c:\\four.exe");
    host::IniWriteString(ini, "Zip6", "ArchiveFile", "c:\\one.zip");
    // Drive type and existence come from the caller. The INI file says "a:" while this callback
    // compares with 'A', so the letter has to be passed in upper case.
    const auto archives = ArchivesToReopen(
        ini, [](char letter) { return letter == 'A'; }, [](const std::string& path) { return host::PathExists(path); });
    EXPECT_EQ(archives, (std::vector<std::string>{"c:\\one.zip", "c:\\four.exe"}));
}

TEST_F(ReopenArchives, ADamagedCountReopensAtMostSixtyFour)
{
    const std::string ini = Drives().IniFile();
    ASSERT_TRUE(Drives().WriteFile("c:\\one.zip", "x"));
    std::string text = "[General]\nOpenArchives=2000000000\n";
    // Writes 70 sections that all name an existing file, so the limit of 64 can't come from
    // running out of entries. Equal paths are not merged, or the result would hold one.
    for (int i = 1; i <= 70; ++i) text += "[Zip" + std::to_string(i) + "]\nArchiveFile=c:\\one.zip\n";
    ASSERT_TRUE(host::WriteFileAtomically(ini, text));
    const auto archives = ArchivesToReopen(
        ini, [](char) { return false; }, [](const std::string& path) { return host::PathExists(path); });
    EXPECT_EQ(archives.size(), 64u);
}

TEST(Startup, SavedPlacementsAreKeptInsideTheScreen)
{
    // Left, top, width and height: the area starts at y = 20 and ends at 20 + 748 = 768.
    const ScreenArea screen{0, 20, 1024, 748};
    struct Case {
        const char* what;
        const char* saved;
        const char* shown;
    };
    // A window is first shrunk to the area, then moved by the least that brings it inside. Right
    // of the screen, x becomes 1024 - 640 = 384; partly below, y becomes 768 - 480 = 288. Show
    // state and the optional sixth number pass through unchanged.
    const Case cases[] = {
        {"inside", "10,30,640,480,1", "10,30,640,480,1"},
        {"larger than the screen", "0,0,32000,32000,1", "0,20,1024,748,1"},
        {"right of the screen", "5000,100,640,480,1", "384,100,640,480,1"},
        {"above and left", "-900,-700,640,480,3", "0,20,640,480,3"},
        {"partly below", "100,600,640,480,1,150", "100,288,640,480,1,150"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWindowPlacement(ClampToArea(*ParseWindowPlacement(c.saved), screen)), c.shown) << c.what;
}

TEST(WindowTiling, RowsAndColumnsFillTheArea)
{
    const auto rows = TileRects(QRect(0, 0, 300, 100), 3, TileDirection::Rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], QRect(0, 0, 300, 33));
    // 100 / 3 leaves a remainder that goes to the last row: 33 + 33 + 34. Without it a strip at
    // the bottom would stay uncovered.
    EXPECT_EQ(rows[2], QRect(0, 66, 300, 34));
    const auto columns = TileRects(QRect(0, 0, 300, 100), 2, TileDirection::Columns);
    EXPECT_EQ(columns[1], QRect(150, 0, 150, 100));
    // No windows give an empty result; the count must be tested before it is used as a divisor.
    EXPECT_TRUE(TileRects(QRect(0, 0, 10, 10), 0, TileDirection::Rows).empty());
}

}  // namespace
}  // namespace kelmar
