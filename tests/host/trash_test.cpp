// Moving files to the freedesktop Trash: names, .trashinfo content, the trash chosen.

#include "host/trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails instead of throwing.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the caller moves it.
    std::ofstream(path) << text;
}

TEST(TrashNames, EncodingNamesAndInfoText)
{
    // The escape works on bytes, so the two-byte é becomes %C3%A9. A literal % is escaped as well,
    // or decoding would be ambiguous; slashes stay.
    EXPECT_EQ(EncodeTrashPath("/home/me/a b/%x\xC3\xA9.txt"), "/home/me/a%20b/%25x%C3%A9.txt");
    EXPECT_EQ(EncodeTrashPath("rel/p-q_r~s.t"), "rel/p-q_r~s.t");

    // The attempt number goes before the last dot, and attempt 1 keeps the name. A dot at the very
    // start does not begin an extension, so .profile becomes .profile.2.
    const struct {
        const char* name;
        int attempt;
        const char* expected;
    } names[] = {
        {"report.txt", 1, "report.txt"}, {"report.txt", 2, "report.2.txt"}, {"archive.tar.gz", 3, "archive.tar.3.gz"},
        {"README", 2, "README.2"},       {".profile", 2, ".profile.2"},     {"a.", 2, "a.2."},
    };
    for (const auto& c : names) EXPECT_EQ(TrashName(c.name, c.attempt), c.expected) << c.name << " " << c.attempt;

    std::tm when{};
    // Years count from 1900 and months from 0, so month 7 is the 08 in the expected date.
    when.tm_year = 2004 - 1900;
    when.tm_mon = 7;
    when.tm_mday = 31;
    when.tm_hour = 22;
    when.tm_min = 32;
    when.tm_sec = 8;
    // A negative value lets mktime work out whether daylight saving applies. The fields are local
    // time and the expected text repeats them, so DeletionDate is local time too.
    when.tm_isdst = -1;
    EXPECT_EQ(TrashInfoText("/home/me/a%20b", std::mktime(&when)),
              "[Trash Info]\nPath=/home/me/a%20b\nDeletionDate=2004-08-31T22:32:08\n");
}

// Points XDG_DATA_HOME into a private directory, so that the home trash used by the tests is not
// the user's own.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X letters in place, which needs a writable array rather than a
        // pointer to a literal.
        char pattern[] = "/tmp/kelmar-trash-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        const char* oldData = std::getenv("XDG_DATA_HOME");
        hadData = oldData != nullptr;
        // Copied before setenv runs, as that may invalidate the pointer from getenv.
        if (hadData) savedData = oldData;
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was unset before is removed again, since unset and empty are different
        // states.
        if (hadData)
            ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }

    fs::path root;
    std::string savedData;
    bool hadData = false;
};

TEST_F(TrashTest, FilesAndTreesGoToTheHomeTrashWithUniqueNames)
{
    const fs::path trash = root / "data" / "Trash";
    EXPECT_EQ(HomeTrashDirectory(), trash.string());
    const fs::path first = root / "work" / "note s.txt";
    WriteText(first, "one");
    const TrashResult a = MoveToTrash(first.string());
    ASSERT_TRUE(a.moved) << a.error;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(ReadAll(trash / "files" / "note s.txt"), "one");
    EXPECT_EQ(a.infoFile, (trash / "info" / "note s.txt.trashinfo").string());
    const std::string info = ReadAll(a.infoFile);
    // Only the start is compared, because the date that follows depends on when the test runs.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + EncodeTrashPath(first.string()) + "\nDeletionDate=", 0), 0u) << info;

    // The same path is trashed a second time, so both the file and its info move on to the name
    // with .2.
    WriteText(first, "two");
    const TrashResult b = MoveToTrash(first.string());
    ASSERT_TRUE(b.moved);
    EXPECT_EQ(ReadAll(trash / "files" / "note s.2.txt"), "two");
    EXPECT_TRUE(fs::exists(trash / "info" / "note s.2.txt.trashinfo"));

    // A leftover in files/ without its info is not overwritten.
    WriteText(trash / "files" / "note s.3.txt", "leftover");
    WriteText(first, "three");
    // Attempt 3 finds its name free in info/ but taken in files/. It must leave no info file for
    // the leftover, and the move goes on to attempt 4.
    ASSERT_TRUE(MoveToTrash(first.string()).moved);
    EXPECT_EQ(ReadAll(trash / "files" / "note s.3.txt"), "leftover");
    EXPECT_FALSE(fs::exists(trash / "info" / "note s.3.txt.trashinfo"));
    EXPECT_EQ(ReadAll(trash / "files" / "note s.4.txt"), "three");

    // A directory moves as one entry under its own name, with its contents below it.
    WriteText(root / "work" / "tree" / "sub" / "f", "deep");
    ASSERT_TRUE(MoveToTrash((root / "work" / "tree").string()).moved);
    EXPECT_EQ(ReadAll(trash / "files" / "tree" / "sub" / "f"), "deep");
}

TEST_F(TrashTest, AMissingFileLeavesNoInfoBehind)
{
    const TrashResult r = MoveToTrash((root / "nothing").string());
    EXPECT_FALSE(r.moved);
    EXPECT_NE(r.error, 0);
    const fs::path info = root / "data" / "Trash" / "info";
    // Either the info directory was never made or it is empty; an info file without its trashed
    // file would describe something that is not there.
    EXPECT_TRUE(!fs::exists(info) || fs::is_empty(info));
}

}  // namespace
}  // namespace host
