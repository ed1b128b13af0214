/*
 * Drives the archive engine through its one entry point, DUNZIP, and checks result codes,
 * extracted files and callback messages. Each call fills an UNZIPCMD whose function field selects
 * counting, listing, reading the comment or extracting; results come back in the same structure.
 * The fixture writes c:\a.zip before each test, and its extract helper unpacks into d:\out while a
 * callback log records messages and plays the user's answers. Listing depends on state kept
 * between calls: a count starts it, and next-entry calls then walk through the entries. Damaged
 * archives are made by cutting or changing the bytes of a good one.
 */
#include "vantzip/listingcache.h"
#include "vantzip/vantzip.h"
#include "vantzip/zip/zipwriter.h"

#include "enginetesting.h"

#include "host/drives.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <utime.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vantzip {
namespace {

using testing::CallbackLog;

// The tests fill the fields by position, so their order matters. For a symbolic link, data holds
// the target and not file contents.
struct Member {
    std::string name;
    std::string data;
    // Octal, with the file type in the upper digits: 0100644 is a regular file with permissions
    // 644.
    uint32_t mode = 0100644;
    bool symlink = false;
    bool directory = false;
};

class DunzipTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        // Many tests rely on these four entries and their order. The 20000 equal bytes give a
        // member that compresses well and is larger than the limit in the full disk test.
        writeArchive("c:\\a.zip", {{"readme.txt", "read me\n"},
                                   {"src/", "", 040755, false, true},
                                   {"src/main.c", "int main() { return 0; }\n"},
                                   {"src/util/io.c", std::string(20000, 'x')}});
    }

    // Writes an archive with exactly these members, whatever their names.
    void writeArchive(const std::string& dos, const std::vector<Member>& members, const std::string& comment = "")
    {
        // Splits a DOS path by position: "c:\a.zip" gives the drive 'c' and, after the three
        // characters "c:\", the name "a.zip".
        std::string host = Drives().HostDir(dos[0], dos.substr(3));
        int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failing ASSERT leaves only this helper, which must return void for it; the calling
        // test goes on.
        ASSERT_GE(fd, 0);
        {
            // The block ends the writer and the output before the descriptor under them is closed.
            zip::FileOutput out(fd);
            zip::ZipWriter writer(out);
            int n = 0;
            for (const auto& m : members) {
                // The source files are named member0, member1 and so on, and are used again by the
                // next archive. The old one is removed first: symlink fails on an existing name,
                // and writing to a leftover link would change its target.
                std::string src = Drives().Root() + "/member" + std::to_string(n++);
                ::unlink(src.c_str());
                // A directory member also gets a plain, empty source file; isDirectory below is
                // what makes it a directory in the archive.
                if (m.symlink)
                    ASSERT_EQ(::symlink(m.data.c_str(), src.c_str()), 0);
                else
                    ASSERT_TRUE(testing::writeHostFile(src, m.data));
                zip::EntrySource s;
                s.hostPath = src;
                s.storedName = m.name;
                s.size = m.data.size();
                // A fixed time, which the extraction test expects back exactly and the test for
                // newer files places between its two files.
                s.mtime = 1650000000;
                s.unixMode = m.symlink ? 0120777 : m.mode;
                s.isSymlink = m.symlink;
                s.isDirectory = m.directory;
                zip::CompressOptions o;
                o.level = 6;
                ASSERT_EQ(writer.addPrepared(zip::prepareEntry(s, o)), zip::ZipError::None);
            }
            // Writes the end of the archive, with the comment, and so has to come before the
            // output is finished.
            ASSERT_EQ(writer.finish(comment), zip::ZipError::None);
            ASSERT_TRUE(out.finish());
        }
        ::close(fd);
    }

    int extract(std::vector<std::string> items, const std::function<void(UNZIPCMD&)>& adjust = {},
                const char* archive = "c:\\a.zip")
    {
        UNZIPCMD cmd = testing::extractCommand(archive, std::move(items), "d:\\out");
        cmd.recurse = 1;
        attach(cmd, m_log);
        // Runs last, so a test can change any field set above, the destination and the recursion
        // included.
        if (adjust) adjust(cmd);
        return DUNZIP(cmd);
    }

    // Gives the host path of an extracted file: "src/main.c" stands for d:\out\src\main.c.
    std::string out(const std::string& rel) { return Drives().HostDir('D', "out/" + rel); }

    // Collects over all the calls of a test. Assigning a new log also drops the answer function,
    // so that has to be set after it.
    CallbackLog m_log;
};

UNZIPCMD nextEntryCommand(ZIPENTRYINFO& info)
{
    UNZIPCMD next;
    next.function = kUnzipNextEntry;
    next.archive = "c:\\a.zip";
    // DUNZIP writes the entry through this pointer, so info must outlive the call. The entry index
    // is left at its default, which takes the next entry.
    next.info = &info;
    return next;
}

TEST_F(DunzipTest, CountThenNextEntryListsTheEntriesInArchiveOrder)
{
    UNZIPCMD count;
    count.function = kUnzipCount;
    // The drive letter is a capital here and small in the next-entry calls, and both must mean the
    // same listing.
    count.archive = "C:\\a.zip";
    ASSERT_EQ(DUNZIP(count), 0);
    ASSERT_EQ(count.countOrSize, 4u);
    const char* names[] = {"readme.txt", "src/", "src/main.c", "src/util/io.c"};
    const std::regex dateText(R"(\d\d/\d\d/\d{4} \d\d:\d\d)");
    ZIPENTRYINFO info;
    for (const char* name : names) {
        UNZIPCMD next = nextEntryCommand(info);
        ASSERT_EQ(DUNZIP(next), 0);
        EXPECT_EQ(info.name, name);
        EXPECT_TRUE(std::regex_match(info.dateText, dateText)) << info.dateText;
        EXPECT_EQ(info.attributes & kEntryEncrypted, 0);
        if (info.name == "src/util/io.c") {
            EXPECT_EQ(info.uncompressedSize, 20000u);
            // Checking both sizes, 20000 and under 1000, shows that they are not mixed up.
            EXPECT_LT(info.compressedSize, 1000u);
        }
    }
    UNZIPCMD past = nextEntryCommand(info);
    // Code 25 marks the end of the list, after the fourth entry.
    EXPECT_EQ(DUNZIP(past), 25);
    // An index picks an entry directly, even after the end was reached. It counts from zero, so 2
    // is the third name.
    past.entryIndex = 2;
    EXPECT_EQ(DUNZIP(past), 0);
    EXPECT_EQ(info.name, "src/main.c");
}

TEST_F(DunzipTest, AnArchiveChangedBetweenCallsIsReadAgain)
{
    UNZIPCMD count;
    count.function = kUnzipCount;
    count.archive = "c:\\a.zip";
    ASSERT_EQ(DUNZIP(count), 0);
    ASSERT_EQ(count.countOrSize, 4u);
    // Replaces the archive under the same name after its four entries have been read, so an answer
    // from the old listing would be wrong.
    writeArchive("c:\\a.zip", {{"only.txt", "only"}});
    UNZIPCMD matching;
    matching.function = kUnzipCountMatching;
    matching.archive = "c:\\a.zip";
    matching.items = {"*.*"};
    matching.recurse = 1;
    // The matching count notices the change at once; no pause is needed as in the next test.
    ASSERT_EQ(DUNZIP(matching), 0);
    EXPECT_EQ(matching.countOrSize, 1u);
    ZIPENTRYINFO info;
    UNZIPCMD next = nextEntryCommand(info);
    // No plain count was made for the new archive, yet the listing starts at its first entry.
    ASSERT_EQ(DUNZIP(next), 0);
    EXPECT_EQ(info.name, "only.txt");
}

TEST_F(DunzipTest, AListingGoingOnFollowsTheArchiveAndTheDriveItIsOn)
{
    UNZIPCMD count;
    count.function = kUnzipCount;
    count.archive = "c:\\a.zip";
    ZIPENTRYINFO info;
    const auto nextName = [&] {
        UNZIPCMD next = nextEntryCommand(info);
        // A failed call gives a text that equals none of the stored names, so the comparison fails
        // with a readable message.
        return DUNZIP(next) == 0 ? info.name : std::string("(failed)");
    };

    // Changed by someone else while the listing goes on: seen at the next look at the file,
    // and listed from its first entry.
    ASSERT_EQ(DUNZIP(count), 0);
    EXPECT_EQ(nextName(), "readme.txt");
    writeArchive("c:\\a.zip", {{"only.txt", "only"}, {"second.txt", "2"}});
    // A listing going on looks at the file again only after kListingRecheck; twice that time makes
    // sure the next call does.
    std::this_thread::sleep_for(kListingRecheck * 2);
    EXPECT_EQ(nextName(), "only.txt");
    EXPECT_EQ(nextName(), "second.txt");

    // The drive now maps another directory: its archive is listed at once.
    writeArchive("d:\\a.zip", {{"other.txt", "o"}});
    // Starts the listing over on the old drive, so that one entry has been read when the mapping
    // changes.
    ASSERT_EQ(DUNZIP(count), 0);
    EXPECT_EQ(nextName(), "only.txt");
    ::setenv("KELMAR_DRIVES", ("*=none;C=" + Drives().HostDir('D')).c_str(), 1);
    // The drive table is built from the variable, so setting it has no effect until this call. C
    // then stands for the directory of D, where a.zip holds other.txt.
    host::ReloadDrives();
    EXPECT_EQ(nextName(), "other.txt");
}

TEST_F(DunzipTest, CountMatchingFollowsRecursion)
{
    struct Case {
        const char* pattern;
        uint16_t recurse;
        uint64_t count;
        // Comes last and has a default, so that the rows which respect case can leave it out.
        uint16_t ignoreCase = 0;
    };
    // With recursion "*.*" counts all four entries, so it also matches src/, which has no dot.
    // Three entries begin with src/; without recursion the deeper src/util/io.c drops out and two
    // are left.
    const Case cases[] = {
        {"*.*", 0, 2},
        {"*.*", 1, 4},
        {"src\\*.*", 0, 2},
        {"src\\*.*", 1, 3},
        {"SRC\\MAIN.C", 0, 0},
        {"SRC\\MAIN.C", 0, 1, 1},
        {"nothing", 1, 0},
        // An item is one name: blanks do not make it a list.
        {"readme.txt src\\main.c", 0, 0},
    };
    for (const auto& c : cases) {
        UNZIPCMD cmd;
        cmd.function = kUnzipCountMatching;
        cmd.archive = "c:\\a.zip";
        cmd.items = {c.pattern};
        cmd.recurse = c.recurse;
        cmd.patternsIgnoreCase = c.ignoreCase;
        cmd.matchingMarker = 1;
        cmd.quiet = 1;
        ASSERT_EQ(DUNZIP(cmd), 0) << c.pattern;
        EXPECT_EQ(cmd.countOrSize, c.count) << c.pattern << " recurse " << c.recurse;
    }
}

TEST_F(DunzipTest, TheCommentIsCopiedUpToTheGivenLength)
{
    writeArchive("c:\\c.zip", {{"x", "x"}}, "the comment");
    UNZIPCMD len;
    len.function = kUnzipCommentLength;
    len.archive = "c:\\c.zip";
    ASSERT_EQ(DUNZIP(len), 0);
    // The length of "the comment" alone, 3 + 1 + 7 = 11, with no terminating zero counted.
    EXPECT_EQ(len.countOrSize, 11u);
    char buf[8];
    // The filler shows which bytes the call has written.
    std::fill(std::begin(buf), std::end(buf), '#');
    UNZIPCMD text;
    text.function = kUnzipComment;
    text.archive = "c:\\c.zip";
    text.commentBuffer = buf;
    // For this function the field is an input, the most bytes to copy; for the others here it
    // carries the result.
    text.countOrSize = 3;
    ASSERT_EQ(DUNZIP(text), 0);
    // Three bytes are copied and the fourth is still the filler: a comment cut off by the length
    // gets no terminating zero.
    EXPECT_EQ(std::string(buf, 5), "the##");
    // An archive without a comment gives length 0 and no error.
    len.archive = "c:\\a.zip";
    ASSERT_EQ(DUNZIP(len), 0);
    EXPECT_EQ(len.countOrSize, 0u);
}

TEST_F(DunzipTest, ExtractsWithAndWithoutPaths)
{
    ASSERT_EQ(extract({"*.*"}), 0);
    EXPECT_EQ(testing::readHostFile(out("src/main.c")), "int main() { return 0; }\n");
    EXPECT_EQ(testing::readHostFile(out("src/util/io.c")), std::string(20000, 'x'));
    struct stat st {};
    ASSERT_EQ(::stat(out("readme.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1650000000);
    // The permissions come from the stored mode as well: 0100644 without the file type leaves
    // 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ASSERT_EQ(extract({"src\\*.*"},
                      [](UNZIPCMD& c) {
                          // Without recursion src/util/io.c is left out, and without paths src/
                          // makes no directory, so main.c is the only thing in d:\flat.
                          c.noPaths = 1;
                          c.recurse = 0;
                          c.destination = "d:\\flat";
                      }),
              0);
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('D', "flat")), std::vector<std::string>{"main.c"});
}

TEST_F(DunzipTest, TestingWritesNothing)
{
    ASSERT_EQ(extract({"*.*"},
                      [](UNZIPCMD& c) {
                          c.testOnly = 1;
                          // A test run needs no destination; the check below covers all of drive
                          // D, so not even an empty directory may appear.
                          c.destination = "";
                      }),
              0);
    EXPECT_TRUE(testing::listHostDir(Drives().HostDir('D')).empty());
}

TEST_F(DunzipTest, ExistingFilesAreOverwrittenOnlyAsAnswered)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\readme.txt", "old readme"));
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\src\\main.c", "old main"));
    struct Case {
        const char* what;
        int16_t answer;
        std::function<void(UNZIPCMD&)> options;
        int result;
        std::size_t questions;
        const char* readme;
        const char* main;
    };
    // Answering No asks for both files and still counts as success. Cancel ends the call with 48
    // after the first question, so the second file is never reached.
    const Case cases[] = {
        {"No keeps both", 7, {}, 0, 2, "old readme", "old main"},
        {"Cancel stops at the first", 2, {}, 48, 1, "old readme", "old main"},
        {"never asked with overwrite", 7, [](UNZIPCMD& c) { c.overwrite = 1; }, 0, 0, "read me\n",
         "int main() { return 0; }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, because a case that overwrites would spoil the next one.
        ASSERT_TRUE(Drives().WriteFile("d:\\out\\readme.txt", "old readme"));
        ASSERT_TRUE(Drives().WriteFile("d:\\out\\src\\main.c", "old main"));
        m_log = CallbackLog{};
        // Kind 8 is the question about an existing file; every other message is answered with 1.
        // The function refers to the current case, so it is set anew in each round.
        m_log.answer = [&](const testing::LoggedMessage& m) -> int16_t { return m.kind == 8 ? c.answer : 1; };
        EXPECT_EQ(extract({"readme.txt", "src\\main.c"}, c.options), c.result);
        auto questions = m_log.ofKind(8);
        EXPECT_EQ(questions.size(), c.questions);
        if (!questions.empty()) {
            // The text up to the first blank is the file's DOS path, with a capital drive letter
            // although the command used a small one.
            EXPECT_EQ(questions[0].text.substr(0, questions[0].text.find(' ')), "D:\\out\\readme.txt");
        }
        EXPECT_EQ(testing::readHostFile(out("readme.txt")), c.readme);
        EXPECT_EQ(testing::readHostFile(out("src/main.c")), c.main);
    }
    // Yes to All is asked once.
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\readme.txt", "old readme"));
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\src\\main.c", "old main"));
    m_log = CallbackLog{};
    m_log.answer = [](const testing::LoggedMessage& m) -> int16_t { return m.kind == 8 ? 1094 : 1; };
    EXPECT_EQ(extract({"readme.txt", "src\\main.c"}), 0);
    EXPECT_EQ(m_log.ofKind(8).size(), 1u);
    EXPECT_EQ(testing::readHostFile(out("src/main.c")), "int main() { return 0; }\n");
}

TEST_F(DunzipTest, AQuestionAnsweredMinusOneIsAskedByTheEngineWithTheProgramsCaption)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\readme.txt", "old readme"));
    host::testing::ScriptedPrompter prompter;
    // The answer -1 hands the question back, and the engine then puts it through the prompter,
    // which must meet this text, caption and set of buttons.
    prompter.Expect({.text = "D:\\out\\readme.txt exists. Overwrite?",
                     .caption = "Overwrite?",
                     .buttons = host::Buttons::YesNoCancel,
                     .icon = host::Icon::Question,
                     .defaultButton = std::nullopt},
                    host::kIdNo);
    // The program supplies the caption through the callback, and the engine uses it for its own
    // question.
    m_log.caption = "Overwrite?";
    m_log.answer = [](const testing::LoggedMessage& m) -> int16_t { return m.kind == 8 ? -1 : 1; };
    EXPECT_EQ(extract({"readme.txt"}), 0);
    EXPECT_EQ(testing::readHostFile(out("readme.txt")), "old readme");
}

TEST_F(DunzipTest, OnlyNewerReplacesOlderFilesAlone)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\readme.txt", "older file"));
    ASSERT_TRUE(Drives().WriteFile("d:\\out\\src\\main.c", "newer file"));
    // The archive's files carry the time 1650000000, so these two lie 50 million seconds before
    // and after it.
    struct utimbuf older {
        1600000000, 1600000000
    }, newer{1700000000, 1700000000};
    ::utime(out("readme.txt").c_str(), &older);
    ::utime(out("src/main.c").c_str(), &newer);
    ASSERT_EQ(extract({"readme.txt", "src\\main.c"},
                      [](UNZIPCMD& c) {
                          // Overwriting is allowed without a question, but the comparison of times
                          // still decides: the newer main.c stays, and nothing is asked.
                          c.overwrite = 1;
                          c.onlyNewer = 1;
                      }),
              0);
    EXPECT_EQ(testing::readHostFile(out("readme.txt")), "read me\n");
    EXPECT_EQ(testing::readHostFile(out("src/main.c")), "newer file");
    EXPECT_TRUE(m_log.ofKind(8).empty());
}

TEST_F(DunzipTest, ResultCodesAndNotices)
{
    ASSERT_TRUE(Drives().WriteFile("c:\\text.zip", std::string(5000, 'n')));
    std::string good = testing::readHostFile(Drives().HostDir('C', "a.zip"));
    // An end record without a comment takes 22 bytes, so cutting 30 removes it and the last 8
    // bytes of the central directory. The result is the same code as for a file that is no
    // archive.
    ASSERT_TRUE(Drives().WriteFile("c:\\short.zip", good.substr(0, good.size() - 30)));
    struct Case {
        const char* what;
        const char* archive;
        std::vector<std::string> items;
        int result;
        int16_t noticeCode;  // kind 11 code expected, 0 for none
    };
    const Case cases[] = {
        {"missing archive", "c:\\none.zip", {"*.*"}, 9, 9},
        {"not a zip file", "c:\\text.zip", {"*.*"}, 3, 3},
        {"truncated", "c:\\short.zip", {"*.*"}, 3, 3},
        {"nothing matched", "c:\\a.zip", {"nothing.txt"}, 11, 11},
        {"a directory, not a file", "c:\\folder.zip", {"*.*"}, 29, 29},
    };
    ASSERT_TRUE(Drives().MakeDirs("c:\\folder.zip"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log = CallbackLog{};
        EXPECT_EQ(extract(c.items, {}, c.archive), c.result);
        auto notices = m_log.ofKind(11);
        // Each failure gives exactly one closing notice, and its code repeats the result of the
        // call.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].code, c.noticeCode);
    }
    m_log = CallbackLog{};
    extract({"*.*"}, {}, "c:\\text.zip");
    auto general = m_log.ofKind(0);
    ASSERT_EQ(general.size(), 1u);
    EXPECT_EQ(general[0].detail, -1);
    // Answering that message with Cancel ends the call without a further notice.
    m_log = CallbackLog{};
    m_log.answer = [](const testing::LoggedMessage& m) -> int16_t { return m.kind == 0 ? 2 : 1; };
    EXPECT_EQ(extract({"*.*"}, {}, "c:\\text.zip"), 3);
    EXPECT_TRUE(m_log.ofKind(11).empty());
    // A quiet call says nothing at all.
    m_log = CallbackLog{};
    // Quiet silences the messages only; the result code is still returned.
    EXPECT_EQ(extract({"nothing.txt"}, [](UNZIPCMD& c) { c.quiet = 1; }), 11);
    EXPECT_TRUE(m_log.messages.empty());
    m_log = CallbackLog{};
    extract({"nothing.txt"});
    EXPECT_TRUE(m_log.hasMessageContaining(12, "name not matched: nothing.txt"));
}

TEST_F(DunzipTest, ABadCrcIsReportedAndLeavesNoFile)
{
    std::string bytes = testing::readHostFile(Drives().HostDir('C', "a.zip"));
    // readme.txt is stored first; its data starts after the 30-byte header, the name and the
    // extended timestamp field (9 bytes).
    std::size_t data = 30 + 10 + 9;
    // Makes sure the offset is right and the text is stored uncompressed, before a byte is
    // changed. The sum is 49, with 10 for the length of "readme.txt".
    ASSERT_EQ(bytes.substr(data, 7), "read me");
    // One letter changes and the length stays the same, so only the checksum can give the damage
    // away.
    bytes[data] = 'R';
    ASSERT_TRUE(Drives().WriteFile("c:\\bad.zip", bytes));
    EXPECT_EQ(extract({"*.*"}, {}, "c:\\bad.zip"), 39);
    EXPECT_FALSE(testing::hostPathExists(out("readme.txt")));
    // The damaged member does not stop the call: the others are still extracted, and 39 is
    // returned at the end.
    EXPECT_EQ(testing::readHostFile(out("src/main.c")), "int main() { return 0; }\n");
    EXPECT_TRUE(m_log.hasMessageContaining(0, "readme.txt"));
    // Only src is left, so neither the bad file nor a temporary one remains.
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('D', "out")), (std::vector<std::string>{"src"}));
}

TEST_F(DunzipTest, ArchivesCutShortOrWithBytesMissingFailCleanly)
{
    const std::string good = testing::readHostFile(Drives().HostDir('C', "a.zip"));
    // Finds the last central directory record, that of src/util/io.c; the search from the front
    // below finds the first one.
    const std::size_t cd = good.rfind(std::string("PK\x01\x02", 4), good.size());
    const std::size_t firstCd = good.find(std::string("PK\x01\x02", 4));
    // The entry of readme.txt takes 30 + 10 + 9 + 8 = 57 bytes. Starting at 60 passes the header
    // of src/ at 57 and finds that of src/main.c.
    const std::size_t mainHeader = good.find(std::string("PK\x03\x04", 4), 60);
    ASSERT_NE(cd, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first three lose their tail. The other three keep the end record but lack 20, 100 and 20
    // bytes in the middle, so what follows the gap no longer lies where the stored offsets say.
    const Case cases[] = {
        {"cut inside the end record", good.substr(0, good.size() - 10)},
        {"cut inside the central directory", good.substr(0, cd + 20)},
        {"cut at the central directory", good.substr(0, firstCd)},
        {"a local header's bytes missing", good.substr(0, mainHeader + 10) + good.substr(mainHeader + 30)},
        {"data bytes missing", good.substr(0, firstCd - 200) + good.substr(firstCd - 100)},
        {"central directory bytes missing", good.substr(0, cd + 10) + good.substr(cd + 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Drives().WriteFile("c:\\cut.zip", c.bytes));
        UNZIPCMD cmd = testing::extractCommand("c:\\cut.zip", {"*.*"}, "d:\\cut\\out");
        cmd.recurse = 1;
        cmd.overwrite = 1;
        cmd.quiet = 1;
        // Which code comes back depends on the damage, so only success is ruled out.
        EXPECT_NE(DUNZIP(cmd), 0);
        // Nothing may appear on the drive outside the chosen destination.
        for (const auto& name : testing::listHostDir(Drives().HostDir('D'))) EXPECT_EQ(name, "cut");
        // Whatever was written is whole.
        const std::pair<const char*, std::string> members[] = {
            {"readme.txt", "read me\n"},
            {"src/main.c", "int main() { return 0; }\n"},
            {"src/util/io.c", std::string(20000, 'x')},
        };
        for (const auto& [rel, contents] : members) {
            std::string path = Drives().HostDir('D', std::string("cut/out/") + rel);
            // A member may be missing altogether, but one that exists must have its full contents.
            if (testing::hostPathExists(path)) {
                EXPECT_EQ(testing::readHostFile(path), contents) << rel;
            }
        }
        // Otherwise a whole file left from one case could hide a failure in the next.
        std::filesystem::remove_all(Drives().HostDir('D', "cut"));
    }
}

TEST_F(DunzipTest, WarningsForPreambleGarbageAndEmptyArchives)
{
    std::string good = testing::readHostFile(Drives().HostDir('C', "a.zip"));
    // All stored offsets are now 512 too low. This gives a warning only, and the extraction at the
    // end of the test must still find the data.
    ASSERT_TRUE(Drives().WriteFile("c:\\pre.zip", std::string(512, 'S') + good));
    ASSERT_TRUE(Drives().WriteFile("c:\\junk.zip", good + "junk"));
    writeArchive("c:\\empty.zip", {});
    struct Case {
        const char* archive;
        const char* part;
        // The word "empty" is also part of the archive's name, so finding it somewhere in the text
        // would prove nothing; it has to be the last word.
        bool atEnd;
    };
    for (const Case& c : {Case{"c:\\pre.zip", "has a preamble of", false},
                          Case{"c:\\junk.zip", "garbage at end", false}, Case{"c:\\empty.zip", "empty", true}}) {
        UNZIPCMD count;
        count.function = kUnzipCount;
        count.archive = c.archive;
        CallbackLog log;
        attach(count, log);
        // These are warnings and not failures: the count succeeds, and each archive gives exactly
        // one.
        ASSERT_EQ(DUNZIP(count), 0) << c.archive;
        auto warnings = log.ofKind(12);
        ASSERT_EQ(warnings.size(), 1u) << c.archive;
        const std::string& text = warnings[0].text;
        if (c.atEnd)
            EXPECT_EQ(text.substr(text.size() - 5), "empty");
        else
            EXPECT_NE(text.find(c.part), std::string::npos) << text;
    }
    EXPECT_EQ(extract({"*.*"}, {}, "c:\\pre.zip"), 0);
    EXPECT_EQ(testing::readHostFile(out("src/main.c")), "int main() { return 0; }\n");
}

TEST_F(DunzipTest, UnsafeNamesAreRefusedOneByOneAbsoluteOnesStoredRelativeAndTheRestIsExtracted)
{
    writeArchive("c:\\evil.zip", {{"../escape.txt", "up"},
                                  {"/etc/abs.txt", "absolute"},
                                  {"c:/drive.txt", "drive"},
                                  {"ok/../../twice.txt", "twice"},
                                  {"good.txt", "good"},
                                  {"rootlink", "/", 0120777, true},
                                  {"uplink", "../..", 0120777, true},
                                  {"inner", "good.txt", 0120777, true},
                                  {"dirlink", ".", 0120777, true},
                                  {"setuid.sh", "#!/bin/sh\n", 0106755}});
    // Code 49 reports that something was skipped, although the remaining members were extracted.
    EXPECT_EQ(extract({"*.*"}, {}, "c:\\evil.zip"), 49);
    // Looks at the whole drive, since ../escape.txt would land beside out and not in it.
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('D')), std::vector<std::string>{"out"});
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('D', "out")),
              (std::vector<std::string>{"dirlink", "drive.txt", "etc", "good.txt", "inner", "setuid.sh"}));
    EXPECT_EQ(testing::readHostFile(out("etc/abs.txt")), "absolute");
    EXPECT_EQ(testing::readHostFile(out("drive.txt")), "drive");
    ASSERT_EQ(m_log.ofKind(12).size(), 1u);
    // Two names lost their root, the leading slash of one and the "c:/" of the other. They share
    // one warning, which gives the first name and the number of the rest.
    EXPECT_EQ(m_log.ofKind(12)[0].text, "stripped absolute path spec from /etc/abs.txt and 1 more");
    EXPECT_FALSE(testing::hostPathExists(Drives().Root() + "/escape.txt"));
    EXPECT_FALSE(testing::hostPathExists(Drives().HostDir('D', "twice.txt")));
    struct stat st {};
    ASSERT_EQ(::stat(out("setuid.sh").c_str(), &st), 0);
    // The stored mode 0106755 loses the set-user-ID and set-group-ID bits, 06000, and keeps 0755.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(testing::readHostFile(out("inner")), "good");
    // Refused: two names and two links.
    std::size_t refusals = 0;
    for (const auto& m : m_log.ofKind(0)) refusals += m.text.find("skipped") != std::string::npos ? 1 : 0;
    // The names are ../escape.txt and ok/../../twice.txt; the links are rootlink and uplink, whose
    // targets lie outside the destination. The links inner and dirlink stay inside and are made.
    EXPECT_EQ(refusals, 4u);
}

TEST_F(DunzipTest, NoWriteGoesThroughALinkEvenOneInsideTheDestination)
{
    // "dirlink" points at the destination itself: fine as a link, but a later entry written
    // through it, and a link climbing out of it, must not escape.
    writeArchive(
        "c:\\chain.zip",
        {{"dirlink", ".", 0120777, true}, {"dirlink/../outside.txt", "x"}, {"escape", "dirlink/../..", 0120777, true}});
    extract({"*.*"}, {}, "c:\\chain.zip");
    // Followed through dirlink, "dirlink/.." is the root of drive D and not the destination. The
    // file outside.txt would therefore appear next to out, so the listing has to cover the whole
    // drive.
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('D')), std::vector<std::string>{"out"});
    EXPECT_EQ(testing::listHostDir(Drives().HostDir('D', "out")), std::vector<std::string>{"dirlink"});
}

TEST_F(DunzipTest, CancellingFromTheProgressProcedureEndsTheCall)
{
    m_log.cancelAtStatus = 1;
    EXPECT_EQ(extract({"*.*"}), 40);
    // The status calls count from zero: the first goes through, the second is answered with a
    // cancel, and no third may follow.
    EXPECT_EQ(m_log.statuses.size(), 2u);
}

TEST_F(DunzipTest, AFullDiskEndsTheExtraction)
{
    int result;
    {
        // Only the 20000 bytes of src/util/io.c exceed this limit. The block confines it to the
        // one call, so that the checks and the teardown run without it.
        testing::FileSizeLimit limit(10000);
        result = extract({"*.*"});
    }
    EXPECT_EQ(result, 50);
    // The part written before the limit was reached must not stay behind under the member's name.
    EXPECT_FALSE(testing::hostPathExists(out("src/util/io.c")));
}

}  // namespace
}  // namespace vantzip
