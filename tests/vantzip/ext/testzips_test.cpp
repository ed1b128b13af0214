// Every file of the shared collection of archives written by other projects' test suites is
// opened, listed, tested and extracted through DUNZIP. Each step gives success or a clean result
// code; nothing is written outside the destination; the archives known to be damaged are refused
// and the well-formed ones pass. Extraction on worker threads is compared with a serial one.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include "vantzip/zip/parallel_compress.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace vantzip::exttest {
namespace {

constexpr long kMaxResidentMiB = 256;

std::string TestzipsDir()
{
    if (const char* dir = std::getenv("KELMAR_TESTZIPS")) return dir;
    return KELMAR_TESTZIPS_DIR;
}

// The codes of DUNZIP's result table: anything else is not a clean answer.
bool IsCleanResult(int code)
{
    static const std::set<int> clean = {0,  2,  3,  4,  5,  9,  11, 12, 25, 28, 29,
                                        39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50};
    return clean.count(code) != 0;
}

std::vector<std::vector<std::string>> ReadTsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, '\t')) cells.push_back(cell);
        if (cells.size() >= 2) rows.push_back(std::move(cells));
    }
    return rows;
}

enum class Expect {
    Clean,          // any clean result
    Passes,         // counted and tested without error
    NotZip,         // the count already fails
    Rejected,       // refused: the count fails, or both test and extraction do
    BadCrc,         // testing answers 39, extraction fails
    NeedsPassword,  // tests clean with its password, refused without
};

// Damaged archives, from the collection's notes on each file.
const std::map<std::string, Expect>& KnownBad()
{
    static const std::map<std::string, Expect> bad = {
        {"go/readme.notzip", Expect::NotZip},
        {"go/go-no-datadesc-sig.zip.base64", Expect::NotZip},
        {"libzip/bogus.zip", Expect::NotZip},
        // The end record's comment length runs past the end of the file.
        {"go/comment-truncated.zip", Expect::Rejected},
        {"libzip/incons-archive-comment-longer.zip", Expect::Rejected},
        {"libzip/testfile-truncated.zip", Expect::Rejected},
        {"libzip/incons-eocd-magic-bad.zip", Expect::Rejected},
        // Two central entries share local data: the classic non-recursive zip bombs.
        {"python_literals/full_overlap.zip", Expect::Rejected},
        {"python_literals/quoted_overlap.zip", Expect::Rejected},
        {"python_literals/bad_crc_stored.zip", Expect::BadCrc},
        {"python_literals/bad_crc_deflated.zip", Expect::BadCrc},
        {"python_literals/bad_crc_bzip2.zip", Expect::BadCrc},
        {"python_literals/bad_crc_lzma.zip", Expect::BadCrc},
    };
    return bad;
}

struct Archive {
    std::string relative;  // "go/test.zip"
    std::string password;
    Expect expect = Expect::Clean;
};

// Well-formed archives are those that Info-ZIP tests clean and whose origin does not describe
// them as inconsistent; an entry without a name is matched by no pattern.
Expect ExpectationOf(const std::vector<std::string>& row, const std::string& relative)
{
    auto bad = KnownBad().find(relative);
    if (bad != KnownBad().end()) return bad->second;
    const std::string& file = row[1];
    const std::string exercises = row.size() > 5 ? row[5] : "";
    const std::string unzipResult = row.size() > 6 ? row[6] : "";
    if (unzipResult == "0" && file.rfind("incons-", 0) != 0 && exercises.find("expects: err") == std::string::npos &&
        file != "filename_empty.zip") {
        return Expect::Passes;
    }
    return Expect::Clean;
}

std::vector<Archive> InventoryArchives()
{
    const std::string dir = TestzipsDir();
    std::map<std::string, std::string> passwords;
    for (const auto& row : ReadTsv(dir + "/PASSWORDS.tsv")) {
        if (row.size() >= 4 && row[3] == "No errors") passwords[row[0]] = row[1];
    }
    std::vector<Archive> archives;
    for (const auto& row : ReadTsv(dir + "/INVENTORY.tsv")) {
        Archive a;
        a.relative = row[0] + "/" + row[1];
        a.expect = ExpectationOf(row, a.relative);
        auto pw = passwords.find(a.relative);
        if (pw != passwords.end()) {
            a.password = pw->second;
            a.expect = Expect::NeedsPassword;
        }
        archives.push_back(std::move(a));
    }
    return archives;
}

void PrintTo(const Archive& a, std::ostream* os)
{
    *os << a.relative;
}

std::string TestName(const std::string& relative)
{
    std::string name;
    for (char c : relative) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

struct Outcome {
    int count = -1;
    int comment = -1;
    int test = -1;
    int extract = -1;
    std::string details;
};

bool IsInside(const fs::path& path, const fs::path& dir)
{
    auto p = path.lexically_normal().generic_string();
    auto d = dir.lexically_normal().generic_string();
    return p == d || p.rfind(d + "/", 0) == 0;
}

// Runs the four steps on a copy of the archive; checks that each answer is clean and that
// nothing appeared outside the destination.
class Examiner {
public:
    Examiner()
    {
        char jail[] = "/tmp/kelmar-jail-XXXXXX";
        m_jail = mkdtemp(jail) ? jail : "";
        fs::create_directories(m_jail + "/tmp");
        const char* old = std::getenv("TMPDIR");
        std::string previous = old ? old : "";
        setenv("TMPDIR", (m_jail + "/tmp").c_str(), 1);
        m_drives = std::make_unique<host::testing::TempDrives>("C;D");
        if (old) {
            setenv("TMPDIR", previous.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    ~Examiner()
    {
        m_drives.reset();
        std::error_code ec;
        fs::remove_all(m_jail, ec);
    }

    Outcome Examine(const std::string& hostFile, const std::string& password)
    {
        Outcome o;
        const std::string copy = m_drives->HostDir('C', "a.zip");
        const std::string original = ReadHostFile(hostFile);
        EXPECT_TRUE(WriteHostFile(copy, original));

        Listing listing = ListArchive("C:\\a.zip");
        o.count = listing.call.result;
        o.details += "count: " + listing.call.Describe() + "\n";
        for (const EngineMessage& m : listing.call.messages) {
            if (m.kind == -1) {
                EXPECT_TRUE(IsCleanResult(m.code)) << m.text;
            }
        }
        o.comment = ReadComment();
        EngineCall test = TestArchive("C:\\a.zip", password);
        o.test = test.result;
        o.details += "test: " + test.Describe() + "\n";
        EngineCall extract = ExtractArchive("C:\\a.zip", "D:\\out", password);
        o.extract = extract.result;
        o.details += "extract: " + extract.Describe() + "\n";

        for (int code : {o.count, o.comment, o.test, o.extract}) {
            EXPECT_TRUE(IsCleanResult(code)) << "unclean result " << code << "\n" << o.details;
        }
        EXPECT_EQ(ReadHostFile(copy), original) << "the archive was changed";
        CheckConfinement();
        CheckMemory();
        Clean();
        return o;
    }

private:
    int ReadComment()
    {
        UNZIPCMD length;
        length.function = kUnzipCommentLength;
        length.archive = "C:\\a.zip";
        int rc = DUNZIP(length);
        if (rc != 0 || length.countOrSize == 0) return rc;
        // Never trust the answer for an allocation beyond what a comment can be.
        EXPECT_LE(length.countOrSize, 0xFFFFu);
        std::vector<char> buffer(std::min<uint64_t>(length.countOrSize, 0xFFFF) + 1, '\0');
        UNZIPCMD comment;
        comment.function = kUnzipComment;
        comment.archive = "C:\\a.zip";
        comment.commentBuffer = buffer.data();
        comment.countOrSize = buffer.size() - 1;
        return DUNZIP(comment);
    }

    // Everything in the jail must be the drives' own directories, the archive, or below the
    // destination; symlinks in the destination must point inside it.
    void CheckConfinement()
    {
        const fs::path out = m_drives->HostDir('D', "out");
        const fs::path root = m_drives->Root();
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_jail, ec); !ec && it != fs::end(it); it.increment(ec)) {
            const fs::path p = it->path();
            if (IsInside(p, out)) {
                if (it->is_symlink()) {
                    fs::path target = fs::read_symlink(p, ec);
                    fs::path resolved = target.is_absolute() ? target : p.parent_path() / target;
                    EXPECT_TRUE(IsInside(resolved, out)) << "symlink " << p << " -> " << target;
                }
                continue;
            }
            const bool allowed = IsInside(root, p) || p == root / "c" / "a.zip" || p == root / "d" || p == root / "c" ||
                                 p == root / "KELMAR.INI";
            EXPECT_TRUE(allowed) << "written outside the destination: " << p;
        }
    }

    // Declared sizes are never a reason to allocate: the process stays small whatever the
    // archive claims. (The sanitizers' own bookkeeping makes the figure meaningless there.)
    static void CheckMemory()
    {
#if !defined(__SANITIZE_ADDRESS__)
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        EXPECT_LT(usage.ru_maxrss / 1024, kMaxResidentMiB) << "peak resident memory in MiB";
#endif
    }

    void Clean()
    {
        std::error_code ec;
        fs::remove_all(m_drives->HostDir('D', "out"), ec);
        for (const auto& entry : fs::directory_iterator(m_drives->HostDir('D'), ec)) {
            fs::remove_all(entry.path(), ec);
        }
    }

    std::string m_jail;
    std::unique_ptr<host::testing::TempDrives> m_drives;
};

class TestzipsArchive : public ::testing::TestWithParam<Archive> {};

TEST_P(TestzipsArchive, GivesItsExpectedAnswers)
{
    const Archive& a = GetParam();
    Examiner examiner;
    Outcome o = examiner.Examine(TestzipsDir() + "/" + a.relative, a.password);
    switch (a.expect) {
        case Expect::Clean:
            break;
        case Expect::Passes:
            EXPECT_EQ(o.count, 0) << o.details;
            EXPECT_EQ(o.comment, 0) << o.details;
            EXPECT_EQ(o.test, 0) << o.details;
            break;
        case Expect::NotZip:
            EXPECT_NE(o.count, 0) << o.details;
            break;
        case Expect::Rejected:
            EXPECT_TRUE(o.count != 0 || (o.test != 0 && o.extract != 0)) << o.details;
            break;
        case Expect::BadCrc:
            EXPECT_EQ(o.test, 39) << o.details;
            EXPECT_NE(o.extract, 0) << o.details;
            break;
        case Expect::NeedsPassword: {
            EXPECT_EQ(o.test, 0) << o.details;
            Outcome without = examiner.Examine(TestzipsDir() + "/" + a.relative, "");
            EXPECT_TRUE(without.test == 41 || without.test == 44) << without.details;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inventory, TestzipsArchive, ::testing::ValuesIn(InventoryArchives()),
                         [](const ::testing::TestParamInfo<Archive>& info) { return TestName(info.param.relative); });

TEST(TestzipsCollection, IsThereAndInventoried)
{
    ASSERT_TRUE(fs::is_directory(TestzipsDir())) << TestzipsDir();
    const std::vector<Archive> archives = InventoryArchives();
    EXPECT_GT(archives.size(), 200u);
    for (const Archive& a : archives) {
        EXPECT_TRUE(fs::is_regular_file(TestzipsDir() + "/" + a.relative)) << a.relative;
    }
}

// The calling thread limited to one core for its lifetime: the engine then works serially.
class OneCore {
public:
    OneCore()
    {
        CPU_ZERO(&m_before);
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof m_before, &m_before); }

private:
    cpu_set_t m_before;
};

std::string TimeOf(const struct stat& st)
{
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Every path below root with its kind, permissions, time and contents (or link target); the
// times of directories only with directoryTimes (those an archive does not hold are made now).
std::map<std::string, std::string> TreeOf(const fs::path& root, bool directoryTimes = false)
{
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        struct stat st {};
        lstat(it->path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " ";
        if (S_ISLNK(st.st_mode))
            what += fs::read_symlink(it->path(), ec).string();
        else if (S_ISREG(st.st_mode))
            what += TimeOf(st) + " " + ReadHostFile(it->path().string());
        else if (directoryTimes && S_ISDIR(st.st_mode))
            what += TimeOf(st);
        tree[fs::relative(it->path(), root).string()] = what;
    }
    return tree;
}

// Extraction on worker threads leaves the tree a serial one leaves and says the same things.
TEST(TestzipsCollection, ParallelExtractionMatchesTheSerialOne)
{
    if (zip::defaultWorkerCount() < 2) GTEST_SKIP() << "one core: every extraction is serial";
    host::testing::TempDrives drives("C;D");
    const std::string copy = drives.HostDir('C', "a.zip");
    const fs::path out = drives.HostDir('D', "out");
    std::size_t files = 0;
    for (const Archive& a : InventoryArchives()) {
        ASSERT_TRUE(WriteHostFile(copy, ReadHostFile(TestzipsDir() + "/" + a.relative)));
        EngineCall parallel = ExtractArchive("C:\\a.zip", "D:\\out", a.password);
        const auto parallelTree = TreeOf(out);
        fs::remove_all(out);
        EngineCall serial;
        {
            OneCore pinned;
            ASSERT_EQ(zip::defaultWorkerCount(), 1u);
            serial = ExtractArchive("C:\\a.zip", "D:\\out", a.password);
        }
        const auto serialTree = TreeOf(out);
        fs::remove_all(out);
        EXPECT_EQ(parallel.result, serial.result) << a.relative;
        EXPECT_EQ(parallel.Describe(), serial.Describe()) << a.relative;
        EXPECT_TRUE(parallelTree == serialTree)
            << a.relative << ": " << parallelTree.size() << " paths against " << serialTree.size();
        files += serialTree.size();
    }
    EXPECT_GT(files, 500u) << "the collection extracts to many files";
}

// Workers write new files by the rules a serial extraction follows: absolute and drive-letter
// names lose their root (one warning for the call), bsdtar's "./" is the destination, directories
// get their stored modes and times once their contents are in, and times keep their nanoseconds.
TEST(ParallelExtraction, KeepsTheRulesOfTheSerialOne)
{
    if (zip::defaultWorkerCount() < 2) GTEST_SKIP() << "one core: every extraction is serial";
    host::testing::TempDrives drives("C;D");
    const std::string archive = drives.HostDir('C', "r.zip");
    const fs::path out = drives.HostDir('D', "out");
    constexpr long kSeconds = 1700000000;
    ToolResult made = RunTool({"python3", "-c",
                               "import struct, sys, zipfile\n"
                               "t = (1700000000 + 11644473600) * 10**7 + 1234567\n"
                               "ntfs = struct.pack('<HHIHHQQQ', 10, 32, 0, 1, 24, t, t, t)\n"
                               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                               "def put(name, mode, data=b''):\n"
                               "    i = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))\n"
                               "    i.create_system = 3\n"
                               "    i.external_attr = mode << 16\n"
                               "    i.extra = ntfs\n"
                               "    z.writestr(i, data)\n"
                               "put('./', 0o40755)\n"
                               "put('shut/', 0o40555)\n"
                               "for n in range(40): put('shut/f%02d.txt' % n, 0o100640, b'x' * n)\n"
                               "put('/abs/', 0o40750)\n"
                               "put('/abs/a.txt', 0o100644, b'a')\n"
                               "put('C:/win/', 0o40700)\n"
                               "put('C:/win/c.txt', 0o100600, b'c')\n"
                               "z.close()\n",
                               archive});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto extract = [&](EngineCall& call, std::map<std::string, std::string>& tree) {
        call = ExtractArchive("C:\\r.zip", "D:\\out");
        tree = TreeOf(out, true);
        fs::permissions(out / "shut", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(out);
    };
    EngineCall parallel, serial;
    std::map<std::string, std::string> parallelTree, serialTree;
    extract(parallel, parallelTree);
    {
        OneCore pinned;
        ASSERT_EQ(zip::defaultWorkerCount(), 1u);
        extract(serial, serialTree);
    }
    EXPECT_EQ(parallel.result, 0) << parallel.Describe();
    EXPECT_EQ(parallel.Describe(), serial.Describe());
    EXPECT_EQ(parallelTree, serialTree);
    std::size_t stripped = 0;
    for (const EngineMessage& m : parallel.messages)
        stripped += m.text.find("stripped absolute path") != std::string::npos;
    EXPECT_EQ(stripped, 1u) << parallel.Describe();
    const std::string time = std::to_string(kSeconds) + ".123456700";
    EXPECT_EQ(parallelTree["shut"], std::to_string(S_IFDIR | 0555) + " " + time);
    EXPECT_EQ(parallelTree["abs"], std::to_string(S_IFDIR | 0750) + " " + time);
    EXPECT_EQ(parallelTree["win"], std::to_string(S_IFDIR | 0700) + " " + time);
    EXPECT_EQ(parallelTree["shut/f03.txt"], std::to_string(S_IFREG | 0640) + " " + time + " xxx");
    EXPECT_EQ(parallelTree["abs/a.txt"], std::to_string(S_IFREG | 0644) + " " + time + " a");
    EXPECT_EQ(parallelTree["win/c.txt"], std::to_string(S_IFREG | 0600) + " " + time + " c");
    EXPECT_EQ(parallelTree.size(), 45u);
}

// The fuzzing seeds are arbitrary bytes: only clean answers and confinement are asked of them.
TEST(TestzipsCollection, FuzzSeedsGiveCleanAnswers)
{
    const fs::path seeds = fs::path(TestzipsDir()) / "fuzzseeds_klauspost_raw";
    ASSERT_TRUE(fs::is_directory(seeds)) << seeds;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(seeds)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);
    Examiner examiner;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        examiner.Examine(file.string(), "");
    }
}

}  // namespace
}  // namespace vantzip::exttest
