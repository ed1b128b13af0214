/*
 * Checks that files extracted by relative name end up below one destination directory, even when
 * links have been planted there. A test builds an ExtractTarget on m_dest, feeds it entries mostly
 * through put(), which creates, writes and commits a file, and then looks at the result through
 * plain host paths. The target carries state from one entry to the next, so the order of the calls
 * in a test is part of what is tested. m_outside is a sibling directory that links point to and
 * where nothing may appear.
 */
#include "vantzip/zip/extracttarget.h"

#include "enginetesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vantzip::testing::listHostDir;
using vantzip::testing::readHostFile;
using vantzip::zip::ExtractTarget;
using vantzip::zip::ZipError;

namespace {

// Only m_outside is created beforehand. m_dest is left to the target, except in the test that
// needs a link in it before the first entry.
class ExtractTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's, so it needs a modifiable buffer and not
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "vz-target-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_top = pattern;
        m_dest = m_top + "/dest";
        m_outside = m_top + "/outside";
        fs::create_directories(m_outside);
    }
    void TearDown() override { fs::remove_all(m_top); }

    // Returns the first error met. On an early return the File is destroyed without a commit, so a
    // failed entry should leave no file.
    static ZipError put(ExtractTarget& target, const std::string& rel, const std::string& data)
    {
        ExtractTarget::File file;
        ZipError e = target.createFile(rel, file);
        if (e != ZipError::None) return e;
        if (!file.write(reinterpret_cast<const uint8_t*>(data.data()), data.size())) return ZipError::Write;
        return file.commit(0644, 1700000000);
    }

    std::string m_top, m_dest, m_outside;
};

TEST_F(ExtractTargetTest, EntriesJumpingBetweenDirectoriesLandWhereTheirNamesSay)
{
    ExtractTarget target(m_dest);
    // The order leaves directories and comes back to them: a, b, a again, then a/b, the top, and
    // a/b/d. "b/a/x" has a component "a" at another depth than "a/x", so directories matched by
    // their last name alone would put it in the wrong place.
    const std::vector<std::string> names = {"a/x", "b/y", "a/z", "a/b/c", "top", "a/b/d/e", "b/a/x", "a/b/f", "c"};
    for (const auto& name : names) {
        // Asked before the parents exist too: a missing directory on the way has to read as No,
        // not as a failure.
        EXPECT_EQ(target.existing(name), ExtractTarget::Exists::No) << name;
        ASSERT_EQ(put(target, name, "data of " + name), ZipError::None) << name;
    }
    for (const auto& name : names) {
        EXPECT_EQ(readHostFile(m_dest + "/" + name), "data of " + name) << name;
        EXPECT_EQ(target.existing(name), ExtractTarget::Exists::File) << name;
    }
    // The lists are exact, so a leftover temporary file would fail them too.
    EXPECT_EQ(listHostDir(m_dest), (std::vector<std::string>{"a", "b", "c", "top"}));
    EXPECT_EQ(listHostDir(m_dest + "/a/b"), (std::vector<std::string>{"c", "d", "f"}));
    EXPECT_EQ(target.existing("a/b"), ExtractTarget::Exists::Directory);
    // A file cannot become a directory, nor a directory a file.
    EXPECT_NE(put(target, "top/inner", "x"), ZipError::None);
    EXPECT_NE(put(target, "a/b", "x"), ZipError::None);
    EXPECT_TRUE(fs::is_directory(m_dest + "/a/b"));
    EXPECT_EQ(readHostFile(m_dest + "/top"), "data of top");
}

TEST_F(ExtractTargetTest, PathsDeeperThanTheKeptDirectoriesAreWalkedEveryTime)
{
    ExtractTarget target(m_dest);
    std::string deep;
    // Builds 45 levels, d0/ to d44/.
    for (int i = 0; i < 45; ++i) deep.append("d").append(std::to_string(i)).append("/");
    ASSERT_EQ(put(target, deep + "one", "1"), ZipError::None);
    ASSERT_EQ(put(target, deep + "two", "2"), ZipError::None);
    // Goes back up to the second level between two deep entries, so "three" has to find its way
    // down again from there.
    ASSERT_EQ(put(target, "d0/d1/near", "3"), ZipError::None);
    ASSERT_EQ(put(target, deep + "three", "4"), ZipError::None);
    EXPECT_EQ(readHostFile(m_dest + "/" + deep + "one"), "1");
    EXPECT_EQ(readHostFile(m_dest + "/" + deep + "two"), "2");
    EXPECT_EQ(readHostFile(m_dest + "/d0/d1/near"), "3");
    EXPECT_EQ(readHostFile(m_dest + "/" + deep + "three"), "4");
}

// The open directory of the previous entry is the directory itself, not its name: when the name
// is swapped for a link between two entries, the next entry still goes into the real directory,
// and an entry walked afresh refuses the link.
TEST_F(ExtractTargetTest, ADirectorySwappedForALinkBetweenEntriesIsNotFollowed)
{
    ExtractTarget target(m_dest);
    ASSERT_EQ(put(target, "a/first", "1"), ZipError::None);
    fs::rename(m_dest + "/a", m_dest + "/real");
    fs::create_directory_symlink(m_outside, m_dest + "/a");
    EXPECT_EQ(put(target, "a/second", "2"), ZipError::None);
    EXPECT_EQ(readHostFile(m_dest + "/real/second"), "2");

    // An entry in b makes the target leave a, so the next name below a is looked up again and now
    // meets the link.
    ASSERT_EQ(put(target, "b/other", "3"), ZipError::None);
    EXPECT_NE(put(target, "a/third", "4"), ZipError::None);
    EXPECT_NE(target.makeDirectory("a/sub", 0755, 0), ZipError::None);
    EXPECT_EQ(target.existing("a/second"), ExtractTarget::Exists::No);
    EXPECT_TRUE(listHostDir(m_outside).empty());
    EXPECT_EQ(listHostDir(m_dest + "/real"), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ExtractTargetTest, AFileNotCommittedLeavesNothingBehind)
{
    // The inner block ends the File's life without a commit; the next entry then goes into the
    // same directory.
    ExtractTarget target(m_dest);
    {
        ExtractTarget::File file;
        ASSERT_EQ(target.createFile("a/gone", file), ZipError::None);
        ASSERT_TRUE(file.write(reinterpret_cast<const uint8_t*>("xyz"), 3));
    }
    ASSERT_EQ(put(target, "a/kept", "k"), ZipError::None);
    EXPECT_EQ(listHostDir(m_dest + "/a"), (std::vector<std::string>{"kept"}));
}

// A new name is created directly; an existing one (a file or a link, never followed) is left
// alone and reported, and an uncommitted new file goes again.
TEST_F(ExtractTargetTest, NewFilesAreCreatedUnderTheirNameAndExistingNamesAreLeftAlone)
{
    fs::create_directories(m_dest);
    // The link dangles, as outside/target is never made. A create that followed it would bring
    // that file into being, which the check below the loop would notice.
    fs::create_symlink(m_outside + "/target", m_dest + "/link");
    ExtractTarget target(m_dest);
    ASSERT_EQ(put(target, "old", "before"), ZipError::None);
    for (const std::string name : {"old", "link"}) {
        ExtractTarget::File file;
        // Preset to the opposite of the expected answer here and below, so the call has to set it
        // itself.
        bool existed = false;
        // A name already taken is no error: the result is None and only the flag tells.
        ASSERT_EQ(target.createNewFile(name, 0644, file, existed), ZipError::None) << name;
        EXPECT_TRUE(existed) << name;
    }
    EXPECT_EQ(readHostFile(m_dest + "/old"), "before");
    EXPECT_FALSE(fs::exists(m_outside + "/target"));
    {
        ExtractTarget::File file;
        bool existed = true;
        ASSERT_EQ(target.createNewFile("d/failed", 0644, file, existed), ZipError::None);
        EXPECT_FALSE(existed);
        ASSERT_TRUE(file.write(reinterpret_cast<const uint8_t*>("xyz"), 3));
    }
    EXPECT_TRUE(listHostDir(m_dest + "/d").empty());
    ExtractTarget::File file;
    bool existed = true;
    ASSERT_EQ(target.createNewFile("d/new", 0751, file, existed), ZipError::None);
    ASSERT_TRUE(file.write(reinterpret_cast<const uint8_t*>("new"), 3));
    ASSERT_EQ(file.commit(0751, 1700000000), ZipError::None);
    EXPECT_EQ(readHostFile(m_dest + "/d/new"), "new");
    EXPECT_EQ(listHostDir(m_dest + "/d"), (std::vector<std::string>{"new"}));
    // 0751 has no write bit for group or others, so a umask of 022 takes nothing from it.
    EXPECT_EQ(fs::status(m_dest + "/d/new").permissions() & fs::perms::all, fs::perms(0751));
    struct stat st {};
    ASSERT_EQ(::stat((m_dest + "/d/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1700000000);
}

}  // namespace
