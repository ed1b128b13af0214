// The vzip command line, run as a program in a temporary directory.

#include "enginetesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vantzip {
namespace {

class VzipTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vzip-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/src/a.txt", "alpha\n"));
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/src/deep/b.bin", testing::randomBytes(70000, 5)));
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/src/with blank.txt", "blank\n"));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    struct Run {
        int status = -1;
        std::string out;
    };

    // Runs vzip with these arguments in the test directory; stdout is captured. The drive table
    // is left to the host, with every letter of KELMAR_DRIVES removed so that C: maps "/".
    Run vzip(const std::string& args) {
        std::string cmd = "cd '" + m_dir + "' && KELMAR_DRIVES='*=none;C=/' KELMAR_INI='" + m_dir +
                          "/KELMAR.INI' '" VZIP_PATH "' " + args + " 2>/dev/null";
        Run r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    std::string m_dir;
};

TEST_F(VzipTest, AddStoresPathsAsGivenAndTheOtherVerbsWorkOnTheResult) {
    ASSERT_EQ(vzip("a -r x.zip src").status, 0);
    Run list = vzip("l x.zip");
    ASSERT_EQ(list.status, 0);
    for (const char* name : {" src/\n", " src/a.txt\n", " src/deep/b.bin\n", " src/with blank.txt\n"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name << " in\n" << list.out;
    EXPECT_NE(list.out.find("       70000 "), std::string::npos);

    EXPECT_EQ(vzip("t x.zip").status, 0);
    ASSERT_EQ(vzip("x -d out x.zip").status, 0);
    EXPECT_EQ(testing::readHostFile(m_dir + "/out/src/deep/b.bin"), testing::readHostFile(m_dir + "/src/deep/b.bin"));
    EXPECT_EQ(testing::readHostFile(m_dir + "/out/src/with blank.txt"), "blank\n");

    ASSERT_EQ(vzip("c x.zip 'a comment'").status, 0);
    ASSERT_EQ(vzip("d x.zip 'src/deep/*.*'").status, 0);
    list = vzip("l x.zip");
    EXPECT_EQ(list.out.find("deep"), std::string::npos) << list.out;
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        std::string check = "cd '" + m_dir + "' && unzip -tq x.zip >/dev/null 2>&1 && unzip -z x.zip | grep -q 'a comment'";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
}

TEST_F(VzipTest, OptionsAndExitStatus) {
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
    EXPECT_EQ(vzip("x -n -P pw -d o flat.zip").status, 0);
    EXPECT_EQ(testing::readHostFile(m_dir + "/o/a.txt"), "mine");
    EXPECT_EQ(vzip("x -o -P pw -d o flat.zip").status, 0);
    EXPECT_EQ(testing::readHostFile(m_dir + "/o/a.txt"), "alpha\n");
    EXPECT_EQ(vzip("q").status, 16);
}

TEST_F(VzipTest, NamesAreExactPatternsStayPatternsAndLiteralTakesThemWhole) {
    for (const char* name : {"a.txt", "A.txt", "a?.txt", "ab.txt"})
        ASSERT_TRUE(testing::writeHostFile(m_dir + "/twins/" + name, name));
    ASSERT_EQ(vzip("a -r t.zip twins").status, 0);
    auto listed = [&](const char* archive) {
        std::string out = vzip(std::string("l ") + archive).out;
        std::vector<std::string> names;
        for (const char* name : {"twins/a.txt", "twins/A.txt", "twins/a?.txt", "twins/ab.txt"})
            if (out.find(std::string(" ") + name + "\n") != std::string::npos) names.push_back(name);
        return names;
    };
    EXPECT_EQ(listed("t.zip"), (std::vector<std::string>{"twins/a.txt", "twins/A.txt", "twins/a?.txt", "twins/ab.txt"}));

    struct Case {
        const char* args;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"d --literal c.zip 'twins/a?.txt'", {"twins/a.txt", "twins/A.txt", "twins/ab.txt"}},
        {"d c.zip 'twins/a?.txt'", {"twins/a.txt", "twins/A.txt"}},
        {"d c.zip 'twins/A.TXT'", {"twins/a.txt", "twins/A.txt", "twins/a?.txt", "twins/ab.txt"}},
        {"d --ignore-case c.zip 'twins/A.TXT'", {"twins/a?.txt", "twins/ab.txt"}},
        {"d c.zip twins/A.txt", {"twins/a.txt", "twins/a?.txt", "twins/ab.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::filesystem::copy_file(m_dir + "/t.zip", m_dir + "/c.zip", std::filesystem::copy_options::overwrite_existing);
        vzip(c.args);
        EXPECT_EQ(listed("c.zip"), c.left);
    }
    ASSERT_EQ(vzip("a --literal one.zip 'twins/a?.txt'").status, 0);
    EXPECT_EQ(listed("one.zip"), std::vector<std::string>{"twins/a?.txt"});
}

}  // namespace
}  // namespace vantzip
