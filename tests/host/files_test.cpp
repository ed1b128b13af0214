/*
 * GoogleTest cases that run the host file functions against real temporary directories standing in
 * for DOS drives. A test puts files, links or special files on disk, through the fixture's
 * DOS-path helpers or straight through the host path from HostDir, then calls the function under
 * test with a DOS path and compares the result with what the disk holds. Going in by one path form
 * and checking by the other also tests the mapping between them. Failure shows up as an empty
 * optional, false, -1 or an empty string, depending on the function.
 */
#include "host/dirsearch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/freespace.h"
#include "host/testing/tempdrives.h"
#include "host/uniquename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace host;

class FilesTest : public host::testing::TempDrivesTest {
protected:
    // Drive A is simulated with 10000 bytes, the figure the free space test counts down from. Q is
    // left out on purpose of this list: the tests use it as the unmapped drive.
    std::string DriveSpec() const override { return "A=removable,10000;C;D"; }

    // A failed search and one that found nothing both give an empty list here, so a test that must
    // tell them apart checks the optional itself.
    static std::vector<std::string> Names(const std::optional<std::vector<DirEntry>>& entries)
    {
        std::vector<std::string> names;
        for (const DirEntry& entry : entries.value_or(std::vector<DirEntry>{})) names.push_back(entry.name);
        return names;
    }
};

TEST(Wildcards, DosMatching)
{
    // "*.*" also takes names with no dot, while "*." takes only those. A star may match nothing:
    // "*a*a*a*" needs three letters a, so "aaa" passes with every star empty and "aa" fails.
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"readme", "*.*", true},
        {"a.b.c", "*.*", true},
        {"README.TXT", "*.txt", true},
        {"readme.txt", "R??DME.*", true},
        {"readme.txt", "*.zip", false},
        {"readme", "*.", true},
        {"readme.txt", "*.", false},
        {"archive.zip", "a*e.zip", true},
        {"ab", "a?c", false},
        {"x", "", false},
        {"Mixed Case Name.Doc", "mixed*name.doc", true},
        {"aaa", "*a*a*a*", true},
        {"aa", "*a*a*a*", false},
        {"file.tar.gz", "*.gz", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// Hidden, system and directory entries appear only when the mask asks for them; plain and
// read-only files appear whatever the mask.
TEST_F(FilesTest, SearchAppliesAttributeMaskAndSkipsDotEntries)
{
    ASSERT_TRUE(Drives().WriteFile("c:\\dir\\plain.txt", "12345"));
    ASSERT_TRUE(Drives().WriteFile("c:\\dir\\.hidden", "x"));
    ASSERT_TRUE(Drives().MakeDirs("c:\\dir\\Sub"));
    ASSERT_TRUE(Drives().MakeDirs("c:\\dir\\.git"));
    // A FIFO is neither a regular file nor a directory, and the search reports it as a system
    // entry.
    ASSERT_EQ(::mkfifo(Drives().HostDir('C', "dir/pipe").c_str(), 0644), 0);

    // An entry needs a mask bit for each special attribute it has, so .git is missing under
    // kAttrDirectory alone and shows only with kAttrHidden as well. Names come in byte order,
    // which puts "Sub" before "pipe" because capitals sort before small letters. The last row
    // would also expose "." and ".." if the search let them through.
    const struct {
        uint16_t mask;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"plain.txt"}},
        {kAttrReadOnly, {"plain.txt"}},
        {kAttrDirectory, {"Sub", "plain.txt"}},
        {kAttrHidden, {".hidden", "plain.txt"}},
        {kAttrSystem, {"pipe", "plain.txt"}},
        {kAttrHidden | kAttrSystem | kAttrDirectory, {".git", ".hidden", "Sub", "pipe", "plain.txt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(FindFiles("c:\\dir\\*.*", c.mask)), c.names) << "mask " << c.mask;

    EXPECT_EQ(Names(FindFiles("C:\\dir\\*.TXT", kAttrDirectory)), std::vector<std::string>{"plain.txt"})
        << "the pattern matches without regard to case";
    EXPECT_FALSE(FindFiles("c:\\DIR\\*.*", 0)) << "the directory keeps the disk's spelling";
    EXPECT_EQ(Names(FindFiles("c:\\dir\\s*", kAttrDirectory)), std::vector<std::string>{"Sub"});
    // With nothing after the last backslash the search lists the directory as "*.*" would,
    // although MatchesWildcard rejects "x" for an empty pattern.
    EXPECT_EQ(Names(FindFiles("c:\\dir\\", 0)), std::vector<std::string>{"plain.txt"});
}

TEST_F(FilesTest, SearchReportsSizeTimeAndAttributes)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\f.bin", std::string(1234, 'x')));
    ASSERT_TRUE(Drives().WriteFile("d:\\ro.txt", "r"));
    ASSERT_TRUE(Drives().MakeDirs("d:\\sub"));
    ASSERT_TRUE(SetFileModTime("d:\\f.bin", 787666500));
    // Without write permission the file gains kAttrReadOnly on top of kAttrArchive.
    ASSERT_EQ(::chmod(Drives().HostDir('D', "ro.txt").c_str(), 0444), 0);

    auto entries = FindFiles("d:\\*.*", kAttrDirectory);
    ASSERT_TRUE(entries);
    // The checks below index into the vector, so a wrong count has to stop the test here. The
    // fixed positions rely on the results being sorted by name.
    ASSERT_EQ(entries->size(), 3u);
    const DirEntry& file = (*entries)[0];
    EXPECT_EQ(file.name, "f.bin");
    EXPECT_EQ(file.size, 1234u);
    EXPECT_EQ(file.attributes, kAttrArchive);
    EXPECT_EQ(file.mtime, 787666500);
    EXPECT_EQ((*entries)[1].name, "ro.txt");
    EXPECT_EQ((*entries)[1].attributes, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ((*entries)[2].name, "sub");
    EXPECT_EQ((*entries)[2].attributes, kAttrDirectory);
    EXPECT_EQ((*entries)[2].size, 0u);
}

TEST_F(FilesTest, LargeDirectorySearchAgreesWithExaminingEachEntry)
{
    // Large enough to be shared out among worker threads; every kind of entry in every share.
    constexpr int kNames = 3000;
    // The set orders strings by byte value, so it yields the expected listing whatever order the
    // files are created in.
    std::set<std::string> expected;
    for (int i = 0; i < kNames; ++i) {
        // Multiples of 11 get a leading dot and non-multiples of 3 get an extension: 0 gives
        // ".n0", 22 gives ".n22.txt" and 9 gives "n9".
        const std::string name =
            (i % 11 == 0 ? "." : "") + std::string("n") + std::to_string(i) + (i % 3 ? ".txt" : "");
        const std::string path = Drives().HostDir('D', name);
        // This test comes first, so numbers divisible by both 13 and 97, such as 0 and 1261,
        // become directories; 97 itself becomes a dangling link.
        if (i % 13 == 0) {
            ASSERT_TRUE(fs::create_directory(path));
        } else if (i % 97 == 0) {
            fs::create_symlink(Drives().HostDir('D', "missing"), path);
        } else {
            // The temporary stream closes at the end of this statement, so the data is on disk
            // before the mode changes. Sizes run from 0 to 49 bytes.
            std::ofstream(path) << std::string(static_cast<std::size_t>(i % 50), 'x');
            if (i % 7 == 0) {
                ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
            }
        }
        expected.insert(name);
    }
    const uint16_t all = kAttrHidden | kAttrSystem | kAttrDirectory;
    auto entries = FindFiles("d:\\*.*", all);
    ASSERT_TRUE(entries);
    const std::vector<std::string> names = Names(entries);
    EXPECT_EQ(names, std::vector<std::string>(expected.begin(), expected.end())) << "all names, in byte order";
    int plain = 0;
    for (const DirEntry& entry : *entries) {
        const std::string path = Drives().HostDir('D', entry.name);
        // HostAttributes looks at one path by itself, so it serves as an independent check on what
        // the search gathered in bulk.
        ASSERT_EQ(HostAttributes(path), entry.attributes) << entry.name;
        // fs::file_size follows links and would throw on the dangling ones, so links are left out
        // of the size check.
        if ((entry.attributes & kAttrDirectory) == 0 && !fs::is_symlink(path)) {
            ASSERT_EQ(entry.size, fs::file_size(path)) << entry.name;
        }
        // Counts what a search with mask 0 should return; read-only files and dangling links
        // belong to it.
        plain += (entry.attributes & all) == 0 ? 1 : 0;
    }
    EXPECT_EQ(Names(FindFiles("d:\\*.*", 0)).size(), static_cast<std::size_t>(plain));
    // Guards against a vacuous comparison. Of 3000 numbers, 273 are hidden and 231 are
    // directories, 21 of them both, which leaves 2517 plain entries.
    EXPECT_GT(plain, kNames / 2);
}

TEST_F(FilesTest, SearchFailuresAndEmptyResults)
{
    EXPECT_FALSE(FindFiles("q:\\*.*", kAttrDirectory)) << "unmapped drive";
    EXPECT_FALSE(FindFiles("c:\\missing\\*.*", kAttrDirectory)) << "missing directory";
    EXPECT_FALSE(FindFiles("nodrive\\*.*", 0));
    // Nothing was written to D, so the search succeeds with no entries. That is an optional
    // holding an empty vector, unlike the failures above.
    auto empty = FindFiles("d:\\*.*", kAttrDirectory);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, SocketsAndDanglingLinks)
{
    const std::string socketPath = Drives().HostDir('C', "sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroing the structure supplies the terminator for the path copied in below without one.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero byte remains after the path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(Drives().HostDir('C', "nowhere"), Drives().HostDir('C', "dangling"));

    // A link whose target is missing still counts as a plain entry, while the socket needs
    // kAttrSystem in the mask.
    EXPECT_EQ(Names(FindFiles("c:\\*.*", 0)), std::vector<std::string>{"dangling"});
    EXPECT_EQ(Names(FindFiles("c:\\*.*", kAttrSystem)), (std::vector<std::string>{"dangling", "sock"}));
    EXPECT_EQ(HostAttributes(socketPath), kAttrSystem);
    ::close(fd);
}

TEST_F(FilesTest, FileStatusAndModificationTime)
{
    ASSERT_TRUE(Drives().WriteFile("c:\\a\\b.txt", "hello"));
    ASSERT_TRUE(SetFileModTime("c:\\a\\b.txt", 1700000000));
    // The drive letter may be in either case, but the rest of the path must match the disk
    // exactly, as the last check shows.
    auto status = GetFileStatus("C:\\a\\b.txt");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->size, 5u);
    EXPECT_EQ(status->mtime, 1700000000);
    EXPECT_FALSE(status->isDirectory);
    EXPECT_EQ(status->attributes, kAttrArchive);

    auto dir = GetFileStatus("c:\\a");
    ASSERT_TRUE(dir);
    EXPECT_TRUE(dir->isDirectory);
    EXPECT_EQ(dir->attributes, kAttrDirectory);

    EXPECT_FALSE(GetFileStatus("c:\\a\\missing"));
    EXPECT_FALSE(GetFileStatus("q:\\x"));
    EXPECT_FALSE(SetFileModTime("c:\\a\\missing", 1));
    EXPECT_TRUE(PathExists("c:\\a"));
    EXPECT_FALSE(PathExists("c:\\A")) << "names keep the disk's spelling";
}

// The DOS path of a host path through Z:, which maps "/".
std::string ThroughDriveZ(const std::string& hostPath)
{
    // The host path must be absolute: its leading slash becomes the root backslash, so "/tmp/x"
    // turns into "z:\tmp\x".
    std::string dos = "z:" + hostPath;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

TEST_F(FilesTest, SameFileComparesFilesNotSpellings)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\a.zip", "lower"));
    ASSERT_TRUE(Drives().WriteFile("d:\\A.zip", "upper"));
    // Makes c:\linked a second way into D's directory, next to the one through Z.
    ASSERT_EQ(::symlink(Drives().HostDir('D').c_str(), Drives().HostDir('C', "linked").c_str()), 0);
    const std::string viaZ = ThroughDriveZ(Drives().HostDir('D', "a.zip"));
    const std::string newViaZ = ThroughDriveZ(Drives().HostDir('D', "new.zip"));
    // Existing files are the same when both paths reach one file, however they are spelled.
    // Missing names have no file to compare, so they are the same only when the directory is the
    // same and the name is spelled alike.
    const struct {
        const char* label;
        std::string a, b;
        bool same;
    } cases[] = {
        {"one spelling", "d:\\a.zip", "d:\\a.zip", true},
        {"case twins are two files", "d:\\a.zip", "d:\\A.zip", false},
        {"a second drive onto the same directory", "d:\\a.zip", viaZ, true},
        {"a linked folder", "c:\\linked\\a.zip", "d:\\a.zip", true},
        {"the twin through the linked folder", "c:\\linked\\A.zip", "d:\\a.zip", false},
        {"a file and a missing name", "d:\\a.zip", "d:\\b.zip", false},
        {"a missing name through two drives", "d:\\new.zip", newViaZ, true},
        {"missing names of two spellings", "d:\\new.zip", "d:\\New.zip", false},
        {"missing names in two directories", "c:\\new.zip", "d:\\new.zip", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SameFile(c.a, c.b), c.same);
        // The answer must not depend on the order of the arguments, which matters most when just
        // one of the two exists.
        EXPECT_EQ(SameFile(c.b, c.a), c.same);
    }
    EXPECT_EQ(GetFileIdentity("d:\\a.zip"), GetFileIdentity(viaZ));
    EXPECT_NE(GetFileIdentity("d:\\a.zip"), GetFileIdentity("d:\\A.zip"));
    EXPECT_FALSE(GetFileIdentity("d:\\b.zip"));
}

TEST_F(FilesTest, MakeDirectoryMakesOneLevel)
{
    EXPECT_TRUE(MakeDirectory("d:\\new"));
    EXPECT_FALSE(MakeDirectory("d:\\new")) << "exists already";
    EXPECT_FALSE(MakeDirectory("d:\\x\\y")) << "parent missing";
    EXPECT_FALSE(MakeDirectory("q:\\x"));
    EXPECT_TRUE(fs::is_directory(Drives().HostDir('D', "new")));
}

TEST_F(FilesTest, FreeSpaceOfSimulatedAndRealDrives)
{
    EXPECT_EQ(FreeSpace("a:\\"), 10000);
    ASSERT_TRUE(Drives().WriteFile("a:\\one", std::string(3000, 'x')));
    ASSERT_TRUE(Drives().WriteFile("a:\\dir\\two", std::string(2500, 'x')));
    // 10000 less 3000 and 2500 leaves 4500, so files in subdirectories count too.
    EXPECT_EQ(FreeSpace("A:"), 4500);
    EXPECT_EQ(FreeSpace("a"), 4500) << "the first character names the drive";
    // The fixture's write does not enforce the capacity, so 11500 bytes now lie on a drive of
    // 10000. The result stops at 0, which keeps a full drive distinct from -1, the sign of
    // failure.
    ASSERT_TRUE(Drives().WriteFile("a:\\three", std::string(6000, 'x')));
    EXPECT_EQ(FreeSpace("a:\\"), 0) << "never below zero";

    EXPECT_GT(FreeSpace("c:\\"), 0);
    EXPECT_EQ(FreeSpace("q:\\"), -1);
    EXPECT_EQ(FreeSpace(""), -1);
    // No disk in the drive: its directory is gone.
    fs::remove_all(Drives().HostDir('A'));
    EXPECT_EQ(FreeSpace("a:\\"), -1);
    fs::remove_all(Drives().HostDir('D'));
    EXPECT_EQ(FreeSpace("d:\\"), -1);
}

TEST_F(FilesTest, UniqueNamesAndDirectories)
{
    std::set<std::string> seen;
    // UniqueName only proposes a name. Creating the file in each round forces the next call to
    // avoid it.
    for (int i = 0; i < 20; ++i) {
        const std::string name = UniqueName("c:\\", "KLMV");
        ASSERT_EQ(name.rfind("c:\\KLMV", 0), 0u) << name;
        EXPECT_FALSE(PathExists(name));
        EXPECT_TRUE(seen.insert(name).second);
        ASSERT_TRUE(Drives().WriteFile(name, ""));
    }
    // "d:" and "d:\" must give the same form of path, with exactly one backslash after the colon.
    const std::string first = MakeUniqueDirectory("d:", "KLMV");
    const std::string second = MakeUniqueDirectory("d:\\", "KLMV");
    ASSERT_EQ(first.rfind("d:\\KLMV", 0), 0u) << first;
    ASSERT_EQ(second.rfind("d:\\KLMV", 0), 0u) << second;
    EXPECT_NE(first, second);
    struct stat st {};
    ASSERT_EQ(::stat(DosToHost(first)->c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // MakeUniqueDirectory creates the directory itself, open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_empty(*DosToHost(second)));

    EXPECT_EQ(UniqueName("q:\\", "KLMV"), "");
    EXPECT_EQ(MakeUniqueDirectory("q:\\", "KLMV"), "");
    // The parent must exist already; it is not created on the way.
    EXPECT_EQ(MakeUniqueDirectory("c:\\missing", "KLMV"), "");
}

}  // namespace
