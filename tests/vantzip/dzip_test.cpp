/*
 * Drives DZIP through ZIPCMD structures against DOS paths that map to temporary host directories,
 * and checks what it leaves behind. Most tests build an archive with a first add, run one or more
 * further commands on it, then compare result codes, stored names, callback messages or the
 * archive's exact bytes. DUNZIP serves as the reading side, for comments, entry information and
 * extracted contents. Several tests list the host directory before, during or after a change,
 * because the new archive is built in a separate file that must not be left over. Tables of cases
 * run in order, and in some of them each case starts from the archive the previous one left.
 */
#include "vantzip/vantzip.h"

#include "enginetesting.h"

#include "vantzip/zip/centraldir.h"
#include "vantzip/zip/crc32.h"
#include "vantzip/zip/entryreader.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace vantzip {
namespace {

using testing::CallbackLog;

// Gives each test a small source tree on drive C and one log that all calls through add() share.
// Since that log is not cleared between calls, a check on m_log covers everything the test has
// done so far; tests that need the messages of a single call use a CallbackLog of their own.
class DzipTest : public host::testing::TempDrivesTest {
protected:
    // The base class sets up first, because the files below are written through its drives. The
    // tree has one file at the top, two in a subdirectory that share a base name, and a dot file
    // that stays out of an add unless includeHiddenSystem is set.
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        ASSERT_TRUE(Drives().WriteFile("c:\\work\\src\\a.c", "int a;\n"));
        ASSERT_TRUE(Drives().WriteFile("c:\\work\\src\\sub\\b.c", "int b;\n"));
        ASSERT_TRUE(Drives().WriteFile("c:\\work\\src\\sub\\b.h", "extern int b;\n"));
        ASSERT_TRUE(Drives().WriteFile("c:\\work\\src\\.hidden", "secret\n"));
    }

    std::string archiveHost() { return Drives().HostDir('C', "out.zip"); }

    // Builds an add command for kArchive, attaches the shared log and returns the result of DZIP.
    // The adjust function runs last, so it can override whatever was set before it, even the
    // function code; an empty one is skipped.
    int add(std::vector<std::string> items, const std::function<void(ZIPCMD&)>& adjust = {})
    {
        ZIPCMD cmd = testing::addCommand(kArchive, std::move(items));
        attach(cmd, m_log);
        if (adjust) adjust(cmd);
        return DZIP(cmd);
    }

    // Sets access and modification time to the same fixed value, so that tests of "newer" depend
    // on chosen times and not on the clock.
    static void setTime(const std::string& hostPath, std::time_t t)
    {
        struct utimbuf times {
            t, t
        };
        ::utime(hostPath.c_str(), &times);
    }

    // The DOS name passed in commands; archiveHost() gives the host path of the same file for
    // direct access.
    static constexpr const char* kArchive = "c:\\out.zip";
    CallbackLog m_log;
};

// One row of the naming table. An empty options function means the defaults, and names must match
// in order as well as in content.
struct NamingCase {
    const char* what;
    const char* item;
    std::function<void(ZIPCMD&)> options;
    std::vector<std::string> names;
};

TEST_F(DzipTest, StoredNamesDeriveFromTheDosPathAndTheOptions)
{
    // The expected names show the rules: the drive and the leading backslash go, backslashes
    // become slashes, and a directory entry ends in a slash. For c:\work\src\sub\b.c the full name
    // is work/src/sub/b.c, and with subOptions it is sub/b.c, relative to the directory of the
    // pattern. Without recursion neither sub nor its files appear.
    const NamingCase cases[] = {
        {"a file with its path", "c:\\work\\src\\a.c", {}, {"work/src/a.c"}},
        {"the drive letter in upper case", "C:\\work\\src\\a.c", {}, {"work/src/a.c"}},
        {"a pattern ignoring case",
         "c:\\work\\src\\*.C",
         [](ZIPCMD& c) { c.patternsIgnoreCase = 1; },
         {"work/src/a.c"}},
        {"without paths", "c:\\work\\src\\a.c", [](ZIPCMD& c) { c.noPaths = 1; }, {"a.c"}},
        {"relative to its directory", "c:\\work\\src\\a.c", [](ZIPCMD& c) { c.subOptions = 1; }, {"a.c"}},
        {"pattern without recursion", "c:\\work\\src\\*.*", {}, {"work/src/a.c"}},
        {"pattern with recursion",
         "c:\\work\\src\\*.*",
         [](ZIPCMD& c) { c.recurse = 1; },
         {"work/src/a.c", "work/src/sub/", "work/src/sub/b.c", "work/src/sub/b.h"}},
        {"recursion, relative paths",
         "c:\\work\\src\\*.*",
         [](ZIPCMD& c) {
             c.recurse = 1;
             c.subOptions = 1;
         },
         {"a.c", "sub/", "sub/b.c", "sub/b.h"}},
        {"recursion without directory entries",
         "c:\\work\\src\\*.*",
         [](ZIPCMD& c) {
             c.recurse = 1;
             c.noDirEntries = 1;
         },
         {"work/src/a.c", "work/src/sub/b.c", "work/src/sub/b.h"}},
        {"hidden files included",
         "c:\\work\\src\\*.*",
         [](ZIPCMD& c) { c.includeHiddenSystem = 1; },
         {"work/src/.hidden", "work/src/a.c"}},
        {"include list",
         "c:\\work\\src\\*.*",
         [](ZIPCMD& c) {
             c.recurse = 1;
             c.noDirEntries = 1;
             c.includeGiven = 1;
             // Both patterns stand in one string, here with two blanks between them. They are
             // tried on files found by *.*, so a.c and b.c drop out and b.h stays.
             c.includeList = "*.h  *.x";
         },
         {"work/src/sub/b.h"}},
        {"exclude list",
         "c:\\work\\src\\*.*",
         [](ZIPCMD& c) {
             c.recurse = 1;
             c.noDirEntries = 1;
             c.excludeGiven = 1;
             // The pattern has no directory part yet drops work/src/sub/b.c and b.h, so it is
             // matched against the file name alone.
             c.excludeList = "b.*";
         },
         {"work/src/a.c"}},
        {"a directory named plainly, recursing",
         "c:\\work\\src\\sub",
         [](ZIPCMD& c) { c.recurse = 1; },
         {"work/src/sub/", "work/src/sub/b.c", "work/src/sub/b.h"}},
    };
    // Each case starts with no archive. Otherwise the entries of the case before would be kept and
    // show up among the stored names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(archiveHost().c_str());
        EXPECT_EQ(add({c.item}, c.options), 0);
        EXPECT_EQ(testing::storedNames(kArchive), c.names);
    }
}

// The steps share one archive, so each is judged against the entry the previous ones left. The
// entry starts at 1600000000 and moves to 1700000000 in the third step, which is why the last
// step's file, at 1500000000, really is older than what it replaces. The times are even because
// DOS times count in steps of two seconds; an odd one would be rounded and blur the "same time"
// case.
TEST_F(DzipTest, AddReplacesEntriesAndAddIfNewerOnlyWithNewerFiles)
{
    std::string file = Drives().HostDir('C', "work/src/a.c");
    setTime(file, 1600000000);
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);

    struct Step {
        uint16_t function;
        std::time_t fileTime;
        const char* contents;
        int result;
        const char* expected;
    };
    const Step steps[] = {
        {kZipAddIfNewer, 1500000000, "older\n", 12, "int a;\n"},  // older file: entry kept, nothing to do
        {kZipAddIfNewer, 1600000000, "same\n", 12, "int a;\n"},   // same time: entry kept
        {kZipAddIfNewer, 1700000000, "newer\n", 0, "newer\n"},
        {kZipAdd, 1500000000, "replaced\n", 0, "replaced\n"},  // function 4 replaces whatever the time
    };
    for (const auto& s : steps) {
        // Contents first, time second: writing the file sets its modification time to now and
        // would undo setTime.
        testing::writeHostFile(file, s.contents);
        setTime(file, s.fileTime);
        EXPECT_EQ(add({"c:\\work\\src\\a.c"}, [&](ZIPCMD& c) { c.function = s.function; }), s.result);
        EXPECT_EQ(testing::storedNames(kArchive), std::vector<std::string>{"work/src/a.c"});
        UNZIPCMD x = testing::extractCommand(kArchive, {"work\\src\\a.c"}, "d:\\x");
        // The file extracted in the previous step is still in d:\x and has to be replaced for the
        // contents check to mean anything.
        x.overwrite = 1;
        ASSERT_EQ(DUNZIP(x), 0);
        EXPECT_EQ(Drives().ReadFile("d:\\x\\work\\src\\a.c"), s.expected);
    }
}

UNZIPCMD commentLengthCommand(const char* archive)
{
    UNZIPCMD c;
    c.function = kUnzipCommentLength;
    c.archive = archive;
    return c;
}

// Reads the comment in two calls: the first puts the length in countOrSize, the second fills a
// buffer of that size. A failure gives "<failed>", which keeps it apart from an archive whose
// comment is empty.
std::string readComment(const char* archive)
{
    UNZIPCMD len = commentLengthCommand(archive);
    if (DUNZIP(len) != 0) return "<failed>";
    // One byte more than the length, so that a terminating zero remains and the conversion from
    // c_str() below ends in the right place.
    std::string buf(len.countOrSize + 1, '\0');
    UNZIPCMD text;
    text.function = kUnzipComment;
    text.archive = archive;
    text.commentBuffer = buf.data();
    text.countOrSize = len.countOrSize;
    if (DUNZIP(text) != 0) return "<failed>";
    return buf.c_str();
}

TEST_F(DzipTest, CommentIsSetByAnAddWhoseOnlyCandidateIsExcludedAndKeptByOtherAdds)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    // The item names a file that the fixture does not create and that the exclude list rules out,
    // so no entry is added. The call still returns 0 because it changes the comment, whereas the
    // plain add of a missing file further down returns 12.
    auto setComment = [&](const char* text) {
        return add({"c:\\xxx.xxx"}, [&](ZIPCMD& c) {
            c.excludeGiven = 1;
            c.excludeList = "*.xxx";
            c.noPaths = 1;
            c.quiet = 1;
            c.comment = text;
        });
    };
    EXPECT_EQ(setComment("first comment"), 0);
    EXPECT_EQ(readComment(kArchive), "first comment");
    // An ordinary add passes an empty comment: the archive keeps its comment.
    EXPECT_EQ(add({"c:\\work\\src\\sub\\b.c"}), 0);
    EXPECT_EQ(readComment(kArchive), "first comment");
    EXPECT_EQ(testing::storedNames(kArchive), (std::vector<std::string>{"work/src/a.c", "work/src/sub/b.c"}));
    // An add that finds nothing does not touch the comment either.
    EXPECT_EQ(add({"c:\\work\\nothere.c"}), 12);
    EXPECT_EQ(readComment(kArchive), "first comment");
    // Through this helper an empty text clears the comment, unlike the ordinary add above, and the
    // two entries stay.
    EXPECT_EQ(setComment(""), 0);
    EXPECT_EQ(readComment(kArchive), "");
    EXPECT_EQ(testing::storedNames(kArchive).size(), 2u);
}

TEST_F(DzipTest, ACommentTheFormatCannotHoldIsRefusedSayingWhy)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    // The length of an archive comment is a 16-bit field, so 65535 is the largest value and 70000
    // cannot be written.
    const std::string tooLong(70000, 'c');
    EXPECT_EQ(add({"c:\\work\\src\\a.c"}, [&](ZIPCMD& c) { c.comment = tooLong; }), 7);
    // The shared log also holds the first add, so exactly one message of this kind means that the
    // successful add gave none.
    ASSERT_EQ(m_log.ofKind(12).size(), 1u);
    EXPECT_EQ(m_log.ofKind(12)[0].text, "the comment has 70000 bytes; an archive comment holds at most 65535");
    EXPECT_EQ(readComment(kArchive), "");
}

// The probe adds x.x while excluding x.x, so there is nothing to store. On an ordinary archive it
// must return 12, change no byte and, being quiet, report no message; the log must be empty even
// counting the add before it.
TEST_F(DzipTest, TheMultiVolumeProbeLeavesAnOrdinaryArchiveAlone)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    std::string before = testing::readHostFile(archiveHost());
    ZIPCMD probe;
    probe.function = kZipAdd;
    probe.archive = kArchive;
    probe.items = {"x.x"};
    probe.excludeGiven = 1;
    probe.excludeList = "x.x";
    probe.quiet = 1;
    attach(probe, m_log);
    EXPECT_EQ(DZIP(probe), 12);
    EXPECT_EQ(testing::readHostFile(archiveHost()), before);
    EXPECT_TRUE(m_log.messages.empty());
}

TEST_F(DzipTest, ChangesToAMultiVolumeArchiveAreRefused)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    std::string bytes = testing::readHostFile(archiveHost());
    // Make the end record say this is disk 2 of a set whose directory starts on disk 2.
    std::size_t end = bytes.size() - 22;
    // Without an archive comment the end record is exactly the last 22 bytes. Offset 4 holds the
    // number of this disk and offset 6 the disk where the directory starts, both 16-bit
    // little-endian and counted from 0. Both are 0 in a single-volume archive, so a 1 in the low
    // byte makes each mean disk 2.
    bytes[end + 4] = 1;
    bytes[end + 6] = 1;
    ASSERT_TRUE(testing::writeHostFile(archiveHost(), bytes));
    EXPECT_EQ(add({"c:\\work\\src\\sub\\b.c"}), 21);
    ZIPCMD del;
    del.function = kZipDelete;
    del.archive = kArchive;
    del.items = {"*.*"};
    EXPECT_EQ(DZIP(del), 21);
    EXPECT_EQ(testing::readHostFile(archiveHost()), bytes);
}

// The cases run on one archive and each starts from what the one before left. Names match by case,
// so B.C finds nothing and gives 12. Deleting work\src\sub\*.* takes the directory entry
// work/src/sub/ along with the file in it.
TEST_F(DzipTest, DeleteRemovesMatchingEntriesAndWholeDirectories)
{
    ASSERT_EQ(add({"c:\\work\\*.*"}, [](ZIPCMD& c) { c.recurse = 1; }), 0);
    struct Case {
        std::vector<std::string> items;
        int result;
        std::vector<std::string> remaining;
    };
    const Case cases[] = {
        {{"work\\src\\sub\\b.h"}, 0, {"work/src/", "work/src/a.c", "work/src/sub/", "work/src/sub/b.c"}},
        {{"work\\src\\sub\\B.C"}, 12, {"work/src/", "work/src/a.c", "work/src/sub/", "work/src/sub/b.c"}},
        {{"work\\nothing.txt"}, 12, {"work/src/", "work/src/a.c", "work/src/sub/", "work/src/sub/b.c"}},
        {{"work\\src\\sub\\*.*"}, 0, {"work/src/", "work/src/a.c"}},
        {{"*.*"}, 0, {}},
    };
    for (const auto& c : cases) {
        ZIPCMD del;
        del.function = kZipDelete;
        del.archive = kArchive;
        del.items = c.items;
        // A log for each case, so that a "name not matched" message from an earlier case cannot
        // satisfy this one.
        CallbackLog log;
        attach(del, log);
        EXPECT_EQ(DZIP(del), c.result) << c.items[0];
        if (c.result == 12) {
            EXPECT_TRUE(log.hasMessageContaining(12, "name not matched: " + c.items[0]));
        }
        // Counting must succeed after every case, also the last: deleting all entries leaves an
        // archive that can still be opened, not a missing file.
        UNZIPCMD count;
        count.function = kUnzipCount;
        count.archive = kArchive;
        count.quiet = 1;
        ASSERT_EQ(DUNZIP(count), 0);
        EXPECT_EQ(testing::storedNames(kArchive), c.remaining) << c.items[0];
    }
    // An archive that does not exist gives 13, distinct from the 12 for a name that matches
    // nothing.
    ZIPCMD missing;
    missing.function = kZipDelete;
    missing.archive = "c:\\none.zip";
    missing.items = {"*.*"};
    EXPECT_EQ(DZIP(missing), 13);
}

TEST_F(DzipTest, ACancelledAddLeavesTheArchiveByteForByteAndNoTemporaryFile)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    const std::string before = testing::readHostFile(archiveHost());
    // Comparing the whole listing catches a leftover temporary file under whatever name it was
    // given.
    const auto dirBefore = testing::listHostDir(Drives().HostDir('C'));
    struct Case {
        const char* what;
        int cancelAtStatus;
        int cancelAtProgress;
    };
    // Each case cancels from one callback; -1 keeps the other from cancelling, so both ways out of
    // an add are covered separately.
    for (const Case& c : {Case{"status procedure", 1, -1}, Case{"item progress procedure", -1, 2}}) {
        SCOPED_TRACE(c.what);
        CallbackLog log;
        log.cancelAtStatus = c.cancelAtStatus;
        log.cancelAtProgress = c.cancelAtProgress;
        ZIPCMD cmd = testing::addCommand(kArchive, {"c:\\work\\src\\*.*"});
        cmd.recurse = 1;
        attach(cmd, log);
        EXPECT_EQ(DZIP(cmd), 9);
        EXPECT_EQ(testing::readHostFile(archiveHost()), before);
        EXPECT_EQ(testing::listHostDir(Drives().HostDir('C')), dirBefore);
    }
}

TEST_F(DzipTest, AFailingWriteLeavesTheArchiveAsItWas)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    const std::string before = testing::readHostFile(archiveHost());
    ASSERT_TRUE(Drives().WriteFile("c:\\work\\big.bin", testing::randomBytes(3 << 20, 3)));
    const auto dirBefore = testing::listHostDir(Drives().HostDir('C'));
    int result;
    {
        // Random bytes do not compress, so 3 << 20 of them (3 MiB) push the new archive past the
        // limit of 1 << 20 (1 MiB) part way through writing. The block ends the limit's lifetime
        // before the checks, which is why result is declared outside it.
        testing::FileSizeLimit limit(1 << 20);
        result = add({"c:\\work\\big.bin"});
    }
    EXPECT_EQ(result, 14);
    EXPECT_EQ(testing::readHostFile(archiveHost()), before);
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('C')), dirBefore);
    EXPECT_TRUE(m_log.hasMessageContaining(11, "Output file write failure"));
}

// Replaces drive A with a small removable one. On it an add of 80000 random bytes fails and one of
// 20000 succeeds, while C still holds the source tree.
class SmallFloppyTest : public DzipTest {
protected:
    std::string DriveSpec() const override { return "A=removable,60000;C;D"; }
};

TEST_F(SmallFloppyTest, AnAddThatDoesNotFitLeavesTheArchiveOnTheDiskAsItWas)
{
    ZIPCMD first = testing::addCommand("a:\\backup.zip", {"c:\\work\\src\\a.c"});
    ASSERT_EQ(DZIP(first), 0);
    std::string archive = Drives().HostDir('A', "backup.zip");
    const std::string before = testing::readHostFile(archive);
    ASSERT_TRUE(Drives().WriteFile("c:\\work\\noise.bin", testing::randomBytes(80000, 9)));
    ZIPCMD cmd = testing::addCommand("a:\\backup.zip", {"c:\\work\\noise.bin"});
    attach(cmd, m_log);
    EXPECT_EQ(DZIP(cmd), 14);
    EXPECT_EQ(testing::readHostFile(archive), before);
    // The exact listing shows that the abandoned new file is gone too; left behind, it would take
    // room that the smaller add below needs.
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('A')), std::vector<std::string>{"backup.zip"});
    // What fits still goes in.
    ASSERT_TRUE(Drives().WriteFile("c:\\work\\small.bin", testing::randomBytes(20000, 9)));
    ZIPCMD fits = testing::addCommand("a:\\backup.zip", {"c:\\work\\small.bin"});
    EXPECT_EQ(DZIP(fits), 0);
    EXPECT_EQ(testing::storedNames("a:\\backup.zip"), (std::vector<std::string>{"work/src/a.c", "work/small.bin"}));
}

// Looks at both drives from inside the status callback, while the new archive exists as a separate
// file. With the temporary directory in use it appears on D, so C has 2 names and D has 1.
// Otherwise it appears beside the archive, so C has 3 and D none, even when a change in place is
// asked for.
TEST_F(DzipTest, TheNewArchiveIsWrittenInTheTemporaryDirectoryOnlyWhenAsked)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    struct Case {
        const char* what;
        uint16_t useTemp;
        uint16_t inPlace;
        bool expectInD;
    };
    for (const Case& c : {Case{"temporary directory", 1, 0, true}, Case{"change in place", 0, 1, false}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> duringC, duringD;
        CallbackLog log;
        log.duringStatus = [&] {
            duringC = testing::listHostDir(Drives().HostDir('C'));
            duringD = testing::listHostDir(Drives().HostDir('D'));
        };
        ZIPCMD cmd = testing::addCommand(kArchive, {"c:\\work\\src\\sub\\b.c"});
        cmd.useTempDirectory = c.useTemp;
        // Set in both cases, so the second shows that the directory is ignored while
        // useTempDirectory is 0.
        cmd.tempDirectory = "D:\\";
        cmd.changeInPlace = c.inPlace;
        attach(cmd, log);
        ASSERT_EQ(DZIP(cmd), 0);
        // Proves that the callback ran. Without it, an expected count of 0 on D would also hold
        // for a list that was never filled.
        ASSERT_FALSE(duringC.empty());
        EXPECT_EQ(duringD.size(), c.expectInD ? 1u : 0u);
        EXPECT_EQ(duringC.size(), c.expectInD ? 2u : 3u);  // out.zip, work (and the new file)
        EXPECT_EQ(testing::listHostDir(Drives().HostDir('D')).size(), 0u);
    }
}

TEST_F(DzipTest, StatusReportsEachItemWithTheCumulativePercentage)
{
    ASSERT_TRUE(Drives().WriteFile("c:\\p\\one", std::string(100, '1')));
    ASSERT_TRUE(Drives().WriteFile("c:\\p\\two", std::string(300, '2')));
    ASSERT_EQ(add({"c:\\p\\one", "c:\\p\\two"}), 0);
    ASSERT_EQ(m_log.statuses.size(), 2u);
    // The percentage counts the bytes up to and including the reported item: 100 of 400 is 25,
    // then 400 of 400 is 100.
    EXPECT_EQ(m_log.statuses[0], (std::pair<std::string, int>{"p/one", 25}));
    EXPECT_EQ(m_log.statuses[1], (std::pair<std::string, int>{"p/two", 100}));
    ASSERT_FALSE(m_log.percents.empty());
    EXPECT_EQ(m_log.percents.back(), 100);
    for (int p : m_log.percents) EXPECT_TRUE(p >= 0 && p <= 100);
}

TEST_F(DzipTest, ACallFromInsideACallbackIsRefusedAsBusy)
{
    // Starts at -1 so that a 1 can come only from the nested call. That call names another
    // archive, which shows that the refusal does not depend on both calls using the same file. The
    // outer add must still finish with 0.
    int inner = -1;
    m_log.duringStatus = [&] {
        ZIPCMD again = testing::addCommand("c:\\other.zip", {"c:\\work\\src\\a.c"});
        inner = DZIP(again);
    };
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    EXPECT_EQ(inner, 1);
}

TEST_F(DzipTest, EncryptedEntriesAreMarkedAndNeedThePassword)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"},
                  [](ZIPCMD& c) {
                      // The number equals the length of the password, just as decryption is set
                      // from the password's size below.
                      c.encryption = 6;
                      c.password = "geheim";
                  }),
              0);
    ZIPENTRYINFO info;
    UNZIPCMD next;
    next.function = kUnzipNextEntry;
    next.archive = kArchive;
    next.info = &info;
    ASSERT_EQ(DUNZIP(next), 0);
    EXPECT_EQ(info.attributes & kEntryEncrypted, kEntryEncrypted);
    struct Case {
        std::optional<std::string> password;
        int result;
        int otherResult;  // a wrong password passes the check byte once in 256 times; the CRC fails then
    };
    // The right password has to come last. The cases before it check that no extracted file
    // exists, which would fail once the file had been written.
    for (const Case& c : {Case{std::nullopt, 41, 41}, Case{"wrong!", 44, 39}, Case{"geheim", 0, 0}}) {
        UNZIPCMD x = testing::extractCommand(kArchive, {"*.*"}, "d:\\enc");
        x.recurse = 1;
        x.overwrite = 1;
        x.password = c.password;
        x.decryption = c.password ? uint16_t(c.password->size()) : 0;
        CallbackLog log;
        attach(x, log);
        int result = DUNZIP(x);
        EXPECT_TRUE(result == c.result || result == c.otherResult) << result;
        if (c.result != 0) {
            EXPECT_FALSE(testing::hostPathExists(Drives().HostDir('D', "enc/work/src/a.c")));
            // Results 41 and 44 come with one message of kind 11. Result 39, found by the CRC
            // after decryption, comes with one of kind 0, and there too no output file may remain.
            EXPECT_EQ(log.ofKind(result == 41 || result == 44 ? 11 : 0).size(), 1u);
        }
    }
    EXPECT_EQ(Drives().ReadFile("d:\\enc\\work\\src\\a.c"), "int a;\n");
}

// The compressed bytes of each entry, as the archive holds them.
std::vector<std::string> rawEntryData(const std::string& hostPath)
{
    auto input = zip::FileInput::open(hostPath);
    zip::CentralDirectory cd;
    if (!input || zip::readCentralDirectory(*input, cd).error != zip::ZipError::None) return {};
    std::vector<std::string> out;
    for (const auto& e : cd.entries) {
        zip::LocalHeaderInfo local;
        if (zip::readLocalHeader(*input, e, local) != zip::ZipError::None) return {};
        std::string data(e.compressedSize, '\0');
        if (!input->readAt(local.dataOffset, data.data(), data.size())) return {};
        out.push_back(data);
    }
    return out;
}

TEST_F(DzipTest, ChangingAnotherToolsArchiveCopiesItsEntriesRawAndKeepsItsPrefix)
{
    if (std::system("command -v python3 >/dev/null 2>&1 && command -v unzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs python3 and unzip";
    // Python writing to a stream it cannot seek puts every entry's sizes in a data descriptor.
    std::string archive = Drives().HostDir('C', "tool.zip");
    // The class W only forwards writes, so zipfile cannot go back to fill in sizes. The stub goes
    // out first and forms the prefix that must survive. The doubled backslash leaves \n for Python
    // to turn into a newline.
    std::string script =
        "python3 -c \"import zipfile,io,sys\n"
        "class W(io.RawIOBase):\n"
        "  def writable(s): return True\n"
        "  def write(s,b): return sys.stdout.buffer.write(b)\n"
        "sys.stdout.buffer.write(b'#!stub before the archive\\n')\n"
        "with zipfile.ZipFile(W(),'w',zipfile.ZIP_DEFLATED) as z:\n"
        "  z.writestr('one.txt','one '*500)\n"
        "  z.writestr('two.txt','two')\n"
        "\" > '" +
        archive + "'";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::vector<std::string> before = rawEntryData(archive);
    ASSERT_EQ(before.size(), 2u);
    ZIPCMD cmd = testing::addCommand("c:\\tool.zip", {"c:\\work\\src\\a.c"});
    ASSERT_EQ(DZIP(cmd), 0);
    const std::vector<std::string> after = rawEntryData(archive);
    ASSERT_EQ(after.size(), 3u);
    // Equal compressed bytes show that the old entries were copied and not unpacked and compressed
    // again.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    // The stub is 26 bytes long, counting its newline.
    EXPECT_EQ(testing::readHostFile(archive).substr(0, 26), "#!stub before the archive\n");
    EXPECT_EQ(std::system(("unzip -tq '" + archive + "' >/dev/null 2>&1").c_str()), 0);
    // testzip() returns None when every entry reads correctly and otherwise the name of the first
    // bad one, so the script exits with 0 only for a good archive.
    std::string check =
        "python3 -c \"import zipfile,sys; sys.exit(zipfile.ZipFile('" + archive + "').testzip() is not None)\"";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// The pattern c:\*.* matches out.zip as well as top.txt, but only top.txt may be stored. Entries
// already there keep their place and new ones follow.
TEST_F(DzipTest, TheArchiveIsNotAddedToItself)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    ASSERT_TRUE(Drives().WriteFile("c:\\top.txt", "top\n"));
    ZIPCMD cmd = testing::addCommand(kArchive, {"c:\\*.*"});
    attach(cmd, m_log);
    ASSERT_EQ(DZIP(cmd), 0);
    EXPECT_EQ(testing::storedNames(kArchive), (std::vector<std::string>{"work/src/a.c", "top.txt"}));
}

// On POSIX the mode of a file does not prevent replacing it by a rename, as that needs rights on
// the directory. The refusal must therefore come from DZIP itself, before any new file appears in
// the directory.
TEST_F(DzipTest, AReadOnlyArchiveIsNotChanged)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    ASSERT_EQ(::chmod(archiveHost().c_str(), 0444), 0);
    const std::string before = testing::readHostFile(archiveHost());
    const auto dirBefore = testing::listHostDir(Drives().HostDir('C'));
    struct Case {
        const char* what;
        std::function<ZIPCMD()> command;
    };
    const Case cases[] = {
        {"add", [] { return testing::addCommand(kArchive, {"c:\\work\\src\\sub\\b.c"}); }},
        {"delete",
         [] {
             ZIPCMD c;
             c.function = kZipDelete;
             c.archive = kArchive;
             c.items = {"work\\src\\a.c"};
             return c;
         }},
        {"comment",
         [] {
             // No items at all: a change of the comment alone is refused like the others.
             ZIPCMD c = testing::addCommand(kArchive, {});
             c.comment = "new comment";
             return c;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallbackLog log;
        ZIPCMD cmd = c.command();
        attach(cmd, log);
        EXPECT_EQ(DZIP(cmd), 15);
        EXPECT_TRUE(log.hasMessageContaining(12, "read-only"));
        EXPECT_EQ(testing::readHostFile(archiveHost()), before);
        EXPECT_EQ(testing::listHostDir(Drives().HostDir('C')), dirBefore);
    }
}

uint32_t crcOf(const std::string& data)
{
    return zip::crc32Update(0, data.data(), data.size());
}

// The storedFiles list must name just the files whose data went into the archive: not those
// skipped as older or excluded, not directory entries, and none at all when the add is cancelled.
// Size and CRC are checked against the file on disk that each record points to.
TEST_F(DzipTest, AnAddReportsExactlyTheFilesItStored)
{
    const std::string a = Drives().HostDir('C', "work/src/a.c");
    setTime(a, 1600000000);
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    // The disk file is now older than its entry, so an add if newer leaves the entry alone.
    ASSERT_TRUE(testing::writeHostFile(a, "int older;\n"));
    setTime(a, 1500000000);
    const std::string b = Drives().HostDir('C', "work/src/sub/b.c");
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::function<void(ZIPCMD&, CallbackLog&)> adjust;
        int result;
        std::vector<std::string> stored;  // stored names reported
    };
    const Case cases[] = {
        {"older file, if newer",
         {"c:\\work\\src\\a.c"},
         [](ZIPCMD& c, CallbackLog&) { c.function = kZipAddIfNewer; },
         12,
         {}},
        {"older file skipped, new file stored",
         {"c:\\work\\src\\a.c", "c:\\work\\src\\sub\\b.c"},
         [](ZIPCMD& c, CallbackLog&) { c.function = kZipAddIfNewer; },
         0,
         {"work/src/sub/b.c"}},
        {"excluded file",
         {"c:\\work\\src\\sub\\*.*"},
         [](ZIPCMD& c, CallbackLog&) {
             c.excludeGiven = 1;
             c.excludeList = "*.h";
         },
         0,
         {"work/src/sub/b.c"}},
        {"directory entries are not files",
         {"c:\\work\\src\\sub"},
         [](ZIPCMD& c, CallbackLog&) { c.recurse = 1; },
         0,
         {"work/src/sub/b.c", "work/src/sub/b.h"}},
        {"cancelled add",
         {"c:\\work\\src\\sub\\*.*"},
         [](ZIPCMD&, CallbackLog& log) { log.cancelAtStatus = 1; },
         9,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(Drives().HostDir('D', "one.zip").c_str());
        // Every case works on a fresh copy, so a.c's entry keeps its first time of 1600000000 and
        // the disk file stays older than it.
        ASSERT_TRUE(testing::writeHostFile(Drives().HostDir('D', "one.zip"), testing::readHostFile(archiveHost())));
        CallbackLog log;
        std::vector<StoredFile> stored;
        ZIPCMD cmd = testing::addCommand("d:\\one.zip", c.items);
        cmd.storedFiles = &stored;
        attach(cmd, log);
        // The log is passed as well because the cancelled case sets its condition there and not in
        // the command.
        c.adjust(cmd, log);
        EXPECT_EQ(DZIP(cmd), c.result);
        std::vector<std::string> names;
        for (const auto& f : stored) {
            names.push_back(f.storedName);
            const std::string data = testing::readHostFile(f.hostPath);
            EXPECT_EQ(f.size, data.size()) << f.storedName;
            EXPECT_EQ(f.crc, crcOf(data)) << f.storedName;
        }
        EXPECT_EQ(names, c.stored);
        // In each case that stores something, b.c comes first, so one host path serves for all of
        // them.
        if (!stored.empty()) {
            EXPECT_EQ(stored.front().hostPath, b);
        }
    }
}

// Gives a process number that no longer belongs to a process. The wait matters: until it is
// collected, an ended child still occupies its number. The child leaves with _exit so that it does
// not run the test program's exit handlers or flush its buffers a second time.
pid_t pidOfAnEndedProcess()
{
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DzipTest, NewFilesNameTheirProcessAndThoseOfEndedProcessesAreRemoved)
{
    ASSERT_EQ(add({"c:\\work\\src\\a.c"}), 0);
    const std::string dir = Drives().HostDir('C');
    const std::string dead = std::to_string(pidOfAnEndedProcess());
    const std::string live = std::to_string(::getpid());
    // The names consist of a dot, the archive's name, ".vz-", a process number and a suffix. Only
    // this first one meets every condition for removal when out.zip changes. The others each miss
    // one: locked, process still running, another archive, or no leading dot.
    const std::string stale = ".out.zip.vz-" + dead + "-abcdef";
    const std::string lockedByLiveProcess = ".out.zip.vz-" + dead + "-ghijkl";
    const std::string running = ".out.zip.vz-" + live + "-abcdef";
    const std::string otherArchive = ".other.zip.vz-" + dead + "-abcdef";
    const std::string notOurs = "notes.vz-" + dead + "-abcdef";
    for (const auto& name : {stale, lockedByLiveProcess, running, otherArchive, notOurs})
        ASSERT_TRUE(testing::writeHostFile(dir + "/" + name, "partial"));
    // A flock lock belongs to the open file description, so a second open of the file conflicts
    // with it even inside this process. That lets the test play the part of another live process.
    int held = ::open((dir + "/" + lockedByLiveProcess).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    std::vector<std::string> during;
    m_log.duringStatus = [&] { during = testing::listHostDir(dir); };
    ASSERT_EQ(add({"c:\\work\\src\\sub\\b.c"}), 0);
    // The change of out.zip removed the stale file of out.zip and wrote one named after itself.
    const std::string ownPrefix = ".out.zip.vz-" + live + "-";
    bool ownNewFile = false;
    // The planted file "running" has the same prefix, as it carries this process's number, so it
    // must not count as the new file.
    for (const auto& name : during) ownNewFile = ownNewFile || (name != running && name.rfind(ownPrefix, 0) == 0);
    EXPECT_TRUE(ownNewFile);
    // What must remain afterwards: the four protected files and the normal contents. It is sorted
    // because the listing is compared element by element.
    std::vector<std::string> kept = {lockedByLiveProcess, running, otherArchive, notOurs, "out.zip", "work"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testing::listHostDir(dir), kept);

    // The cleanup at start removes stale files of every archive.
    EXPECT_EQ(removeStaleChangeFiles(dir), 1);
    EXPECT_FALSE(testing::hostPathExists(dir + "/" + otherArchive));
    ::close(held);
    // Closing the descriptor released the lock, so the ended process number now decides and the
    // file goes.
    EXPECT_EQ(removeStaleChangeFiles(dir), 1);
    EXPECT_FALSE(testing::hostPathExists(dir + "/" + lockedByLiveProcess));
    EXPECT_TRUE(testing::hostPathExists(dir + "/" + running));
    EXPECT_TRUE(testing::hostPathExists(dir + "/" + notOurs));
}

}  // namespace
}  // namespace vantzip
