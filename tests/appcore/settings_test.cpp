/*
 * Checks how the preferences record goes between memory and an INI file, and how a difference
 * between two records turns into calls on a sink. The fixture names a file on a temporary C drive;
 * a test writes text there, loads a record, changes it and saves it back to the path the record
 * carries. Loading also derives a temporary path from the environment when none is stored, which
 * is why the fixture pins those variables. The last two tests need no file: they compare two
 * records in memory and look at which calls come out, and in which order.
 */
#include "host/atomicfile.h"
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/appcore/scopedenv.h"
#include "appcore/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace kelmar;

// Gives each test an INI path on drive C and an environment in which the derived temporary path
// has one known answer. The prompter is there for the whole test because loading and saving must
// ask nothing.
class SettingsTest : public host::testing::TempDrivesTest {
protected:
    std::string DriveSpec() const override { return "C"; }
    void SetUp() override
    {
        // The base class goes first, because the lines below already use the drives.
        TempDrivesTest::SetUp();
        m_ini = Drives().IniFile();
        // The derived temporary path comes from TMPDIR (C:\temp here); TMP and TEMP stay out.
        std::filesystem::create_directories(Drives().HostDir('C', "temp"));
        m_env.Set("TMPDIR", Drives().HostDir('C', "temp"));
        m_env.Set("TMP", std::nullopt);
        m_env.Set("TEMP", std::nullopt);
    }
    // Replaces the whole text, so a key from an earlier call in the same test does not linger. A
    // failed assertion here leaves this helper but not the calling test, which then runs on.
    void WriteIni(const std::string& text) { ASSERT_TRUE(host::WriteFileAtomically(m_ini, text)); }
    // The file must exist, since the result is dereferenced unchecked. The tests call this after a
    // write or a save.
    std::string IniText() const { return host::ReadWholeFile(m_ini)->contents; }

    ScopedEnvironment m_env;
    // SetUp takes the name without making the file, so a test that writes nothing starts with no
    // INI file at all.
    std::string m_ini;
    // Any question here would be a fault: loading is quiet.
    host::testing::ScriptedPrompter m_prompter;
};

// With no file, each key is absent and the loaded record must equal a default constructed one. The
// temporary path is the exception, as loading fills it from TMPDIR.
TEST_F(SettingsTest, EmptyFileYieldsTheAbsentColumn)
{
    const SETTINGS loaded = LoadSettings(m_ini);
    SETTINGS expected;
    expected.General.TempFilePath = "c:\\temp";  // derived: a lower case drive unless names show in upper case
    EXPECT_TRUE(loaded.SamePreferences(expected));
    // Checked apart, because SamePreferences does not look at the path: a copy with an empty path
    // still compares as the same.
    EXPECT_EQ(loaded.IniPath, m_ini);
    EXPECT_FALSE(std::filesystem::exists(m_ini)) << "loading creates nothing";

    // The defaults of the record, spelled out, so that a wrong member initialiser is caught.
    EXPECT_EQ(loaded.Archive.AddOverwrite, OverwriteMode::Prompt);
    EXPECT_EQ(loaded.Archive.ExtractOverwrite, OverwriteMode::Prompt);
    EXPECT_EQ(loaded.Archive.Deletion, DeletePrompt::Ask);
    EXPECT_EQ(loaded.Archive.AddExclude, "");
    EXPECT_EQ(loaded.Archive.AddInclude, "*.*");
    EXPECT_EQ(loaded.Archive.Compression, 5);
    EXPECT_FALSE(loaded.Archive.VerifyFiles);
    EXPECT_FALSE(loaded.Archive.VerifyArchives);
    EXPECT_TRUE(loaded.Archive.ShowComments);
    EXPECT_FALSE(loaded.Archive.UseTemporary);
    EXPECT_FALSE(loaded.Archive.StoreFullPath);
    EXPECT_FALSE(loaded.Archive.PatternsIgnoreCase);
    EXPECT_EQ(loaded.Archive.NameCodePage, "CP437");
    EXPECT_EQ(loaded.FileManager.Display, 3);
    EXPECT_EQ(loaded.FileManager.Sort, 1);
    EXPECT_EQ(loaded.FileManager.FontName, "MS Sans Serif");
    EXPECT_EQ(loaded.FileManager.FontSize, 8);
    EXPECT_EQ(loaded.FileManager.FontColor, 0);
    EXPECT_EQ(loaded.FileManager.Deletion, DeletePrompt::Ask);
    EXPECT_TRUE(loaded.FileManager.ShowPath);
    EXPECT_FALSE(loaded.FileManager.ShowHiddenFiles);
    EXPECT_EQ(loaded.FileManager.HiddenFileMask, 0);
    EXPECT_EQ(loaded.Zip.Display, 27);
    EXPECT_EQ(loaded.Zip.Sort, 1);
    EXPECT_EQ(loaded.Zip.FontName, "MS Sans Serif");
    EXPECT_EQ(loaded.Zip.FontSize, 8);
    EXPECT_FALSE(loaded.Zip.LaunchDblClk);
    EXPECT_TRUE(loaded.Zip.ShowFullPath);
    EXPECT_FALSE(loaded.Zip.ShowCompRatio);
    EXPECT_TRUE(loaded.Zip.ShowCompSize);
    EXPECT_TRUE(loaded.Zip.ShowExtractSize);
    EXPECT_TRUE(loaded.General.ToolBar);
    EXPECT_TRUE(loaded.General.ParentStatusBar);
    EXPECT_TRUE(loaded.General.ChildStatusBar);
    EXPECT_EQ(loaded.General.NameCase, host::LetterCase::AsStored);
    EXPECT_TRUE(loaded.General.OpenArchs);
    EXPECT_TRUE(loaded.General.ToolTips);
    EXPECT_EQ(loaded.General.ToolTipDelay, 10);
}

// The display case decides the case of the drive letter in a derived path: FALSE loads as Upper
// and gives C:\temp, while the absent key gives c:\temp. The directory name keeps its own case. A
// stored path goes through none of this, so d:\Work\TMP comes back letter for letter.
TEST_F(SettingsTest, DerivedTempPathFollowsLowercaseAndStoredOneIsKept)
{
    WriteIni("[General]\nLowercase=FALSE\n");
    EXPECT_EQ(LoadSettings(m_ini).General.TempFilePath, "C:\\temp");
    WriteIni("[General]\nTempFilePath=d:\\Work\\TMP\n");
    EXPECT_EQ(LoadSettings(m_ini).General.TempFilePath, "d:\\Work\\TMP") << "taken as stored, even if missing";
}

// The key holds three states in what used to look like a flag. An absent key and STORED in either
// case mean AsStored, FALSE means Upper, and other text means Lower. Saving writes the standard
// word, so a file with 1 holds TRUE afterwards.
TEST_F(SettingsTest, TheDisplayCaseKeepsTrueAndFalseAndAddsStored)
{
    struct Case {
        const char* ini;
        host::LetterCase loaded;
        const char* saved;
    } cases[] = {
        {"", host::LetterCase::AsStored, "STORED"},
        {"[General]\nLowercase=STORED\n", host::LetterCase::AsStored, "STORED"},
        {"[General]\nLowercase=stored\n", host::LetterCase::AsStored, "STORED"},
        {"[General]\nLowercase=TRUE\n", host::LetterCase::Lower, "TRUE"},
        {"[General]\nLowercase=1\n", host::LetterCase::Lower, "TRUE"},  // anything but FALSE was TRUE
        {"[General]\nLowercase=FALSE\n", host::LetterCase::Upper, "FALSE"},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        SETTINGS s = LoadSettings(m_ini);
        EXPECT_EQ(s.General.NameCase, c.loaded) << c.ini;
        // No file name is passed: the record carries the path it was loaded from, and the save
        // goes there.
        SaveSettings(s);
        EXPECT_EQ(host::IniReadString(m_ini, "General", "Lowercase", ""), c.saved) << c.ini;
    }
}

// An empty value is not the same as an absent key. Display= still gives 3, but Compression= gives
// 0 and not its default of 5, so a key moved from one group to the other changes what existing
// files mean.
TEST_F(SettingsTest, EmptyValuesOfNumbers)
{
    // Numbers marked to take their default also when empty, and the others, which read 0.
    WriteIni(
        "[Archive]\nAddOverwrite=\nExtractOverwrite=\nDeletion=\nCompression=\n"
        "[FileManager]\nDisplay=\nSort=\nFontSize=\nFontColor=\nDeletion=\n"
        "[Zip]\nDisplay=\nSort=\nFontSize=\n[General]\nToolTipDelay=\n");
    const SETTINGS s = LoadSettings(m_ini);
    // Prompt is stored as 2, so this tells the default apart from an empty value read as 0.
    EXPECT_EQ(s.Archive.AddOverwrite, OverwriteMode::Prompt);
    EXPECT_EQ(s.Archive.ExtractOverwrite, OverwriteMode::Prompt);
    // Ask is stored as 0, so this holds under either rule, and so does FontColor below, whose
    // default is 0.
    EXPECT_EQ(s.Archive.Deletion, DeletePrompt::Ask);
    EXPECT_EQ(s.Archive.Compression, 0);
    EXPECT_EQ(s.FileManager.Display, 3);
    EXPECT_EQ(s.FileManager.Sort, 1);
    EXPECT_EQ(s.FileManager.FontSize, 0);
    EXPECT_EQ(s.FileManager.FontColor, 0);
    EXPECT_EQ(s.FileManager.Deletion, DeletePrompt::Ask);
    EXPECT_EQ(s.Zip.Display, 27);
    EXPECT_EQ(s.Zip.Sort, 1);
    EXPECT_EQ(s.Zip.FontSize, 0);
    EXPECT_EQ(s.General.ToolTipDelay, 0);
}

// Leading blanks and a sign are accepted, digits are read up to the first other character, and no
// digits at all gives 0: 3x is 3, x3 is 0. Values are not held to a range, so -3 stays. The field
// has 16 bits, and 70000 therefore wraps to 70000 - 65536 = 4464.
TEST_F(SettingsTest, NumberForms)
{
    const struct {
        const char* text;
        int16_t compression;
    } cases[] = {
        {"9", 9}, {"  \t7", 7}, {"-3", -3}, {"+4", 4}, {"3x", 3}, {"x3", 0}, {"007", 7}, {"70000", 4464},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[Archive]\nCompression=") + c.text + "\n");
        EXPECT_EQ(LoadSettings(m_ini).Archive.Compression, c.compression) << c.text;
    }
}

// The whole value must be the word FALSE, in any case and with blanks around it dropped. Thus
// FALSE!, F and 0 are all true. An empty value is true as well, although the default of this flag
// is false.
TEST_F(SettingsTest, FlagIsFalseOnlyForFalseInAnyCase)
{
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"FALSE", false}, {"false", false}, {"FaLsE", false}, {"TRUE", true}, {"no", true},
        {"0", true},      {"", true},       {"FALSE!", true}, {"F", true},    {"  False  ", false},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[Archive]\nVerifyFiles=") + c.text + "\n");
        // The quotes in the message make leading and trailing blanks visible when a case fails.
        EXPECT_EQ(LoadSettings(m_ini).Archive.VerifyFiles, c.value) << '"' << c.text << '"';
    }
}

// -1 sets all 32 bits and must be saved as -1 again, not as 4294967295. The second value,
// 16711680, is 0x00FF0000; read through 16 bits like Compression it would come out as 0.
TEST_F(SettingsTest, FontColorIsThirtyTwoBitsAndRoundTrips)
{
    WriteIni("[FileManager]\nFontColor=-1\n");
    SETTINGS s = LoadSettings(m_ini);
    EXPECT_EQ(static_cast<uint32_t>(s.FileManager.FontColor), 0xFFFFFFFFu);
    SaveSettings(s);
    EXPECT_EQ(host::IniReadString(m_ini, "FileManager", "FontColor", ""), "-1");

    WriteIni("[FileManager]\nFontColor=16711680\n");
    EXPECT_EQ(LoadSettings(m_ini).FileManager.FontColor, 0x00FF0000);
}

// The file does not exist before the save, so order, spelling and blank lines between sections all
// come from the save itself. Enumerations are written as numbers and flags as words.
// HiddenFileMask has no key, because it follows from ShowHiddenFiles. A key added or moved in the
// table must be changed in this text too.
TEST_F(SettingsTest, SaveWritesEveryKeyInTableOrder)
{
    SETTINGS s = LoadSettings(m_ini);
    s.Archive.AddOverwrite = OverwriteMode::IfNewer;
    s.Archive.AddExclude = "*.bak";
    s.Archive.StoreFullPath = true;
    s.Archive.NameCodePage = "ISO-8859-1";
    s.FileManager.FontColor = 255;
    s.Zip.FontName = "Arial";
    s.General.TempFilePath = "c:\\temp";
    SaveSettings(s);
    EXPECT_EQ(IniText(),
              "[Archive]\nAddOverwrite=3\nExtractOverwrite=2\nDeletion=0\nAddExclude=*.bak\nAddInclude=*.*\n"
              "Compression=5\nVerifyFiles=FALSE\nVerifyArchives=FALSE\nShowComments=TRUE\nUseTemporary=FALSE\n"
              "StoreFullPath=TRUE\nPatternsIgnoreCase=FALSE\nNameCodePage=ISO-8859-1\n\n"
              "[FileManager]\nDisplay=3\nSort=1\nFontName=MS Sans Serif\nFontSize=8\nFontColor=255\nDeletion=0\n"
              "ShowPath=TRUE\nShowHiddenFiles=FALSE\nMoveToTrash=TRUE\n\n"
              "[Zip]\nDisplay=27\nSort=1\nFontName=Arial\nFontSize=8\nLaunchDblClk=FALSE\nShowFullPath=TRUE\n"
              "ShowCompRatio=FALSE\nShowCompSize=TRUE\nShowExtractSize=TRUE\n\n"
              "[General]\nToolBar=TRUE\nParentStatusBar=TRUE\nChildStatusBar=TRUE\nLowercase=STORED\n"
              "OpenArchs=TRUE\nToolTips=TRUE\nToolTipDelay=10\nTempFilePath=c:\\temp\nShowHostPaths=FALSE\n");
}

// Starts from a file with a note and a section that is not part of the preferences, so the save
// has to change its own keys in place rather than write the file anew.
TEST_F(SettingsTest, SaveThenLoadRoundTripsEveryField)
{
    WriteIni("; my notes\n[Zip1]\nArchiveFile=c:\\a.zip\n");
    SETTINGS s = LoadSettings(m_ini);
    s.Archive.ExtractOverwrite = OverwriteMode::Never;
    s.Archive.Deletion = DeletePrompt::NeverAsk;
    // The outer blanks must survive the trip, although a flag written with blanks around it is
    // read without them.
    s.Archive.AddInclude = "  *.c *.h  ";
    s.Archive.Compression = 9;
    s.Archive.VerifyFiles = s.Archive.VerifyArchives = s.Archive.UseTemporary = true;
    s.Archive.ShowComments = false;
    s.Archive.PatternsIgnoreCase = true;
    s.Archive.NameCodePage = "SHIFT_JIS";
    s.FileManager.Display = 7;
    s.FileManager.Sort = 36;
    s.FileManager.FontName = "Courier New";
    // A negative size is a legal value here and must keep its sign.
    s.FileManager.FontSize = -12;
    // The lowest 32-bit number, -2147483648, has no positive counterpart, so reading the digits
    // first and negating afterwards in 32 bits would overflow.
    s.FileManager.FontColor = INT32_MIN;
    s.FileManager.Deletion = DeletePrompt::NeverAsk;
    s.FileManager.ShowPath = false;
    // Goes through the setter because the flag and HiddenFileMask must change together; assigning
    // the flag alone would leave the old mask.
    s.FileManager.SetShowHiddenFiles(true);
    s.Zip.Display = 1;
    s.Zip.Sort = 64 + 32;
    s.Zip.FontSize = 14;
    s.Zip.LaunchDblClk = s.Zip.ShowCompRatio = true;
    s.Zip.ShowFullPath = s.Zip.ShowCompSize = s.Zip.ShowExtractSize = false;
    s.General.ToolBar = s.General.ParentStatusBar = s.General.ChildStatusBar = false;
    s.General.OpenArchs = s.General.ToolTips = false;
    s.General.NameCase = host::LetterCase::Upper;
    s.General.ToolTipDelay = 20;
    s.General.TempFilePath = "C:\\Temp Files";
    SaveSettings(s);

    const SETTINGS back = LoadSettings(m_ini);
    EXPECT_TRUE(back.SamePreferences(s));
    // The mask is not in the file, so loading has to work it out again from the flag.
    EXPECT_EQ(back.FileManager.HiddenFileMask, kHiddenFileMask);
    EXPECT_EQ(host::IniReadString(m_ini, "Zip1", "ArchiveFile", ""), "c:\\a.zip") << "other keys stay";
    // A search that may start at position 0 and nowhere else is a test for a prefix: the note must
    // still be the first line.
    EXPECT_EQ(IniText().rfind("; my notes\n", 0), 0u);
}

// Reset is a third set of values, next to the absent keys and the stored ones. StoreFullPath
// becomes true where a first run gives false, and the temporary path becomes C:\tmp without a look
// at the environment. The font colour and the INI path stay as they were.
TEST_F(SettingsTest, ResetSetsResetColumnAndKeepsFontColorAndPath)
{
    WriteIni(
        "[Archive]\nStoreFullPath=FALSE\nCompression=1\n[FileManager]\nFontColor=12345\nShowHiddenFiles=TRUE\n"
        "[General]\nToolTipDelay=3\nTempFilePath=d:\\elsewhere\n");
    SETTINGS s = LoadSettings(m_ini);
    EXPECT_FALSE(s.Archive.StoreFullPath);
    EXPECT_EQ(s.FileManager.HiddenFileMask, 6);
    // Loading also puts the delay into a copy outside the record. Reset must update that copy too,
    // or it would still say 3 while the record says 10.
    EXPECT_EQ(ToolTipDelayMirror(), 3);
    const std::string before = IniText();

    ResetSettings(s);
    EXPECT_TRUE(s.Archive.StoreFullPath) << "reset differs from the first run here";
    EXPECT_EQ(s.Archive.Compression, 5);
    EXPECT_EQ(s.FileManager.FontColor, 12345);
    EXPECT_FALSE(s.FileManager.ShowHiddenFiles);
    EXPECT_EQ(s.FileManager.HiddenFileMask, 0);
    EXPECT_EQ(s.General.ToolTipDelay, 10);
    EXPECT_EQ(ToolTipDelayMirror(), 10);
    EXPECT_EQ(s.General.TempFilePath, "C:\\tmp") << "even though it may not exist";
    EXPECT_EQ(s.IniPath, m_ini);
    EXPECT_EQ(IniText(), before) << "reset does not write";

    // Compares the whole record, so a field that reset forgets is caught even when no line above
    // names it.
    SETTINGS expected;
    expected.Archive.StoreFullPath = true;
    expected.FileManager.FontColor = 12345;
    expected.General.TempFilePath = "C:\\tmp";
    EXPECT_TRUE(s.SamePreferences(expected));
}

// Loading keeps the name as spelled, so cp866 stays in lower case; the index lookup is what
// ignores case. Unknown and empty names give 0, the index of CP437. CP8500 shows that the whole
// name must match, since its first five characters are those of CP850 at index 2.
TEST_F(SettingsTest, NameCodePageIsReadAsOneOfTheOfferedCodePages)
{
    WriteIni("[Archive]\nNameCodePage=\n");
    EXPECT_EQ(LoadSettings(m_ini).Archive.NameCodePage, "CP437") << "an empty value takes the default";
    WriteIni("[Archive]\nNameCodePage=cp866\n");
    EXPECT_EQ(LoadSettings(m_ini).Archive.NameCodePage, "cp866");
    const struct {
        const char* setting;
        int index;
    } cases[] = {{"CP437", 0}, {"iso-8859-1", 1}, {"CP850", 2}, {"cp866", 3}, {"Shift_JIS", 4},
                 {"GBK", 5},   {"KOI8-R", 0},     {"", 0},      {"CP8500", 0}};
    for (const auto& c : cases) EXPECT_EQ(NameCodePageIndex(c.setting), c.index) << c.setting;
}

// The empty path is what keeps a copy from being saved: SaveSettings has nowhere to write and does
// nothing. The file is still missing afterwards, because loading did not make it either.
TEST_F(SettingsTest, CopyCarriesNoPathAndIsNeverSaved)
{
    SETTINGS s = LoadSettings(m_ini);
    s.Zip.FontName = "Arial";
    const SETTINGS copy = CopySettings(s);
    EXPECT_TRUE(copy.IniPath.empty());
    EXPECT_TRUE(copy.SamePreferences(s));
    SaveSettings(copy);
    EXPECT_FALSE(std::filesystem::exists(m_ini));

    SETTINGS changed = copy;
    changed.Zip.FontName = "arial";
    EXPECT_FALSE(changed.SamePreferences(s)) << "face names compare with case";
}

TEST_F(SettingsTest, UnreadableOrMalformedFileGivesDefaults)
{
    // Each line is broken in its own way: a section without its closing bracket, a key without an
    // equals sign, a value without a key. The section with two closing brackets still counts as
    // Zip, which shows in Display: it reads 0 from abc and not the default 27.
    WriteIni("[Archive\nAddOverwrite\n=1\n[Zip]]\nDisplay=abc\n\x01\x02\xff\n");
    const SETTINGS s = LoadSettings(m_ini);
    EXPECT_EQ(s.Archive.AddOverwrite, OverwriteMode::Prompt);
    EXPECT_EQ(s.Zip.Display, 0) << "a value that is not a number reads 0";

    std::filesystem::remove(m_ini);
    // A directory in place of the file exists but cannot be read as text, and must load like a
    // missing file.
    std::filesystem::create_directory(m_ini);
    SETTINGS fromDirectory = LoadSettings(m_ini);
    SETTINGS expected;
    expected.General.TempFilePath = "c:\\temp";
    EXPECT_TRUE(fromDirectory.SamePreferences(expected));
    SaveSettings(fromDirectory);  // the failing writes are ignored
    EXPECT_TRUE(std::filesystem::is_directory(m_ini));
}

// Turns each call and its argument into one string, so a single comparison of the list checks who
// was told, with what value and in which order.
class RecordingSink : public SettingsChangeSink {
public:
    void FileManagerSettingsChanged() override { calls.push_back("fileManagers"); }
    void ArchiveTitlesChanged() override { calls.push_back("archiveTitles"); }
    void ArchiveSettingsChanged() override { calls.push_back("archiveViews"); }
    void EnableToolTips(bool enable) override { calls.push_back(enable ? "toolTips on" : "toolTips off"); }
    void ShowToolBar(bool show) override { calls.push_back(show ? "toolBar shown" : "toolBar hidden"); }
    void ShowStatusBar(bool show) override { calls.push_back(show ? "statusBar shown" : "statusBar hidden"); }
    std::vector<std::string> calls;
};

// Each case changes a default record and lists the exact calls. EnableToolTips comes every time,
// even when nothing changed, while the two bars are told just when their own setting differs.
// Lowercase and ChildStatusBar concern both kinds of window and so give two calls. Comparison of
// font names minds the case.
TEST(SettingsChanges, EachChangeReachesItsWindows)
{
    using Change = std::function<void(SETTINGS&)>;
    const struct {
        const char* what;
        Change change;
        std::vector<std::string> calls;
    } cases[] = {
        {"nothing", [](SETTINGS&) {}, {"toolTips on"}},
        {"FileManager Display", [](SETTINGS& s) { s.FileManager.Display = 7; }, {"fileManagers", "toolTips on"}},
        {"FileManager Sort", [](SETTINGS& s) { s.FileManager.Sort = 2; }, {"fileManagers", "toolTips on"}},
        {"FileManager FontName case",
         [](SETTINGS& s) { s.FileManager.FontName = "ms sans serif"; },
         {"fileManagers", "toolTips on"}},
        {"FileManager FontSize", [](SETTINGS& s) { s.FileManager.FontSize = 10; }, {"fileManagers", "toolTips on"}},
        {"ShowPath", [](SETTINGS& s) { s.FileManager.ShowPath = false; }, {"fileManagers", "toolTips on"}},
        {"ShowHiddenFiles",
         [](SETTINGS& s) { s.FileManager.SetShowHiddenFiles(true); },
         {"fileManagers", "toolTips on"}},
        {"ChildStatusBar",
         [](SETTINGS& s) { s.General.ChildStatusBar = false; },
         {"fileManagers", "archiveViews", "toolTips on"}},
        {"Lowercase",
         [](SETTINGS& s) { s.General.NameCase = host::LetterCase::Upper; },
         {"fileManagers", "archiveViews", "toolTips on"}},
        {"ShowCompSize", [](SETTINGS& s) { s.Zip.ShowCompSize = false; }, {"archiveTitles", "toolTips on"}},
        {"ShowExtractSize", [](SETTINGS& s) { s.Zip.ShowExtractSize = false; }, {"archiveTitles", "toolTips on"}},
        {"ShowCompRatio", [](SETTINGS& s) { s.Zip.ShowCompRatio = true; }, {"archiveTitles", "toolTips on"}},
        {"Zip Display", [](SETTINGS& s) { s.Zip.Display = 1; }, {"archiveViews", "toolTips on"}},
        {"Zip Sort", [](SETTINGS& s) { s.Zip.Sort = 4; }, {"archiveViews", "toolTips on"}},
        {"Zip FontName", [](SETTINGS& s) { s.Zip.FontName = "Arial"; }, {"archiveViews", "toolTips on"}},
        {"Zip FontSize", [](SETTINGS& s) { s.Zip.FontSize = 9; }, {"archiveViews", "toolTips on"}},
        {"ShowFullPath", [](SETTINGS& s) { s.Zip.ShowFullPath = false; }, {"archiveViews", "toolTips on"}},
        {"ToolTips", [](SETTINGS& s) { s.General.ToolTips = false; }, {"toolTips off"}},
        {"ToolBar", [](SETTINGS& s) { s.General.ToolBar = false; }, {"toolTips on", "toolBar hidden"}},
        {"ParentStatusBar",
         [](SETTINGS& s) { s.General.ParentStatusBar = false; },
         {"toolTips on", "statusBar hidden"}},
        {"settings no window shows",
         [](SETTINGS& s) {
             // None of these fields has a window to refresh, so changing them all together must
             // give no more than a record without changes.
             s.Archive.Compression = 1;
             s.Archive.AddOverwrite = OverwriteMode::Always;
             s.FileManager.FontColor = 5;
             s.Zip.LaunchDblClk = true;
             s.General.OpenArchs = false;
             s.General.ToolTipDelay = 1;
             s.General.TempFilePath = "c:\\x";
         },
         {"toolTips on"}},
        {"everything at once",
         [](SETTINGS& s) {
             // The fields are set in one order, but the calls follow the fixed order of the sink:
             // file managers, titles, archive views, tool tips, tool bar, status bar.
             s.FileManager.Sort = 4;
             s.Zip.ShowCompRatio = true;
             s.Zip.Sort = 8;
             s.General.ToolBar = false;
             s.General.ParentStatusBar = false;
         },
         {"fileManagers", "archiveTitles", "archiveViews", "toolTips on", "toolBar hidden", "statusBar hidden"}},
    };
    for (const auto& c : cases) {
        const SETTINGS before;
        SETTINGS after = before;
        c.change(after);
        RecordingSink sink;
        ApplySettingsChanges(before, after, sink);
        EXPECT_EQ(sink.calls, c.calls) << c.what;
    }
}

// Here the bars go from hidden to shown, so the sink must get the value of the new record; passing
// the old one would hide them again.
TEST(SettingsChanges, ShownAgainUsesTheNewValue)
{
    SETTINGS before;
    before.General.ToolBar = false;
    before.General.ParentStatusBar = false;
    SETTINGS after;
    RecordingSink sink;
    ApplySettingsChanges(before, after, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"toolTips on", "toolBar shown", "statusBar shown"}));
    // Just the two flags for the bars are set. The tool tip call in the list above therefore comes
    // without any difference behind it.
    EXPECT_EQ(CompareSettings(before, after), (SettingsChanges{false, false, false, true, true}));
}

}  // namespace
