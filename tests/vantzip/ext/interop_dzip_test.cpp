// Archives written by DZIP, checked and extracted by tools no one here wrote.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vantzip::exttest {
namespace {

// The blanks are part of the password, so it has to reach each tool inside one argv element.
const char* const kPassword = "pw Kelmar 1";

// testzip() reads every entry and returns the name of the first bad one, or None. sys.exit() given
// a string prints it and exits with 1, which the exit code check sees. Arguments are archive, then
// password.
const char* const kPythonTest = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    z.setpassword(sys.argv[2].encode())
    bad = z.testzip()
    if bad is not None:
        sys.exit("bad entry: " + bad)
)";

// Takes the output directory as a third argument, after archive and password. extractall() does
// not restore modification times, which is why this reader has restoresTimes false.
const char* const kPythonExtract = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    z.extractall(sys.argv[3], pwd=sys.argv[2].encode())
)";

using ArgvFor = std::function<std::vector<std::string>(const std::string& archive, const std::string& out)>;

// One outside tool. Both builders share a signature so the test can call them alike; the test
// builders ignore the output directory.
struct Reader {
    const char* name;
    const char* program;
    ArgvFor test;
    ArgvFor extract;
    bool restoresTimes;
};

// Case keeps pointers into this vector, so it is a constant static that outlives the tests and
// never reallocates.
const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"unzip", "unzip",
         [](const std::string& a, const std::string&) {
             return std::vector<std::string>{"unzip", "-t", "-P", kPassword, a};
         },
         [](const std::string& a, const std::string& out) {
             return std::vector<std::string>{"unzip", "-q", "-P", kPassword, a, "-d", out};
         },
         true},
        {"7zz", "7zz",
         [](const std::string& a, const std::string&) {
             // 7zz takes the values of -p and -o attached to the switch, without a blank.
             return std::vector<std::string>{"7zz", "t", std::string("-p") + kPassword, a};
         },
         [](const std::string& a, const std::string& out) {
             return std::vector<std::string>{"7zz", "x", "-y", std::string("-p") + kPassword, "-o" + out, a};
         },
         true},
        {"bsdtar", "bsdtar",
         [](const std::string& a, const std::string&) {
             // This is a listing, so for bsdtar the contents are proved by the extraction and tree
             // comparison.
             return std::vector<std::string>{"bsdtar", "--passphrase", kPassword, "-tf", a};
         },
         [](const std::string& a, const std::string& out) {
             // -C enters the directory and does not create it, so the directory must exist
             // beforehand.
             return std::vector<std::string>{"bsdtar", "--passphrase", kPassword, "-xf", a, "-C", out};
         },
         true},
        {"python", "python3",
         [](const std::string& a, const std::string&) {
             return std::vector<std::string>{"python3", "-c", kPythonTest, a, kPassword};
         },
         [](const std::string& a, const std::string& out) {
             return std::vector<std::string>{"python3", "-c", kPythonExtract, a, kPassword, out};
         },
         false},
    };
    return readers;
}

struct Case {
    const Reader* reader;
    int level;
};

// GoogleTest finds this by its name and argument type; without it a failing Case would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.reader->name << " level " << c.level;
}

// Pairs each reader with both levels: four readers give eight cases, from unzip level 0 to python
// level 6.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Reader& r : Readers()) {
        for (int level : {0, 6}) cases.push_back({&r, level});
    }
    return cases;
}

class DzipWrittenArchive : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }
};

// Builds one archive in two calls, plain entries first and then an encrypted one, so each reader
// has to cope with both kinds side by side.
TEST_P(DzipWrittenArchive, PassesTheToolsTestAndExtractsTheSameBytes)
{
    const Reader& reader = *GetParam().reader;
    ASSERT_TRUE(ToolAvailable(reader.program)) << reader.program << " is not installed";
    host::testing::TempDrives drives("C;D");
    WriteFixture(drives.HostDir('C'));
    ASSERT_TRUE(WriteHostFile(drives.HostDir('C', "secret/secret.txt"), GeneratedText(5000, 9)));
    SetFileTime(drives.HostDir('C', "secret/secret.txt"), kFixtureTime);

    const int level = GetParam().level;
    EngineCall add = AddFiles("D:\\dzip.zip", {"C:\\fixture\\*.*"}, level);
    ASSERT_EQ(add.result, 0) << add.Describe();
    // Adds to the archive just written. The recurse argument is spelled out only because the
    // password comes after it.
    EngineCall addSecret = AddFiles("D:\\dzip.zip", {"C:\\secret\\secret.txt"}, level, false, kPassword);
    ASSERT_EQ(addSecret.result, 0) << addSecret.Describe();

    const std::string archive = drives.HostDir('D', "dzip.zip");
    const std::string out = drives.HostDir('D', "out");
    std::filesystem::create_directories(out);
    ToolResult tested = RunTool(reader.test(archive, out));
    // A failed test run is recorded but extraction still goes ahead; a failed extraction stops the
    // case, as comparing its tree would tell nothing more.
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    ToolResult extracted = RunTool(reader.extract(archive, out));
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;

    // The expected tree is the whole C: drive, so the fixture and the secret file must both come
    // out under their paths from the drive's root.
    const Tree expected = ReadTree(drives.HostDir('C'));
    // An empty string means no difference. Readers that restore times pass 2, Python passes -1.
    EXPECT_EQ(CompareTrees(expected, ReadTree(out), reader.restoresTimes ? 2 : -1), "");
}

// Names come out like 7zz_level6; GoogleTest wants them unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Readers, DzipWrittenArchive, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.reader->name) + "_level" + std::to_string(info.param.level);
                         });

// The encrypted entry really is encrypted: without the password the tools refuse it, and the
// plain entries beside it stay readable.
TEST(DzipEncryptedEntry, IsRefusedByUnzipWithoutThePassword)
{
    SetToolEnvironment();
    host::testing::TempDrives drives("C;D");
    const std::string secret = GeneratedText(5000, 9);
    ASSERT_TRUE(WriteHostFile(drives.HostDir('C', "plain.txt"), "plain text\n"));
    ASSERT_TRUE(WriteHostFile(drives.HostDir('C', "secret.txt"), secret));
    ASSERT_EQ(AddFiles("D:\\x.zip", {"C:\\plain.txt"}).result, 0);
    ASSERT_EQ(AddFiles("D:\\x.zip", {"C:\\secret.txt"}, 6, false, kPassword).result, 0);

    const std::string archive = drives.HostDir('D', "x.zip");
    // -p writes the entry to standard output. Passing a wrong password keeps unzip from prompting
    // for one, and only the output is judged, not the exit code.
    ToolResult wrong = RunTool({"unzip", "-p", "-P", "not the password", archive, "secret.txt"});
    EXPECT_NE(wrong.output, secret);
    ToolResult plain = RunTool({"unzip", "-p", "-P", "not the password", archive, "plain.txt"});
    EXPECT_EQ(plain.output, "plain text\n");
    ToolResult right = RunTool({"unzip", "-p", "-P", kPassword, archive, "secret.txt"});
    EXPECT_EQ(right.exitCode, 0);
    EXPECT_EQ(right.output, secret);
    // Bit 0 of an entry's flags marks it as encrypted. Reading it needs no password, and
    // infolist() keeps the archive's order, so the plain entry comes first.
    ToolResult raw = RunTool({"python3", "-c",
                              "import sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "print(' '.join('%s:%d' % (i.filename, i.flag_bits & 1) "
                              "for i in z.infolist()))",
                              archive});
    EXPECT_EQ(raw.output, "plain.txt:0 secret.txt:1\n");
}

}  // namespace
}  // namespace vantzip::exttest
