/*
 * GoogleTest cases for reading and editing INI files, mostly by writing a whole text, making one
 * call and comparing the complete file afterwards. Comparing every byte shows both that the wanted
 * line changed and that comments, blank lines, line ends and malformed lines stayed. Reads fall
 * back to the caller's default, while writes and deletes report success as a bool. The last tests
 * turn to the disk itself: replacement by rename, links, file modes and files that cannot be read
 * or written.
 */
#include "host/atomicfile.h"
#include "host/ini.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using host::IniDeleteKey;
using host::IniReadInt;
using host::IniReadString;
using host::IniWriteString;

// Serves as both user and group id.
constexpr uid_t kNobody = 65534;

// Runs fn as a user that file modes hold back (in a child as nobody when we are root).
bool AsOrdinaryUser(const std::function<bool()>& fn)
{
    // Root bypasses file modes, so only a root process needs the detour through a child.
    if (::geteuid() != 0) return fn();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. Leaving by _exit keeps the child from running the parent's exit handlers
        // or flushing its copied output buffers. Only the exit code gets back: files fn writes
        // persist, but variables it sets are lost with the child.
        const bool ok = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && fn();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal counts as false, like one that exits with 1.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class IniTest : public ::testing::Test {
protected:
    void Write(std::string_view text) { ASSERT_TRUE(host::WriteFileAtomically(m_ini, text)); }
    // The marker text makes a comparison fail with a readable message when the file cannot be
    // read.
    std::string Contents() const
    {
        auto text = host::ReadWholeFile(m_ini);
        return text ? text->contents : "<unreadable>";
    }
    bool Exists() const { return std::filesystem::exists(m_ini); }

    // Must stay declared before m_ini, whose initializer calls it.
    host::testing::TempDrives m_drives{"C"};
    std::string m_ini = m_drives.IniFile();
};

TEST_F(IniTest, MissingFileReadsDefaultsAndIsNotCreatedByReadsOrDeletes)
{
    EXPECT_EQ(IniReadString(m_ini, "Zip", "FontName", "MS Sans Serif"), "MS Sans Serif");
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "FontSize", 8), 8);
    // Deleting from a file that does not exist succeeds, since the key is already absent.
    EXPECT_TRUE(IniDeleteKey(m_ini, "Zip", "FontName"));
    EXPECT_TRUE(host::IniDeleteSection(m_ini, "Zip"));
    EXPECT_TRUE(host::IniReadSection(m_ini, "Zip").empty());
    EXPECT_FALSE(Exists());
}

TEST_F(IniTest, FirstWriteCreatesFileAndDirectory)
{
    // Neither config nor kelmar exists yet, so the write has to create both levels.
    m_ini = m_drives.Root() + "/config/kelmar/KELMAR.INI";
    ASSERT_TRUE(IniWriteString(m_ini, "General", "ToolBar", "TRUE"));
    EXPECT_EQ(Contents(), "[General]\nToolBar=TRUE\n");
}

TEST_F(IniTest, LookupIgnoresCaseOfSectionAndKeyAndTrimsBlanks)
{
    // Blanks are dropped before the key, around the equals sign and at the end of the line, so the
    // value reads as "1".
    Write("[archive]\n  addoverwrite =  1  \n[ZIP]\nFontName=Arial\n");
    EXPECT_EQ(IniReadString(m_ini, "Archive", "AddOverwrite", "x"), "1");
    EXPECT_EQ(IniReadString(m_ini, "zip", "FONTNAME", "x"), "Arial");
    EXPECT_EQ(IniReadString(m_ini, "Zip", "Missing", "dflt"), "dflt");
    EXPECT_EQ(IniReadString(m_ini, "Other", "FontName", "dflt"), "dflt");
}

TEST_F(IniTest, WriteReplacesLineInPlaceKeepingEverythingElse)
{
    Write("; comment\n[Archive]\nAddOverwrite=2\nCompression=5\n\n[Zip]\nDisplay=27\n");
    ASSERT_TRUE(IniWriteString(m_ini, "ARCHIVE", "addoverwrite", "0"));
    // The key takes the caller's spelling, since its whole line is rewritten, while the section
    // header keeps its own.
    EXPECT_EQ(Contents(), "; comment\n[Archive]\naddoverwrite=0\nCompression=5\n\n[Zip]\nDisplay=27\n");
}

TEST_F(IniTest, WriteAppendsNewKeyToItsSectionBeforeTheBlankSeparator)
{
    Write("[Archive]\nAddOverwrite=2\n\n[Zip]\nDisplay=27\n");
    ASSERT_TRUE(IniWriteString(m_ini, "Archive", "Deletion", "1"));
    // The new key goes after the section's last used line, so the blank line still separates it
    // from [Zip].
    EXPECT_EQ(Contents(), "[Archive]\nAddOverwrite=2\nDeletion=1\n\n[Zip]\nDisplay=27\n");
}

TEST_F(IniTest, WriteCreatesMissingSectionAtTheEnd)
{
    Write("[Archive]\nAddOverwrite=2\n");
    ASSERT_TRUE(IniWriteString(m_ini, "Zip1", "ArchiveFile", "c:\\data\\a.zip"));
    // A blank line is put in front of the new header; a file created by its first write starts
    // with the header directly.
    EXPECT_EQ(Contents(), "[Archive]\nAddOverwrite=2\n\n[Zip1]\nArchiveFile=c:\\data\\a.zip\n");
    EXPECT_EQ(IniReadString(m_ini, "zip1", "archivefile", ""), "c:\\data\\a.zip");
}

TEST_F(IniTest, DeleteRemovesOnlyThatKey)
{
    Write("[Recent File List]\nFile1=a.zip\nFile2=b.zip\n[Other]\nFile1=keep\n");
    ASSERT_TRUE(IniDeleteKey(m_ini, "recent file list", "FILE1"));
    // File1 under [Other] stays, because the search for the key ends with its section.
    EXPECT_EQ(Contents(), "[Recent File List]\nFile2=b.zip\n[Other]\nFile1=keep\n");
    EXPECT_EQ(IniReadString(m_ini, "Recent File List", "File1", "gone"), "gone");
}

TEST_F(IniTest, DeleteSectionRemovesHeaderAndKeys)
{
    Write("[Zip1]\nArchiveFile=a\nLastDirectory=b\n[Zip2]\nArchiveFile=c\n");
    ASSERT_TRUE(host::IniDeleteSection(m_ini, "ZIP1"));
    EXPECT_EQ(Contents(), "[Zip2]\nArchiveFile=c\n");
}

TEST_F(IniTest, ReadSectionListsKeysInFileOrder)
{
    // The comment and the line without an equals sign are passed over, and [Next] ends the list,
    // so E is not in it.
    Write("[Drives]\nA=/media/usb,removable\n; note\nD = /home/me\nbroken line\n[Next]\nE=/x\n");
    const auto entries = host::IniReadSection(m_ini, "drives");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"A", "/media/usb,removable"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"D", "/home/me"}));
}

TEST_F(IniTest, MalformedLinesAreSkippedOnReadAndKeptOnWrite)
{
    // "]]]" inside [Zip] does not close the section, so FontSize after it is still found.
    const std::string text = "garbage without equals\n[unterminated\n=novalue\n[Zip]\n]]]\nFontSize=10\n";
    Write(text);
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "FontSize", 8), 10);
    ASSERT_TRUE(IniWriteString(m_ini, "Zip", "FontSize", "12"));
    EXPECT_EQ(Contents(), "garbage without equals\n[unterminated\n=novalue\n[Zip]\n]]]\nFontSize=12\n");
}

TEST_F(IniTest, CrLfFileKeepsItsLineEnds)
{
    Write("[Zip]\r\nFontSize=10\r\n");
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "FontSize", 8), 10);
    ASSERT_TRUE(IniWriteString(m_ini, "Zip", "Sort", "2"));
    // The added line takes the CR LF ending of the lines around it. The read above shows the
    // carriage return does not become part of the value.
    EXPECT_EQ(Contents(), "[Zip]\r\nFontSize=10\r\nSort=2\r\n");
}

TEST_F(IniTest, OddNamesAndValuesRoundTrip)
{
    // Reading trims blanks, so the padded value survives only if the writer protects it, and a
    // value that already has quotes must come back with them. "Empty" has to read as an empty
    // string and not as the default.
    const struct {
        std::string section, key, value;
    } cases[] = {
        {"Recent File List", "File 1", "c:\\my files\\a;b.zip"},
        {"Zip#1 (ä)", "Key.with-dots_and [brackets]", "value=with=equals"},
        {"General", "Quoted", "\"already quoted\""},
        {"General", "Padded", "  two blanks  "},
        {"General", "Empty", ""},
        {"Sect;ion", "K\"ey", "ünïcode ✓"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section + "/" + c.key);
        ASSERT_TRUE(IniWriteString(m_ini, c.section, c.key, c.value));
        EXPECT_EQ(IniReadString(m_ini, c.section, c.key, "<absent>"), c.value);
    }
    // Reads everything again after the last write, to catch a later write that damaged an earlier
    // entry, as three of them share [General].
    for (const auto& c : cases) EXPECT_EQ(IniReadString(m_ini, c.section, c.key, "<absent>"), c.value) << c.key;
}

TEST_F(IniTest, NamesThatCannotBeStoredAreRefusedWithoutTouchingTheFile)
{
    Write("[Zip]\nFontSize=10\n");
    // Each of these would read back as something else: "a=b" as key "a", ";comment" as a comment,
    // "[x" as the start of a header, " padded" without its blank, and a line break as two lines.
    // Brackets or semicolons further inside a name are fine, as the round trip test shows.
    const std::pair<std::string, std::string> refused[] = {
        {"Zip", "a=b"},         {"Zip", ""},        {"Zip", ";comment"},
        {"Zip", "[x"},          {"Zip", " padded"}, {"Zip", "line\nbreak"},
        {"Bad]Section", "Key"}, {"", "Key"},        {"Two\nLines", "Key"},
    };
    for (const auto& [section, key] : refused) {
        EXPECT_FALSE(IniWriteString(m_ini, section, key, "v")) << section << "/" << key;
        EXPECT_EQ(IniReadString(m_ini, section, key, "dflt"), "dflt");
    }
    // A line break in a value is refused too, or the rest of the value would become a section and
    // key of its own.
    EXPECT_FALSE(IniWriteString(m_ini, "Zip", "FontSize", "1\n[Injected]\nx=y"));
    EXPECT_EQ(Contents(), "[Zip]\nFontSize=10\n");
}

TEST_F(IniTest, FirstOfDuplicateSectionsAndKeysWins)
{
    Write("[Zip]\nSort=2\nSort=4\n[zip]\nSort=8\n");
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "Sort", 0), 2);
    ASSERT_TRUE(IniWriteString(m_ini, "Zip", "Sort", "16"));
    // A write changes only the first matching line in the first matching section.
    EXPECT_EQ(Contents(), "[Zip]\nSort=16\nSort=4\n[zip]\nSort=8\n");
    ASSERT_TRUE(IniDeleteKey(m_ini, "Zip", "Sort"));
    // A delete removes both Sort lines of the first section, or the second would take effect in
    // place of the first. The later [zip] section is untouched.
    EXPECT_EQ(Contents(), "[Zip]\n[zip]\nSort=8\n");
}

TEST_F(IniTest, NumbersFollowTheProfileConversion)
{
    // Parsing skips leading blanks, takes one sign and stops at the first character that is not a
    // digit, giving 0 if there was none. Large numbers wrap to 32 bits: 4294967295 is 2^32 - 1 and
    // becomes -1, and 2147483648 is 2^31 and becomes INT32_MIN.
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42}, {"  \t17", 17}, {"-3", -3}, {"+9", 9},  {"12abc", 12},      {"abc", 0},
        {"", 0},    {"- 5", 0},     {"007", 7}, {"-1", -1}, {"4294967295", -1}, {"2147483648", INT32_MIN},
        {"1 2", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(host::ParseIniNumber(c.text), c.expected) << '"' << c.text << '"';

    Write("[Zip]\nEmpty=\nText=x\n");
    // The default stands in only for an absent key; one that is present but empty or not numeric
    // gives 0.
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "Empty", 5), 0);
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "Text", 5), 0);
    EXPECT_EQ(IniReadInt(m_ini, "Zip", "Absent", 5), 5);
}

TEST_F(IniTest, WriteIsAtomicAndKeepsMode)
{
    Write("[Zip]\nFontSize=10\n");
    // An unusual mode, so that the check below proves it was carried over to the new file.
    ASSERT_EQ(::chmod(m_ini.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(m_ini.c_str(), &before), 0);

    ASSERT_TRUE(IniWriteString(m_ini, "Zip", "FontSize", "11"));

    struct stat after {};
    ASSERT_EQ(::stat(m_ini.c_str(), &after), 0);
    // A new inode: the old file was replaced by rename, never rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_drives.Root()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << "temporary file left behind";
}

TEST_F(IniTest, WriteThroughSymlinkReplacesTarget)
{
    const std::string target = m_drives.Root() + "/real.ini";
    ASSERT_TRUE(host::WriteFileAtomically(target, "[Zip]\nSort=1\n"));
    std::filesystem::create_symlink(target, m_ini);
    ASSERT_TRUE(IniWriteString(m_ini, "Zip", "Sort", "2"));
    // Renaming onto the link's own path would have replaced the link, so the write has to resolve
    // it first.
    EXPECT_TRUE(std::filesystem::is_symlink(m_ini));
    EXPECT_EQ(IniReadInt(target, "Zip", "Sort", 0), 2);
}

TEST_F(IniTest, UnreadableFileReadsDefaultsAndIsNeverReplaced)
{
    // A directory in the file's place cannot be read as a file, whoever runs the test.
    std::filesystem::create_directory(m_ini);
    EXPECT_EQ(IniReadString(m_ini, "Zip", "FontName", "dflt"), "dflt");
    // An unreadable file must not be taken for a missing one, or the write would start afresh and
    // lose what is there. Deletes fail here for the same reason, though they succeed when the file
    // is missing.
    EXPECT_FALSE(IniWriteString(m_ini, "Zip", "FontName", "Arial"));
    EXPECT_FALSE(IniDeleteKey(m_ini, "Zip", "FontName"));
    EXPECT_TRUE(std::filesystem::is_directory(m_ini));
}

TEST_F(IniTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    const std::string folder = m_drives.Root() + "/portable";
    const std::string ini = folder + "/KELMAR.INI";
    ASSERT_TRUE(host::WriteFileAtomically(ini, "[General]\nToolBar=1\n"));
    // The other user must be able to pass through the root directory to reach the file.
    ASSERT_EQ(::chmod(m_drives.Root().c_str(), 0755), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(ini.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
    // With no write permission on the folder, no temporary file can be created beside the INI
    // file, so replacement by rename is impossible and only writing in place remains. This comes
    // after the setup, which needs the folder writable, and is undone at the end so that the
    // folder can be emptied.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    EXPECT_TRUE(AsOrdinaryUser([&] { return IniWriteString(ini, "General", "ToolBar", "0"); }));
    EXPECT_EQ(IniReadInt(ini, "General", "ToolBar", 1), 0);
    EXPECT_EQ(std::filesystem::directory_entry(ini).file_size(), std::string("[General]\nToolBar=0\n").size());

    // Nothing can be written: the write fails and the failure handler hears of it.
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    // The handler is set and checked inside the function because it may run in a child process,
    // whose variables the parent cannot see. It is cleared before returning, since it holds a
    // reference to the local string.
    EXPECT_TRUE(AsOrdinaryUser([&] {
        std::string reported;
        host::SetIniWriteFailureHandler([&reported](const std::string& file) { reported = file; });
        const bool written = IniWriteString(ini, "General", "ToolBar", "1");
        host::SetIniWriteFailureHandler({});
        return !written && reported == ini;
    }));
    // The failed write must leave the earlier value in place.
    EXPECT_EQ(IniReadInt(ini, "General", "ToolBar", 1), 0);
    ::chmod(folder.c_str(), 0755);
}

}  // namespace
