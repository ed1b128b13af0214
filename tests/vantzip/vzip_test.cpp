// The vzip command line, run as a program in a temporary directory.

#include "enginetesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantzip {
namespace {

// Every test gets its own directory with a small source tree and sees the program only through its
// exit status, its standard output and the files it leaves. A run begun with start() has to be
// passed to finish(), which collects the process.
class VzipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vzip-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/src/a.txt", "alpha\n"));
        // The first test looks for this size, 70000, in the listing.
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/src/deep/b.bin", testing::randomBytes(70000, 5)));
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/src/with blank.txt", "blank\n"));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The status stays -1 when the program could not be started or was ended by a signal, so it
    // matches no exit code a test expects.
    struct Run {
        int status = -1;
        std::string out;
    };

    // Runs vzip with these arguments in the test directory; stdout is captured. The drive table
    // is left to the host, with every letter of KELMAR_DRIVES removed so that C: maps "/".
    // prefix goes before the program (a variable, or "timeout 10").
    Run vzip(const std::string& args, const std::string& prefix = "") { return finish(start(args, prefix)); }

    // The same in two halves, for runs at the same time as others.
    FILE* start(const std::string& args, const std::string& prefix = "")
    {
        // The arguments are shell text and are not escaped: callers quote their patterns and may
        // add a redirection such as "< pw.txt". The prefix comes after the two assignments, so a
        // variable there is one more assignment, and "timeout 10" becomes the command that passes
        // the environment on to vzip.
        std::string cmd = "cd '" + m_dir + "' && KELMAR_DRIVES='*=none;C=/' KELMAR_INI='" + m_dir + "/KELMAR.INI' " +
                          prefix + " '" VZIP_PATH "' " + args + " 2>/dev/null";
        // Returns at once with the program running, which lets a test start a second one beside
        // it.
        return ::popen(cmd.c_str(), "r");
    }
    Run finish(FILE* p)
    {
        Run r;
        if (!p) return r;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        // Closing comes after reading to the end, since closing the pipe earlier would lose the
        // rest of the output and could end the program with SIGPIPE.
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    std::string m_dir;
};

TEST_F(VzipTest, AddStoresPathsAsGivenAndTheOtherVerbsWorkOnTheResult)
{
    ASSERT_EQ(vzip("a -r x.zip src").status, 0);
    Run list = vzip("l x.zip");
    ASSERT_EQ(list.status, 0);
    // The blank before and the newline after tie each match to the end of a line, so a longer name
    // beginning the same way does not count.
    for (const char* name : {" src/\n", " src/a.txt\n", " src/deep/b.bin\n", " src/with blank.txt\n"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name << " in\n" << list.out;
    EXPECT_NE(list.out.find("       70000 "), std::string::npos);

    EXPECT_EQ(vzip("t x.zip").status, 0);
    ASSERT_EQ(vzip("x -d out x.zip").status, 0);
    EXPECT_EQ(testing::readHostFile(m_dir + "/out/src/deep/b.bin"), testing::readHostFile(m_dir + "/src/deep/b.bin"));
    EXPECT_EQ(testing::readHostFile(m_dir + "/out/src/with blank.txt"), "blank\n");

    // The comment is set before the delete, so the unzip check at the end also shows that it
    // survives the rewriting of the archive.
    ASSERT_EQ(vzip("c x.zip 'a comment'").status, 0);
    ASSERT_EQ(vzip("d x.zip 'src/deep/*.*'").status, 0);
    list = vzip("l x.zip");
    // Not even the entry of the folder src/deep/ may remain.
    EXPECT_EQ(list.out.find("deep"), std::string::npos) << list.out;
    // Without unzip on the machine this cross-check is skipped, not failed.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        std::string check =
            "cd '" + m_dir + "' && unzip -tq x.zip >/dev/null 2>&1 && unzip -z x.zip | grep -q 'a comment'";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
}

TEST_F(VzipTest, AddingTheCurrentDirectoryStoresItsContentsRelative)
{
    // Put together by hand because start() always changes to m_dir, while this run needs src as
    // its current directory. The archive goes one level up so that it is not among the files being
    // added.
    Run added = finish(::popen(("cd '" + m_dir + "/src' && KELMAR_DRIVES='*=none;C=/' KELMAR_INI='" + m_dir +
                                "/KELMAR.INI' '" VZIP_PATH "' a -r ../dot.zip . 2>/dev/null")
                                   .c_str(),
                               "r"));
    ASSERT_EQ(added.status, 0);
    Run list = vzip("l dot.zip");
    for (const char* name : {" a.txt\n", " deep/\n", " deep/b.bin\n", " with blank.txt\n"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name << " in\n" << list.out;
    EXPECT_EQ(list.out.find("src"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find(" ./"), std::string::npos) << list.out;
}

// -Z picks the method of new entries and -e the encryption; a name outside the list is refused.
TEST_F(VzipTest, MethodAndEncryptionOptions)
{
    ASSERT_EQ(vzip("a -r -Z bzip2 -e aes256 -P pw m.zip src").status, 0);
    // No password gives 41, a wrong one 44. Two verifier bytes let a wrong password pass about
    // once in 65536 times, so no second status is allowed for here, unlike in the next test.
    EXPECT_EQ(vzip("t m.zip").status, 41);
    EXPECT_EQ(vzip("t -P wrong m.zip").status, 44);  // the AES verifier has two bytes
    EXPECT_EQ(vzip("t -P pw m.zip").status, 0);
    std::string raw = testing::readHostFile(m_dir + "/m.zip");
    // The length is given because the string contains zero bytes, where a plain C string would
    // end. The literal is split before "AE" because those letters are hex digits and would be read
    // as part of the \x00 escape.
    EXPECT_NE(raw.find(std::string("\x01\x99\x07\x00\x01\x00"
                                   "AE\x03",
                                   9)),
              std::string::npos);  // AE-1, 256 bits
    EXPECT_EQ(vzip("a -Z ppmd n.zip src").status, 16);
    EXPECT_EQ(vzip("a -e rot13 -P pw n.zip src").status, 16);
}

TEST_F(VzipTest, OptionsAndExitStatus)
{
    // The exclusion pattern is matched against a file one level down, src/deep/b.bin, and is
    // quoted so that the shell leaves it alone.
    ASSERT_EQ(vzip("a -j -0 -P pw -x '*.bin' -r flat.zip src").status, 0);
    Run list = vzip("l flat.zip");
    EXPECT_NE(list.out.find("* a.txt\n"), std::string::npos) << list.out;  // encrypted, no path
    EXPECT_EQ(list.out.find("b.bin"), std::string::npos);
    EXPECT_EQ(vzip("t flat.zip").status, 41);
    // A wrong password: 44, or 39 the one time in 256 that it passes the check byte.
    int wrong = vzip("t -P wrong flat.zip").status;
    EXPECT_TRUE(wrong == 44 || wrong == 39) << wrong;
    EXPECT_EQ(vzip("t -P pw flat.zip").status, 0);
    EXPECT_EQ(vzip("t missing.zip").status, 9);
    EXPECT_EQ(vzip("a x.zip nothing-here").status, 12);
    // -n never overwrites, -o always does.
    ASSERT_TRUE(testing::writeHostFile(m_dir + "/o/a.txt", "mine"));
    // Skipping a file that exists counts as success, hence status 0 with the old contents kept.
    // The -o run below uses the same directory and replaces them.
    EXPECT_EQ(vzip("x -n -P pw -d o flat.zip").status, 0);
    EXPECT_EQ(testing::readHostFile(m_dir + "/o/a.txt"), "mine");
    EXPECT_EQ(vzip("x -o -P pw -d o flat.zip").status, 0);
    EXPECT_EQ(testing::readHostFile(m_dir + "/o/a.txt"), "alpha\n");
    EXPECT_EQ(vzip("q").status, 16);
}

TEST_F(VzipTest, NamesAreExactPatternsStayPatternsAndLiteralTakesThemWhole)
{
    // Two names differ only in case, and one contains a real question mark that, read as a
    // pattern, also matches ab.txt. This needs a file system that tells case apart.
    for (const char* name : {"a.txt", "A.txt", "a?.txt", "ab.txt"})
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/twins/" + name, name));
    ASSERT_EQ(vzip("a -r t.zip twins").status, 0);
    // Returns the names found in the order of its own list, not the archive's, so results can be
    // compared directly.
    auto listed = [&](const char* archive) {
        std::string out = vzip(std::string("l ") + archive).out;
        std::vector<std::string> names;
        for (const char* name : {"twins/a.txt", "twins/A.txt", "twins/a?.txt", "twins/ab.txt"})
            if (out.find(std::string(" ") + name + "\n") != std::string::npos) names.push_back(name);
        return names;
    };
    EXPECT_EQ(listed("t.zip"),
              (std::vector<std::string>{"twins/a.txt", "twins/A.txt", "twins/a?.txt", "twins/ab.txt"}));

    struct Case {
        const char* args;
        std::vector<std::string> left;
    };
    // As a pattern, a?.txt takes a?.txt and ab.txt but leaves a.txt, which has no character for
    // the question mark, and A.txt, which differs in case. A.TXT matches nothing until
    // --ignore-case makes it take both a.txt and A.txt.
    const Case cases[] = {
        {"d --literal c.zip 'twins/a?.txt'", {"twins/a.txt", "twins/A.txt", "twins/ab.txt"}},
        {"d c.zip 'twins/a?.txt'", {"twins/a.txt", "twins/A.txt"}},
        {"d c.zip 'twins/A.TXT'", {"twins/a.txt", "twins/A.txt", "twins/a?.txt", "twins/ab.txt"}},
        {"d --ignore-case c.zip 'twins/A.TXT'", {"twins/a?.txt", "twins/ab.txt"}},
        {"d c.zip twins/A.txt", {"twins/a.txt", "twins/a?.txt", "twins/ab.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Each case starts from a fresh copy, since deletions would otherwise add up.
        std::filesystem::copy_file(m_dir + "/t.zip", m_dir + "/c.zip",
                                   std::filesystem::copy_options::overwrite_existing);
        vzip(c.args);
        EXPECT_EQ(listed("c.zip"), c.left);
    }
    // Read as a pattern, this name would bring in ab.txt from the disk too.
    ASSERT_EQ(vzip("a --literal one.zip 'twins/a?.txt'").status, 0);
    EXPECT_EQ(listed("one.zip"), std::vector<std::string>{"twins/a?.txt"});
}

// The leading blank keeps "new.txt" from being found in "src/new.txt".
bool lists(const std::string& listing, const std::string& name)
{
    return listing.find(" " + name + "\n") != std::string::npos;
}

TEST_F(VzipTest, AChangeWaitsForAnotherOneOfTheSameArchiveAndAppliesToItsResult)
{
    ASSERT_EQ(vzip("a -r x.zip src").status, 0);
    ASSERT_TRUE(testing::writeHostFile(m_dir + "/new.txt", "new\n"));
    // other.zip is x.zip with new.txt added: the result the other writer will put in place.
    std::filesystem::copy_file(m_dir + "/x.zip", m_dir + "/other.zip");
    ASSERT_EQ(vzip("a other.zip new.txt").status, 0);
    const std::string before = testing::readHostFile(m_dir + "/x.zip");

    // Another writer holds the archive, then puts its new archive in place.
    int held = ::open((m_dir + "/x.zip").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // held was opened with O_CLOEXEC, so the program started here does not inherit it. An
    // inherited descriptor would keep the lock alive after the close below.
    FILE* waiting = start("d x.zip src/a.txt");
    // Gives the program time to start and reach the lock before the check that nothing has been
    // written.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(testing::readHostFile(m_dir + "/x.zip"), before);
    // The rename comes before the lock is released. A flock belongs to the open file and not to
    // its name, so the waiting program obtains the lock of the replaced file and must open the
    // name again; otherwise new.txt would be lost.
    ASSERT_EQ(::rename((m_dir + "/other.zip").c_str(), (m_dir + "/x.zip").c_str()), 0);
    ::close(held);
    EXPECT_EQ(finish(waiting).status, 0);

    Run list = vzip("l x.zip");
    EXPECT_TRUE(lists(list.out, "new.txt")) << list.out;
    EXPECT_FALSE(lists(list.out, "src/a.txt")) << list.out;
    EXPECT_TRUE(lists(list.out, "src/deep/b.bin")) << list.out;
}

TEST_F(VzipTest, AChangeThatCannotGetTheArchiveFailsBusyAndLeavesIt)
{
    ASSERT_EQ(vzip("a -r x.zip src").status, 0);
    const std::string before = testing::readHostFile(m_dir + "/x.zip");
    int held = ::open((m_dir + "/x.zip").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock is held for the whole run, so the program has to give up by itself for this call to
    // return.
    EXPECT_EQ(vzip("c x.zip 'lost?'").status, 1);
    ::close(held);
    EXPECT_EQ(testing::readHostFile(m_dir + "/x.zip"), before);
}

TEST_F(VzipTest, TwoWritersAtOnceBothTakeEffect)
{
    // 6 MiB of random data, 6291456 bytes, keeps the add busy long enough for the delete to
    // overlap with it.
    ASSERT_TRUE(testing::writeHostFile(m_dir + "/big.bin", testing::randomBytes(6 << 20, 11)));
    // Which of the two gets the archive first is up to the scheduler, so the race is run three
    // times, each on a new archive.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(m_dir + "/x.zip");
        ASSERT_EQ(vzip("a -r x.zip src").status, 0);
        FILE* adding = start("a x.zip big.bin");
        FILE* deleting = start("d x.zip src/a.txt");
        EXPECT_EQ(finish(adding).status, 0);
        EXPECT_EQ(finish(deleting).status, 0);
        Run list = vzip("l x.zip");
        // Had one of them read the archive before the other replaced it and written afterwards,
        // one of the two changes would be missing.
        EXPECT_TRUE(lists(list.out, "big.bin")) << list.out;
        EXPECT_FALSE(lists(list.out, "src/a.txt")) << list.out;
    }
}

TEST_F(VzipTest, AFifoNamedLikeAnArchiveIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((m_dir + "/fifo.zip").c_str(), 0644), 0);
    struct Case {
        const char* args;
        int status;
    };
    // Reading verbs answer 29 and changing ones 18. Opening a FIFO for reading normally blocks
    // until a writer comes, which is why each run has a time limit.
    for (const Case& c : {Case{"l fifo.zip", 29}, Case{"t fifo.zip", 29}, Case{"a fifo.zip src/a.txt", 18},
                          Case{"d fifo.zip a.txt", 18}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(vzip(c.args, "timeout 10").status, c.status);  // 124: it waited for a writer
    }
    struct stat st {};
    // The refused add and delete must not have replaced the FIFO with a regular file.
    ASSERT_EQ(::lstat((m_dir + "/fifo.zip").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(VzipTest, ThePasswordCanBeReadFromInputOrTheEnvironment)
{
    // The file ends in a newline that must not become part of the password: the archive made from
    // it is opened below with plain s3cret.
    ASSERT_TRUE(testing::writeHostFile(m_dir + "/pw.txt", "s3cret\n"));
    ASSERT_EQ(vzip("a -P - enc.zip src/a.txt < pw.txt").status, 0);
    EXPECT_EQ(vzip("t enc.zip").status, 41);
    EXPECT_EQ(vzip("t -P s3cret enc.zip").status, 0);
    EXPECT_EQ(vzip("t -P - enc.zip < pw.txt").status, 0);
    // The shell removes the redirection, so -P is the last argument here and has no value; it then
    // reads the input just as "-P -" does.
    EXPECT_EQ(vzip("t enc.zip -P < pw.txt").status, 0);
    EXPECT_EQ(vzip("t enc.zip", "VZIP_PASSWORD=s3cret").status, 0);
    EXPECT_EQ(vzip("t -P - enc.zip < /dev/null").status, 16);  // no password to read
}

}  // namespace
}  // namespace vantzip
