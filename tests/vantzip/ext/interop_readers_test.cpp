// What other archivers write beyond Deflate: the methods we decode or name, WinZip AES damage
// and passwords, exact times, names that are not UTF-8 and names that are not relative.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace vantzip::exttest {
namespace {

const char* const kPassword = "Secret 42";

class ReaderInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }
    void SetUp() override { m_drives = std::make_unique<host::testing::TempDrives>("C;D"); }

    std::string Src(const std::string& rel = {}) const { return m_drives->HostDir('C', rel); }
    std::string Out(const std::string& rel = {}) const { return m_drives->HostDir('D', "out" + (rel.empty() ? "" : "/" + rel)); }
    std::string Archive() const { return m_drives->HostDir('D', "t.zip"); }

    void Run(const std::vector<std::string>& argv) {
        ToolResult r = RunTool(argv, Src());
        ASSERT_EQ(r.exitCode, 0) << argv[0] << ": " << r.output;
    }

    std::unique_ptr<host::testing::TempDrives> m_drives;
};

std::string JoinedTexts(const EngineCall& call) {
    std::string all;
    for (const EngineMessage& m : call.messages) all += m.text + "\n";
    return all;
}

// Entries in methods we do not decode: one message that names the method and the entry, and
// the other entries of the archive still extract.
TEST_F(ReaderInterop, AnUnsupportedMethodIsNamedOnceAndTheRestExtracts) {
    struct Case {
        const char* option;
        const char* name;
    };
    for (const Case& c : {Case{"-m0=PPMd", "PPMd"}, Case{"-m0=Deflate64", "Deflate64"}}) {
        SCOPED_TRACE(c.name);
        std::remove(Archive().c_str());
        WriteHostFile(Src("odd.txt"), GeneratedText(20000, 3));
        WriteHostFile(Src("plain.txt"), GeneratedText(5000, 4));
        Run({"7zz", "a", "-tzip", "-bd", c.option, Archive(), "odd.txt"});
        Run({"zip", "-q", Archive(), "plain.txt"});
        EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
        EXPECT_EQ(x.result, 42) << x.Describe();
        // The entry's message, then the call's result notice.
        ASSERT_EQ(x.messages.size(), 2u) << x.Describe();
        EXPECT_NE(x.messages[0].text.find(std::string(c.name) + ": odd.txt"), std::string::npos) << x.Describe();
        EXPECT_EQ(x.messages[1].code, 42) << x.Describe();
        EXPECT_EQ(ReadHostFile(Out("plain.txt")), GeneratedText(5000, 4));
        struct stat st{};
        EXPECT_NE(::stat(Out("odd.txt").c_str(), &st), 0);
    }
}

// AES counter mode decrypts altered bytes to altered bytes without complaint; the
// authentication code is what catches them, with its own result and message.
TEST_F(ReaderInterop, AnAlteredAesEntryFailsItsAuthenticationCode) {
    const std::string text = GeneratedText(30000, 9);
    WriteHostFile(Src("a.txt"), text);
    Run({"7zz", "a", "-tzip", "-bd", "-mm=Copy", "-mem=AES256", std::string("-p") + kPassword, Archive(), "a.txt"});
    EXPECT_EQ(TestArchive("D:\\t.zip", kPassword).result, 0);
    std::string bytes = ReadHostFile(Archive());
    std::size_t at = bytes.find('\n', 20000);  // inside the data whichever header sizes 7zz chose
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x20;
    WriteHostFile(Archive(), bytes);
    for (bool testOnly : {true, false}) {
        EngineCall call = ExtractArchive("D:\\t.zip", "D:\\out", kPassword, testOnly);
        EXPECT_EQ(call.result, 51) << call.Describe();
        EXPECT_NE(JoinedTexts(call).find("Authentication failed"), std::string::npos) << call.Describe();
    }
    EXPECT_NE(::access(Out("a.txt").c_str(), F_OK), 0);
}

TEST_F(ReaderInterop, AWrongAesPasswordIsToldApartFromNone) {
    WriteHostFile(Src("a.txt"), GeneratedText(3000, 5));
    Run({"7zz", "a", "-tzip", "-bd", "-mem=AES128", std::string("-p") + kPassword, Archive(), "a.txt"});
    EngineCall none = ExtractArchive("D:\\t.zip", "D:\\out", "");
    EngineCall wrong = ExtractArchive("D:\\t.zip", "D:\\out", "not it");
    EXPECT_EQ(none.result, 41) << none.Describe();
    EXPECT_EQ(wrong.result, 44) << wrong.Describe();
    EXPECT_EQ(JoinedTexts(none).find("wrong password"), std::string::npos) << none.Describe();
    EXPECT_NE(JoinedTexts(wrong).find("wrong password"), std::string::npos) << wrong.Describe();
}

}  // namespace
}  // namespace vantzip::exttest
