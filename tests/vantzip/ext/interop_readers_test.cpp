// What other archivers write beyond Deflate: the methods we decode or name, WinZip AES damage
// and passwords, exact times, names that are not UTF-8 and names that are not relative.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip::exttest {
namespace {

const char* const kPassword = "Secret 42";

class ReaderInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }
    void SetUp() override { m_drives = std::make_unique<host::testing::TempDrives>("C;D"); }

    std::string Src(const std::string& rel = {}) const { return m_drives->HostDir('C', rel); }
    std::string Out(const std::string& rel = {}) const
    {
        return m_drives->HostDir('D', "out" + (rel.empty() ? "" : "/" + rel));
    }
    std::string Archive() const { return m_drives->HostDir('D', "t.zip"); }

    void Run(const std::vector<std::string>& argv)
    {
        ToolResult r = RunTool(argv, Src());
        ASSERT_EQ(r.exitCode, 0) << argv[0] << ": " << r.output;
    }

    std::unique_ptr<host::testing::TempDrives> m_drives;
};

std::string JoinedTexts(const EngineCall& call)
{
    std::string all;
    for (const EngineMessage& m : call.messages) all += m.text + "\n";
    return all;
}

// Entries in a method we do not decode (PPMd): one message that names the method and the
// entries, and the other entries of the archive still extract; testing says the same.
TEST_F(ReaderInterop, AnUnsupportedMethodIsNamedOnceAndTheRestExtracts)
{
    WriteHostFile(Src("odd.txt"), GeneratedText(20000, 3));
    WriteHostFile(Src("odd2.txt"), GeneratedText(20000, 5));
    WriteHostFile(Src("plain.txt"), GeneratedText(5000, 4));
    Run({"7zz", "a", "-tzip", "-bd", "-m0=PPMd", Archive(), "odd.txt", "odd2.txt"});
    Run({"zip", "-q", Archive(), "plain.txt"});
    for (bool testOnly : {false, true}) {
        EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out", "", testOnly);
        EXPECT_EQ(x.result, 42) << x.Describe();
        // The entries' message, then the call's result notice.
        ASSERT_EQ(x.messages.size(), 2u) << x.Describe();
        EXPECT_EQ(x.messages[0].text, "File skipped, compression method not supported: PPMd: odd.txt, odd2.txt");
        EXPECT_EQ(x.messages[1].code, 42) << x.Describe();
    }
    EXPECT_EQ(ReadHostFile(Out("plain.txt")), GeneratedText(5000, 4));
    EXPECT_NE(::access(Out("odd.txt").c_str(), F_OK), 0);
}

// Deflate64's own parts: matches from 32 to 64 KiB back and lengths beyond 258. Random bytes
// repeated at 40,000 byte steps compress only with the larger window.
TEST_F(ReaderInterop, Deflate64MatchesReachTheLargerWindow)
{
    const std::string block = GeneratedBinary(40000, 8);
    const std::string data = block + block + block + std::string(300000, 'z') + GeneratedText(200000, 6);
    WriteHostFile(Src("d64.bin"), data);
    Run({"7zz", "a", "-tzip", "-bd", "-m0=Deflate64", "-mx=9", Archive(), "d64.bin"});
    EXPECT_LT(ReadHostFile(Archive()).size(), 2 * block.size());  // Deflate would need 3 blocks
    EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
    ASSERT_EQ(x.result, 0) << x.Describe();
    EXPECT_TRUE(ReadHostFile(Out("d64.bin")) == data);
}

// A Zstandard entry may hold several frames (written by `zstd` over pieces); all are decoded.
TEST_F(ReaderInterop, AZstandardEntryOfSeveralFramesIsReadWhole)
{
    const std::string text = GeneratedText(300000, 14);
    WriteHostFile(Src("a.txt"), text);
    ToolResult made = RunTool(
        {"python3", "-c",
         "import struct, subprocess, sys, zlib\n"
         "data = open('a.txt', 'rb').read()\n"
         "z = b''.join(subprocess.run(['zstd', '-q', '-c'], input=p, check=True, stdout=subprocess.PIPE).stdout\n"
         "            for p in (data[:70000], data[70000:200000], data[200000:]))\n"
         "crc, name = zlib.crc32(data), b'a.txt'\n"
         "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 63, 0, 93, 0, 0x5821, crc, len(z), len(data), len(name), 0) "
         "+ name\n"
         "central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 63, 63, 0, 93, 0, 0x5821, crc, len(z), len(data), "
         "len(name), 0, 0, 0, 0, 0, 0) + name\n"
         "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(z), 0)\n"
         "open(sys.argv[1], 'wb').write(local + z + central + end)\n",
         Archive()},
        Src());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
    ASSERT_EQ(x.result, 0) << x.Describe();
    EXPECT_TRUE(ReadHostFile(Out("a.txt")) == text);
}

// An LZMA entry without the end-marker flag is decoded to its stored size (Python always sets
// the flag; here it is cleared in both headers).
TEST_F(ReaderInterop, AnLzmaEntryWithoutTheEndMarkerFlagEndsAtItsSize)
{
    const std::string text = GeneratedText(100000, 15);
    WriteHostFile(Src("a.txt"), text);
    ToolResult made = RunTool({"python3", "-c",
                               "import sys, zipfile\n"
                               "zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_LZMA).write('a.txt')\n"
                               "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                               "b[6] &= ~2\n"
                               "c = b.rfind(b'PK\\x01\\x02')\n"
                               "b[c + 8] &= ~2\n"
                               "open(sys.argv[1], 'wb').write(b)\n",
                               Archive()},
                              Src());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
    ASSERT_EQ(x.result, 0) << x.Describe();
    EXPECT_TRUE(ReadHostFile(Out("a.txt")) == text);
}

// Damaged data of the other methods is told with the method's name.
TEST_F(ReaderInterop, DamagedDataNamesItsMethod)
{
    WriteHostFile(Src("a.txt"), GeneratedText(50000, 12));
    ToolResult made = RunTool({"python3", "-c",
                               "import sys, zipfile\n"
                               "zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_BZIP2).write('a.txt')",
                               Archive()},
                              Src());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::string bytes = ReadHostFile(Archive());
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
    WriteHostFile(Archive(), bytes);
    EngineCall tested = TestArchive("D:\\t.zip");
    EXPECT_EQ(tested.result, 39) << tested.Describe();
    EXPECT_NE(JoinedTexts(tested).find("Bad CRC (BZip2 data): a.txt"), std::string::npos) << tested.Describe();
}

// AES counter mode decrypts altered bytes to altered bytes without complaint; the
// authentication code is what catches them, with its own result and message.
TEST_F(ReaderInterop, AnAlteredAesEntryFailsItsAuthenticationCode)
{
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

TEST_F(ReaderInterop, AWrongAesPasswordIsToldApartFromNone)
{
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

namespace vantzip::exttest {
namespace {

struct FileTimes {
    std::time_t seconds;
    long nanos;
};

void SetTimes(const std::string& path, FileTimes t)
{
    struct timespec times[2] = {{t.seconds, t.nanos}, {t.seconds, t.nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

FileTimes TimesOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {-1, -1};
    return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

constexpr FileTimes k2039{2191176001, 123456789};  // 2039-06-08 12:00:01 UTC, past the signed limit
constexpr FileTimes k2100{4102444800, 0};          // 2100-01-01 00:00:00 UTC
constexpr FileTimes kDirTime{2000000000, 500000000};

// Each writer's most precise time: Info-ZIP's extended timestamp to the second, 7-Zip's NTFS
// field to 100 ns, ours to the second. Directory times survive the files written into them.
TEST_F(ReaderInterop, TimesRoundTripPast2038InAnyTimeZoneAndDirectoriesKeepTheirs)
{
    struct Writer {
        const char* name;
        std::vector<std::string> argv;  // the archive path is appended, then "t"
        long precision;                 // nanoseconds kept
    };
    const std::vector<Writer> writers = {
        {"zip", {"zip", "-q", "-r"}, 1000000000},
        {"7zz", {"7zz", "a", "-tzip", "-bd"}, 100},
        {"ours", {}, 1000000000},
    };
    for (const char* zone : {"UTC", "America/New_York"}) {
        TimeZone tz(zone);
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(zone) + " " + w.name);
            ASSERT_EQ(RunTool({"rm", "-rf", Src("t"), Out(), Archive()}).exitCode, 0);
            ::mkdir(Src("t").c_str(), 0755);
            ::mkdir(Src("t/d").c_str(), 0755);
            WriteHostFile(Src("t/d/late.txt"), "2039");
            WriteHostFile(Src("t/end.txt"), "2100");
            SetTimes(Src("t/d/late.txt"), k2039);
            SetTimes(Src("t/end.txt"), k2100);
            SetTimes(Src("t/d"), kDirTime);
            if (w.argv.empty()) {
                EngineCall add = AddFiles("D:\\t.zip", {"C:\\t\\*.*"});
                ASSERT_EQ(add.result, 0) << add.Describe();
            } else {
                std::vector<std::string> argv = w.argv;
                argv.push_back(Archive());
                argv.push_back("t");
                Run(argv);
            }
            EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
            ASSERT_EQ(x.result, 0) << x.Describe();
            const std::string prefix = "t/";  // every writer stores the names from C:'s root
            for (auto [rel, want] :
                 {std::pair{"d/late.txt", k2039}, std::pair{"end.txt", k2100}, std::pair{"d", kDirTime}}) {
                FileTimes got = TimesOf(Out(prefix + rel));
                EXPECT_EQ(got.seconds, want.seconds) << rel;
                EXPECT_EQ(got.nanos, want.nanos / w.precision * w.precision) << rel;
            }
        }
    }
}

// Directory modes are restored as stored, also those without the owner's write bit.
TEST_F(ReaderInterop, DirectoryModesAreKeptAsStored)
{
    ::mkdir(Src("t").c_str(), 0755);
    for (auto [name, mode] : {std::pair{"open", 0777u}, std::pair{"shut", 0555u}, std::pair{"own", 0700u}}) {
        ::mkdir(Src(std::string("t/") + name).c_str(), 0700);
        WriteHostFile(Src(std::string("t/") + name + "/f.txt"), name);
        ::chmod(Src(std::string("t/") + name).c_str(), mode);
    }
    Run({"zip", "-q", "-r", Archive(), "t"});
    EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
    EXPECT_EQ(x.result, 0) << x.Describe();
    for (auto [name, mode] : {std::pair{"open", 0777u}, std::pair{"shut", 0555u}, std::pair{"own", 0700u}}) {
        struct stat st {};
        ASSERT_EQ(::stat(Out(std::string("t/") + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, mode) << name;
        EXPECT_EQ(ReadHostFile(Out(std::string("t/") + name + "/f.txt")), name);
    }
    ::chmod(Src("t/shut").c_str(), 0755);
    ::chmod(Out("t/shut").c_str(), 0755);
}

// A Latin-1 name on Linux is bytes that are not UTF-8; Info-ZIP and we store them as they are,
// without the UTF-8 flag, and they extract to the same bytes.
TEST_F(ReaderInterop, ALatin1NameFromAUnixWriterExtractsAsWritten)
{
    const std::string latin1 = "caf\xe9.txt";
    ::mkdir(Src("lat").c_str(), 0755);
    WriteHostFile(Src("lat/" + latin1), "latin");
    Run({"zip", "-q", "-r", Archive(), "lat"});
    EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
    EXPECT_EQ(x.result, 0) << x.Describe();
    EXPECT_EQ(ReadHostFile(Out("lat/" + latin1)), "latin");

    EngineCall add = AddFiles("D:\\ours.zip", {"C:\\lat\\*.*"});
    ASSERT_EQ(add.result, 0) << add.Describe();
    EngineCall ours = ExtractArchive("D:\\ours.zip", "D:\\ours");
    EXPECT_EQ(ours.result, 0) << ours.Describe();
    EXPECT_EQ(ReadHostFile(m_drives->HostDir('D', "ours/lat/" + latin1)), "latin");
}

// A DOS writer's name in code page 866 reads as CP437 unless the user names the code page; a
// code page iconv does not know is refused.
TEST_F(ReaderInterop, ANamedCodePageDecodesNamesThatAreNotUtf8)
{
    ToolResult made =
        RunTool({"python3", "-c",
                 "import sys, zipfile\n"
                 "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                 "i = zipfile.ZipInfo('placeholder.txt')\n"
                 "i.create_system = 0\n"
                 "z.writestr(i, 'in 866')\n"
                 "z.close()\n"
                 "b = open(sys.argv[1], 'rb').read().replace(b'placeholder', 'привет_мир!'.encode('cp866'))\n"
                 "open(sys.argv[1], 'wb').write(b)\n",
                 Archive()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto extractIn = [&](const std::string& codePage) {
        RunTool({"rm", "-rf", Out()});
        UNZIPCMD cmd;
        cmd.function = kUnzipExtract;
        cmd.archive = "D:\\t.zip";
        cmd.items = {"*.*"};
        cmd.destination = "D:\\out";
        cmd.quiet = 1;
        cmd.nameCodePage = codePage;
        return DUNZIP(cmd);
    };
    ASSERT_EQ(extractIn("CP866"), 0);
    EXPECT_EQ(ReadHostFile(Out("привет_мир!.txt")), "in 866");
    ASSERT_EQ(extractIn(""), 0);
    Tree asCp437 = ReadTree(Out());
    ASSERT_EQ(asCp437.size(), 1u);
    EXPECT_NE(asCp437.begin()->first, "привет_мир!.txt");
    EXPECT_EQ(asCp437.begin()->second.contents, "in 866");
    EXPECT_EQ(extractIn("NO-SUCH-CODEPAGE"), 47);
}

// bsdtar stores the directory it starts in as "./": that is the destination, no error.
TEST_F(ReaderInterop, BsdtarsDotEntryIsTheDestination)
{
    ::mkdir(Src("sub").c_str(), 0755);
    WriteHostFile(Src("a.txt"), "a");
    WriteHostFile(Src("sub/b.txt"), "b");
    ToolResult made = RunTool({"bsdtar", "--format", "zip", "-cf", Archive(), "."}, Src());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_NE(RunTool({"unzip", "-l", Archive()}).output.find("./"), std::string::npos);
    EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out");
    EXPECT_EQ(x.result, 0) << x.Describe();
    EXPECT_TRUE(x.messages.empty()) << x.Describe();
    EXPECT_EQ(ReadHostFile(Out("a.txt")), "a");
    EXPECT_EQ(ReadHostFile(Out("sub/b.txt")), "b");
}

}  // namespace
}  // namespace vantzip::exttest

namespace vantzip::exttest {
namespace {

EngineCall AddWith(const std::string& dosArchive, const std::string& item, uint16_t method, uint16_t aesStrength,
                   const std::string& password)
{
    EngineCall call;
    ZIPCMD cmd;
    cmd.function = kZipAdd;
    cmd.archive = dosArchive;
    cmd.items = {item};
    cmd.addMarker = 1;
    cmd.recurse = 1;
    cmd.compressionLevel = 6;
    cmd.compressionMethod = method;
    cmd.aesStrength = aesStrength;
    cmd.quiet = 1;
    if (!password.empty()) {
        cmd.encryption = uint16_t(password.size());
        cmd.password = password;
    }
    call.result = DZIP(cmd);
    return call;
}

// What we write in the other methods and with AES passes 7-Zip's test (and Python's where it
// reads the method) and extracts back to the same bytes; the large file goes the streamed way.
TEST_F(ReaderInterop, OurMethodsAndAesPassTheOraclesAndReadBack)
{
    struct Case {
        const char* name;
        uint16_t method;
        uint16_t aes;
        bool pythonReads;
        bool large;  // with a file above the in-memory limit (slow for BZip2 and LZMA)
    };
    const std::vector<Case> cases = {
        {"bzip2", 12, 0, true, false},       {"lzma", 14, 0, true, false},  {"xz", 95, 0, false, false},
        {"zstd", 93, 0, false, true},        {"aes128", 8, 1, false, true}, {"aes192 bzip2", 12, 2, false, false},
        {"aes256 zstd", 93, 3, false, true},
    };
    ::mkdir(Src("w").c_str(), 0755);
    ::mkdir(Src("w/sub").c_str(), 0755);
    WriteHostFile(Src("w/text.txt"), GeneratedText(200000, 1));
    WriteHostFile(Src("w/sub/binary.bin"), GeneratedBinary(70000, 2));
    WriteHostFile(Src("w/empty.txt"), "");
    const std::string large = GeneratedText(33u << 20, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.large)
            WriteHostFile(Src("w/large.txt"), large);
        else
            std::remove(Src("w/large.txt").c_str());
        const Tree source = ReadTree(Src());
        ASSERT_EQ(RunTool({"rm", "-rf", Out(), Archive()}).exitCode, 0);
        const std::string password = c.aes ? kPassword : "";
        EngineCall add = AddWith("D:\\t.zip", "C:\\w\\*.*", c.method, c.aes, password);
        ASSERT_EQ(add.result, 0) << add.Describe();
        ToolResult tested = RunTool({"7zz", "t", "-bd", "-p" + password, Archive()});
        EXPECT_EQ(tested.exitCode, 0) << tested.output;
        if (c.aes) {
            EXPECT_NE(RunTool({"7zz", "t", "-bd", "-pnot it", Archive()}).exitCode, 0);
        }
        if (c.method == 12 && !c.aes) {  // Info-ZIP's unzip reads BZip2 too
            ToolResult unzip = RunTool({"unzip", "-tq", Archive()});
            EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
        }
        if (c.pythonReads) {
            ToolResult py = RunTool(
                {"python3", "-c", "import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)",
                 Archive()});
            EXPECT_EQ(py.exitCode, 0) << py.output;
        }
        EngineCall x = ExtractArchive("D:\\t.zip", "D:\\out", password);
        ASSERT_EQ(x.result, 0) << x.Describe();
        EXPECT_EQ(CompareTrees(source, ReadTree(Out())), "");
    }
}

}  // namespace
}  // namespace vantzip::exttest
