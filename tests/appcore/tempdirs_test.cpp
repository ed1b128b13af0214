/*
 * Checks how a temporary directory is chosen, how a path is created level by level, and how fresh
 * private directories are made inside the chosen one. The choice starts with the path in the
 * current preferences and falls back to environment variables and then /tmp. A missing preferred
 * path leads to a question, which the tests answer through a scripted prompter. Two pieces of
 * state outlive a single call, the current preferences and the path last warned about, so the
 * fixture sets both back around each test.
 */
#include "host/drives.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/appcore/scopedenv.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace kelmar;
using host::testing::ExpectedQuestion;
using host::testing::ScriptedPrompter;

// The path goes into the text exactly as stored, with its case and any trailing backslash.
ExpectedQuestion DoesNotExist(const std::string& path)
{
    return {"The temporary file path \"" + path +
                "\" specified in your INI file does not exist.\n"
                "If you do not create this directory a substitute path will be used.\n"
                "You can change this path in the General Preferences dialog.\n"
                "You will not be warned about this path again.\n\n"
                "Create this directory?",
            "Kelmar",
            host::Buttons::YesNo,
            host::Icon::Exclamation,
            {}};
}

// Takes the path down to the level that failed, which may be shorter than the path asked for.
ExpectedQuestion CannotCreate(const std::string& level)
{
    return {"Unable to create directory '" + level + "'", "Kelmar", host::Buttons::Ok, host::Icon::Exclamation, {}};
}

// Leaves TMP as the first usable variable, so a test that falls back gets D:\tmp unless it changes
// the environment itself.
class TempDirsTest : public host::testing::TempDrivesTest {
protected:
    kelmar::testing::ScopedSettings m_settings;

    void SetUp() override
    {
        TempDrivesTest::SetUp();
        // The remembered path lives outside the fixture. Left in place, it would suppress the
        // question a later test expects for the same path.
        ForgetTempPathWarning();
        fs::create_directories(Drives().HostDir('D', "tmpdir"));
        fs::create_directories(Drives().HostDir('D', "tmp"));
        fs::create_directories(Drives().HostDir('D', "temp"));
        m_env.Set("TMPDIR", std::nullopt);
        m_env.Set("TMP", Drives().HostDir('D', "tmp"));
        m_env.Set("TEMP", Drives().HostDir('D', "temp"));
    }
    void TearDown() override
    {
        ForgetTempPathWarning();
        TempDrivesTest::TearDown();
    }
    // Changes the shared record that TempDirectory reads; no INI file is involved.
    void SetTempFilePath(const std::string& path) { CurrentSettings().General.TempFilePath = path; }

    ScopedEnvironment m_env;
};

// The order is TMPDIR, TMP, TEMP, /tmp. A variable that is unset, empty or names a missing
// directory is passed over, and a DOS path is accepted like a host path. With TMPDIR missing and
// TMP good, the result is D:\tmp. /tmp is taken without a check, so the search always ends.
TEST_F(TempDirsTest, HostFallbacksInOrder)
{
    const std::string missing = Drives().HostDir('D', "missing");
    const struct {
        const char* what;
        std::optional<std::string> tmpdir, tmp, temp;
        std::string expected;
    } cases[] = {
        {"TMPDIR first", Drives().HostDir('D', "tmpdir"), Drives().HostDir('D', "tmp"), std::nullopt, "D:\\tmpdir"},
        {"TMP next", missing, Drives().HostDir('D', "tmp"), Drives().HostDir('D', "temp"), "D:\\tmp"},
        {"TEMP next", std::nullopt, "", Drives().HostDir('D', "temp"), "D:\\temp"},
        {"a DOS path in TEMP", std::nullopt, missing, "d:\\tmp", "D:\\tmp"},
        {"/tmp last, unchecked", missing, missing, missing, "Z:\\tmp"},
        {"/tmp with nothing set", std::nullopt, std::nullopt, std::nullopt, "Z:\\tmp"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment env;
        env.Set("TMPDIR", c.tmpdir);
        env.Set("TMP", c.tmp);
        env.Set("TEMP", c.temp);
        EXPECT_EQ(TempDirectory(false, true), c.expected) << c.what;
        // The first argument changes the drive letter and nothing else, so D:\tmpdir becomes
        // d:\tmpdir.
        const std::string lower = static_cast<char>(std::tolower(c.expected[0])) + c.expected.substr(1);
        EXPECT_EQ(TempDirectory(true, false), lower) << c.what << " (quiet, lower case)";
    }
}

TEST_F(TempDirsTest, ExistingTempFilePathIsUsedWithTheDriveLetterCased)
{
    ASSERT_TRUE(Drives().MakeDirs("c:\\work\\tmp"));
    SetTempFilePath("c:\\work\\tmp");
    EXPECT_EQ(TempDirectory(false, true), "C:\\work\\tmp");
    EXPECT_EQ(TempDirectory(true, true), "c:\\work\\tmp");
    EXPECT_EQ(TempDirectory(false, false), "D:\\tmp") << "the quiet form ignores TempFilePath";
}

// One path is remembered, not a list. The second call for nowhere is silent, but the question
// about elsewhere takes its place, so going back to nowhere asks again. Answering No falls back to
// TMP.
TEST_F(TempDirsTest, MissingTempFilePathAsksOncePerPath)
{
    ScriptedPrompter prompter;
    SetTempFilePath("c:\\nowhere");
    prompter.Expect(DoesNotExist("c:\\nowhere"), host::kIdNo);
    EXPECT_EQ(TempDirectory(false, true), "D:\\tmp");
    EXPECT_EQ(TempDirectory(false, true), "D:\\tmp") << "no second question for the same path";
    EXPECT_FALSE(fs::exists(Drives().HostDir('C', "nowhere")));

    SetTempFilePath("c:\\elsewhere");
    prompter.Expect(DoesNotExist("c:\\elsewhere"), host::kIdNo);
    EXPECT_EQ(TempDirectory(true, true), "d:\\tmp");
    SetTempFilePath("c:\\nowhere");
    prompter.Expect(DoesNotExist("c:\\nowhere"), host::kIdNo);
    EXPECT_EQ(TempDirectory(false, true), "D:\\tmp") << "asked again: the last warning was about another path";
}

TEST_F(TempDirsTest, QuietFormNeverAsks)
{
    ScriptedPrompter prompter;
    SetTempFilePath("c:\\nowhere");
    EXPECT_EQ(TempDirectory(true, false), "d:\\tmp");
    EXPECT_TRUE(prompter.Asked().empty());
}

// Right after creation the stored text is returned untouched, with its small c, even though upper
// case was asked for. The next call finds the directory and takes the usual way, which gives C.
TEST_F(TempDirsTest, CreatedTempFilePathIsReturnedAsStored)
{
    ScriptedPrompter prompter;
    SetTempFilePath("c:\\Kelmar\\Temp\\");
    prompter.Expect(DoesNotExist("c:\\Kelmar\\Temp\\"), host::kIdYes);
    EXPECT_EQ(TempDirectory(false, true), "c:\\Kelmar\\Temp\\");
    EXPECT_TRUE(fs::is_directory(Drives().HostDir('C', "Kelmar/Temp")));
    EXPECT_EQ(TempDirectory(false, true), "C:\\Kelmar\\Temp\\") << "it exists now";
}

// Two messages come in a row: Yes to the question, then the report that creation failed, because a
// plain file stands where a directory is needed. The caller still gets a usable path.
TEST_F(TempDirsTest, TempFilePathThatCannotBeCreatedFallsBack)
{
    ScriptedPrompter prompter;
    ASSERT_TRUE(Drives().WriteFile("c:\\file", "x"));
    SetTempFilePath("c:\\file\\tmp");
    prompter.Expect(DoesNotExist("c:\\file\\tmp"), host::kIdYes).Expect(CannotCreate("c:\\file\\tmp"), host::kIdOk);
    EXPECT_EQ(TempDirectory(false, true), "D:\\tmp");
}

TEST_F(TempDirsTest, CreatePathBuildsEveryLevel)
{
    ScriptedPrompter prompter;
    // The trailing backslash adds no empty last level.
    EXPECT_TRUE(CreatePath("c:\\a\\b\\c\\"));
    EXPECT_TRUE(fs::is_directory(Drives().HostDir('C', "a/b/c")));
    EXPECT_TRUE(CreatePath("c:\\a\\b\\c")) << "existing levels are fine";
    EXPECT_TRUE(CreatePath("C:\\a\\b\\d"));
    EXPECT_TRUE(fs::is_directory(Drives().HostDir('C', "a/b/d")));
    EXPECT_TRUE(prompter.Asked().empty());
}

// A bare drive has no level to create, so success says nothing about the drive being there. The
// same unmapped q: fails as soon as a directory follows it.
TEST_F(TempDirsTest, CreatePathOfBareDriveTouchesNothing)
{
    ScriptedPrompter prompter;
    // D's directory is gone, as if there were no disk: a bare drive still succeeds, and nothing
    // is made; q: is not mapped at all.
    fs::remove_all(Drives().HostDir('D'));
    for (const char* path : {"d:", "d:\\", "q:", "Q:\\"}) EXPECT_TRUE(CreatePath(path)) << path;
    EXPECT_FALSE(fs::exists(Drives().HostDir('D')));
    EXPECT_TRUE(prompter.Asked().empty());
}

// The report names the first level that fails, not the full path. For c:\x\blocker\y\z the file
// blocker passes as something that exists, y cannot be made below it, and z is never tried.
TEST_F(TempDirsTest, CreatePathReportsFirstLevelItCannotCreate)
{
    ScriptedPrompter prompter;
    ASSERT_TRUE(Drives().WriteFile("c:\\x\\blocker", ""));
    prompter.Expect(CannotCreate("c:\\x\\blocker\\y"), host::kIdOk);
    EXPECT_FALSE(CreatePath("c:\\x\\blocker\\y\\z")) << "a file in the way";

    // Levels made before the failing one stay.
    const std::string tooLong(300, 'n');
    prompter.Expect(CannotCreate("c:\\one\\two\\" + tooLong), host::kIdOk);
    EXPECT_FALSE(CreatePath("c:\\one\\two\\" + tooLong + "\\three"));
    EXPECT_TRUE(fs::is_directory(Drives().HostDir('C', "one/two")));

    // A dangling link is something of that name: it is not made, and the level below fails.
    ASSERT_TRUE(Drives().MakeDirs("c:\\new"));
    ASSERT_EQ(::symlink("/nonexistent/dir", Drives().HostDir('C', "new/link").c_str()), 0);
    prompter.Expect(CannotCreate("c:\\new\\link\\deeper"), host::kIdOk);
    EXPECT_FALSE(CreatePath("c:\\new\\link\\deeper"));

    prompter.Expect(CannotCreate("q:\\a"), host::kIdOk);
    EXPECT_FALSE(CreatePath("q:\\a\\b")) << "an unmapped drive";
}

// Both directories exist at the same time, so the names must differ without one being removed
// first.
TEST_F(TempDirsTest, MoveDirectoriesAreFreshEmptyAndPrivate)
{
    const std::string first = MakeMoveDirectory();
    const std::string second = MakeMoveDirectory();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::string& dir : {first, second}) {
        EXPECT_EQ(dir.rfind("D:\\tmp\\KLMV", 0), 0u) << dir;
        EXPECT_EQ(dir.find('\\', 7), std::string::npos) << "directly inside the temporary directory";
        const std::optional<std::string> hostDir = host::DosToHost(dir);
        ASSERT_TRUE(hostDir);
        struct stat st {};
        ASSERT_EQ(::stat(hostDir->c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Access for the owner and nobody else, since the directory sits in a place other users
        // may share.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::is_empty(*hostDir));
    }
}

// The staging directory is created first, after the Yes, and the result keeps its stored spelling
// with the small c.
TEST_F(TempDirsTest, MoveDirectoryInsideTempFilePath)
{
    ScriptedPrompter prompter;
    SetTempFilePath("c:\\Staging");
    prompter.Expect(DoesNotExist("c:\\Staging"), host::kIdYes);
    const std::string dir = MakeMoveDirectory();
    EXPECT_EQ(dir.rfind("c:\\Staging\\KLMV", 0), 0u) << dir;
    EXPECT_TRUE(fs::is_directory(*host::DosToHost(dir)));
}

TEST_F(TempDirsTest, MoveDirectoryFailsEmpty)
{
    ScriptedPrompter prompter;
    ASSERT_TRUE(Drives().WriteFile("c:\\plainfile", "x"));
    SetTempFilePath("c:\\plainfile");
    // Something of that name exists, so no question is asked, and the failure gives an empty
    // string instead of a retry in D:\tmp.
    EXPECT_EQ(MakeMoveDirectory(), "") << "the temporary path is a file";

    // The last fallback is not checked; when it is missing it is created, or the call fails.
    SetTempFilePath("");
    ScopedEnvironment env;
    env.Set("TMP", std::nullopt);
    env.Set("TEMP", std::nullopt);
    // Works on a copy of the drive table and makes it current. Without Z: the host path /tmp
    // cannot be written as a DOS path, so the last fallback is empty and no directory can be made
    // in it.
    host::DriveTable noRoot = *host::CurrentDrives();
    noRoot.Remove('Z');
    host::SetCurrentDrives(noRoot);
    EXPECT_EQ(TempDirectory(false, false), "") << "/tmp has no DOS form";
    EXPECT_EQ(MakeMoveDirectory(), "");
}

}  // namespace
