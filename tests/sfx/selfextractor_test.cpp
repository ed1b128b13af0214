// Self-extractors made in the test (a built stub with a ZIP appended) run as programs: listing,
// testing and extracting, their exit codes, and the extraction rules on hostile entries.

#include "tests/vantzip/enginetesting.h"

#include "archive/sfxmaker.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "vantzip/vantzip.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmar::sfx {
namespace {

namespace fs = std::filesystem;
using vantzip::testing::readHostFile;
using vantzip::testing::writeHostFile;

// The name appears in failure messages through SCOPED_TRACE; the path is a macro that the build
// has to define. The cli paths are required to compile, while the other stubs join their tables
// only in builds that define their macros.
struct Stub {
    const char* name;
    const char* path;
};

// The overwrite and password tests run kStubs[0] alone, so the order matters: putting another stub
// in front changes what they cover.
const Stub kStubs[] = {
    {"cli", SFX_CLI_PATH},
#ifdef SFX_PATH
    {"qt", SFX_PATH},
#endif
};

// The stubs as the maker writes them, stripped (kelmar embeds `sfx`).
const Stub kMakerStubs[] = {
    {"cli", SFX_CLI_STUB_PATH},
#ifdef SFX_STUB_PATH
    {"embedded", SFX_STUB_PATH},
#endif
};

// The files of the source tree, relative path to contents.
const std::map<std::string, std::string>& SourceFiles()
{
    // Built on the first call and shared afterwards, so callers may hold references into it. The
    // entries differ on purpose: a blank, letters outside ASCII, nested directories, an empty
    // file, 50000 equal letters that pack to almost nothing, and random bytes that hardly pack at
    // all. The damaged-entry test relies on random.bin staying long inside the archive.
    static const std::map<std::string, std::string> files = {
        {"src/with blank.txt", "a name with a blank\n"},
        {"src/Grüße/ñandú café.txt", "non-ASCII letters in the directory and the name\n"},
        {"src/deep/er/random.bin", vantzip::testing::randomBytes(200000, 17)},
        {"src/empty.txt", ""},
        {"src/repeated.txt", std::string(50000, 'k')},
    };
    return files;
}

// The status stays -1 when fork fails or the program is ended by a signal, so a crash cannot pass
// for one of the expected codes 0, 1 and 2. A program that could not be started shows up as 127.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

class SelfExtractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_drives.HostDir('C');
        // No directory is made here, so writeHostFile is relied on to create the parents of names
        // such as src/deep/er/random.bin. A failed ASSERT in SetUp keeps the test body from
        // running on a partial tree.
        for (const auto& [name, contents] : SourceFiles()) ASSERT_TRUE(writeHostFile(m_root + "/" + name, contents));
    }

    // Lets callers skip what depends on zip instead of failing on machines without it. The answer
    // comes from the shell's own command lookup, so PATH decides.
    bool HaveInfoZip() const { return std::system("command -v zip >/dev/null 2>&1") == 0; }

    // The archive of src/ written by our engine.
    std::string EngineZip()
    {
        const std::string zip = m_root + "/engine.zip";
        // Adding to an archive that exists updates it, which is what the change test does with
        // backup.exe. The old file has to go first, or entries of an earlier case would survive in
        // the new one.
        fs::remove(zip);
        vantzip::ZIPCMD cmd = vantzip::testing::addCommand("c:\\engine.zip", {"c:\\src\\*.*"});
        cmd.recurse = 1;
        EXPECT_EQ(vantzip::DZIP(cmd), 0);
        return zip;
    }

    // The archive of src/ written by Info-ZIP zip.
    std::string InfoZip()
    {
        const std::string zip = m_root + "/infozip.zip";
        fs::remove(zip);
        // The cd makes the stored names start with src/, the same as in the engine's archive, so
        // one set of expectations serves both. zip, too, would update an archive left from before,
        // hence the remove above.
        EXPECT_EQ(Shell("cd '" + m_root + "' && zip -qr infozip.zip src"), 0);
        return zip;
    }

    // stub + zip in one executable file; with adjust, `zip -A` then moves the offsets up.
    std::string MakeSelfExtractor(const Stub& stub, const std::string& zip, bool adjust, const std::string& name)
    {
        // Written beside and renamed: writing over a stub that has just run fails now and then with
        // "Text file busy".
        const std::string exe = m_root + "/" + name, part = exe + ".part";
        // The archive is appended byte for byte, so its offsets still count from the start of the
        // ZIP: a first local header recorded at 0 really lies at the stub's length. The unadjusted
        // cases keep it that way. EXPECT is used because ASSERT returns without a value and needs
        // a void function.
        EXPECT_TRUE(writeHostFile(part, readHostFile(stub.path) + readHostFile(zip)));
        ::chmod(part.c_str(), 0755);
        EXPECT_EQ(::rename(part.c_str(), exe.c_str()), 0) << std::strerror(errno);
        if (adjust) {
            EXPECT_EQ(Shell("zip -qA '" + exe + "'"), 0);
        }
        return exe;
    }

    // The redirection binds to the last command of the line, so in `cd ... && zip ...` it silences
    // zip. The result is the raw status of system(), where exit code 1 appears as 256 on Linux;
    // compare it with 0 and nothing else.
    int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

    // Runs the program in the test directory without a display, input from /dev/null.
    ProgramRun Execute(const std::string& program, const std::vector<std::string>& args)
    {
        const std::string outFile = m_drives.Root() + "/stdout", errFile = m_drives.Root() + "/stderr";
        // The child moves to m_root, so relative arguments such as "out" land in the test
        // directory. It replaces its three standard streams before execv, and if execv returns it
        // must leave through _exit: otherwise a second copy of the test program would go on
        // running the remaining tests.
        pid_t pid = ::fork();
        if (pid == 0) {
            ::chdir(m_root.c_str());
            int in = ::open("/dev/null", O_RDONLY);
            int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("QT_QPA_PLATFORM");
            ::setenv("HOME", m_drives.Root().c_str(), 1);
            // execv wants the program itself as the first argument and a null pointer as the last.
            // No shell takes part, so an argument with a blank, such as "out dir", arrives in one
            // piece.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ProgramRun r;
        int status = 0;
        // Waiting comes before the output files are read; earlier they could be incomplete. The &&
        // order matters as well: the status is decoded only when waitpid has really delivered this
        // child.
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        r.out = readHostFile(outFile);
        r.err = readHostFile(errFile);
        return r;
    }

    // Every file below dir, relative path to contents (directories only as the paths of files).
    static std::map<std::string, std::string> TreeOf(const std::string& dir)
    {
        std::map<std::string, std::string> files;
        // A missing directory gives an empty map, so a failed extraction shows as a difference
        // between two trees and not as an exception from the iterator.
        if (!fs::exists(dir)) return files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readHostFile(e.path().string());
        return files;
    }

    host::testing::TempDrives m_drives{"C"};
    std::string m_root;
};

TEST_F(SelfExtractorTest, ListsTestsAndExtractsWhateverMadeTheArchiveAndWhetherOffsetsWereAdjusted)
{
    struct Case {
        const char* label;
        bool infoZip;
        bool adjust;
    };
    // The two flags cover both makers with both kinds of offsets. A stub must cope with offsets
    // counted from the ZIP's start and with offsets counted from the start of the whole file.
    const Case cases[] = {
        {"engine, unadjusted", false, false},
        {"engine, zip -A", false, true},
        {"Info-ZIP, unadjusted", true, false},
        {"Info-ZIP, zip -A", true, true},
    };
    for (const Stub& stub : kStubs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(stub.name) + ": " + c.label);
            // `zip -A` belongs to Info-ZIP as well, so without it just the first case remains,
            // which needs nothing but our engine.
            if ((c.infoZip || c.adjust) && !HaveInfoZip()) continue;
            const std::string zip = c.infoZip ? InfoZip() : EngineZip();
            const std::string exe = MakeSelfExtractor(stub, zip, c.adjust, "backup.exe");

            ProgramRun list = Execute(exe, {"--list"});
            EXPECT_EQ(list.status, 0) << list.err;
            // The blank before and the line end after the name make sure that the listing's line
            // ends with the full name; a longer name that merely contains it does not match.
            for (const auto& [name, contents] : SourceFiles())
                EXPECT_NE(list.out.find(" " + name + "\n"), std::string::npos) << name << " in\n" << list.out;

            ProgramRun test = Execute(exe, {"--test"});
            EXPECT_EQ(test.status, 0) << test.err;

            // Files of the previous case would be left in place by the default overwrite mode and
            // could hide a failed extraction.
            fs::remove_all(m_root + "/out dir");
            ProgramRun extract = Execute(exe, {"--extract-to", "out dir"});
            EXPECT_EQ(extract.status, 0) << extract.err;
            EXPECT_EQ(TreeOf(m_root + "/out dir/src"), TreeOf(m_root + "/src"));
        }
    }
}

// 7-Zip looks for the archive no further than 8 MiB into the file; the stubs of the sanitizer
// build are longer.
constexpr std::uintmax_t kSevenZipReach = 8u << 20;

// The archive tools that refuse the file: `unzip -t`, `7zz t` (when the archive starts within its
// reach) and Python's zipfile, each where it is installed.
std::vector<std::string> ToolsRefusing(const std::string& file, std::uintmax_t stubLength)
{
    struct Tool {
        const char* name;
        const char* probe;
        std::string command;
    };
    // The file name stands in single quotes for the shell, so it must not contain one itself.
    // Python's testzip() returns the first bad entry or None; `is not None` turns that into exit
    // status 1 or 0.
    const Tool tools[] = {
        {"unzip -t", "unzip", "unzip -tq '" + file + "'"},
        {"7zz t", "7zz", "7zz t '" + file + "'"},
        {"python zipfile", "python3",
         "python3 -c 'import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)' '" + file +
             "'"},
    };
    // Tools that are skipped or not installed add nothing, so an empty result means that no tool
    // that ran has complained.
    std::vector<std::string> refusing;
    for (const Tool& tool : tools) {
        // The archive starts right behind the stub, so the stub's length is the distance 7-Zip has
        // to search: 8u << 20 is 8388608 bytes, and a stub of that length or more is left out.
        if (tool.probe == std::string("7zz") && stubLength >= kSevenZipReach) continue;
        if (std::system(("command -v " + std::string(tool.probe) + " >/dev/null 2>&1").c_str()) != 0) continue;
        // Any status but 0 counts as a refusal. That includes unzip's status 1 for mere warnings,
        // which it gives for extra bytes in front of an archive whose offsets were not adjusted.
        if (std::system((tool.command + " >/dev/null 2>&1").c_str()) != 0) refusing.push_back(tool.name);
    }
    return refusing;
}

// Three ways to join stub and archive go through the same steps: extract, add an entry and delete
// another with the engine, extract again. After the change the outside tools must accept even the
// file that started unadjusted, because the engine has then written its offsets anew.
TEST_F(SelfExtractorTest, AProgramOfTheMakerOrOfOtherToolsRunsAndStaysValidThroughChanges)
{
    enum class Made { Maker, ZipA, Unadjusted };
    const struct {
        const char* label;
        Made made;
    } cases[] = {{"the maker", Made::Maker}, {"zip -A", Made::ZipA}, {"unadjusted", Made::Unadjusted}};
    // Kept outside src/, so neither EngineZip nor the comparison with the source tree picks it up.
    ASSERT_TRUE(writeHostFile(m_root + "/extra/new file ü.txt", "added later\n"));
    host::testing::ScriptedPrompter noMessages;
    for (const Stub& stub : kMakerStubs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(stub.name) + ": " + c.label);
            if (c.made == Made::ZipA && !HaveInfoZip()) continue;
            const std::string zip = EngineZip(), exe = m_root + "/backup.exe";
            if (c.made == Made::Maker) {
                fs::remove(exe);
                ASSERT_TRUE(WriteSelfExtractingFile(zip, exe, readHostFile(stub.path)));
                // The maker may change offsets in place but must neither add nor drop a byte: a
                // stub of 1000 bytes and a ZIP of 500 have to give 1500.
                EXPECT_EQ(fs::file_size(exe), fs::file_size(stub.path) + fs::file_size(zip));
            } else {
                MakeSelfExtractor(stub, zip, c.made == Made::ZipA, "backup.exe");
            }
            // The unadjusted file is left out here because strict tools object to offsets that are
            // too small by the stub's length. The stub itself must still extract it, as the next
            // step checks.
            if (c.made != Made::Unadjusted) {
                EXPECT_EQ(ToolsRefusing(exe, fs::file_size(stub.path)), std::vector<std::string>{});
            }
            fs::remove_all(m_root + "/out");
            ProgramRun first = Execute(exe, {"--extract-to", "out"});
            EXPECT_EQ(first.status, 0) << first.err;
            EXPECT_EQ(TreeOf(m_root + "/out/src"), TreeOf(m_root + "/src"));

            // A change through the engine keeps the program in front and the offsets right for it.
            vantzip::ZIPCMD add = vantzip::testing::addCommand("c:\\backup.exe", {"c:\\extra\\new file ü.txt"});
            EXPECT_EQ(vantzip::DZIP(add), 0);
            vantzip::ZIPCMD del;
            del.function = vantzip::kZipDelete;
            del.archive = "c:\\backup.exe";
            // The item is given with a backslash and without a drive, and has to match the entry
            // stored as src/with blank.txt.
            del.items = {"src\\with blank.txt"};
            EXPECT_EQ(vantzip::DZIP(del), 0);
            // The first bytes, as many as the stub has, must equal the stub exactly; an engine
            // that rewrote the file from the first entry on would lose the program.
            EXPECT_EQ(readHostFile(exe).substr(0, fs::file_size(stub.path)), readHostFile(stub.path));
            EXPECT_EQ(ToolsRefusing(exe, fs::file_size(stub.path)), std::vector<std::string>{});
            fs::remove_all(m_root + "/out");
            ProgramRun changed = Execute(exe, {"--extract-to", "out"});
            EXPECT_EQ(changed.status, 0) << changed.err;
            std::map<std::string, std::string> expected = TreeOf(m_root + "/src");
            // Deleting from the archive leaves the source file on disk, so the name is taken out
            // of the expectation instead. Keys of TreeOf are relative to src, hence no "src/" in
            // front.
            expected.erase("with blank.txt");
            EXPECT_EQ(TreeOf(m_root + "/out/src"), expected);
            EXPECT_EQ(readHostFile(m_root + "/out/extra/new file ü.txt"), "added later\n");
        }
    }
}

// Where the data of the named entry starts, behind its local header; npos when it is not found.
std::size_t DataOffsetOf(const std::string& zip, const std::string& name)
{
    // Searches for the signature of a local header, whose fixed part has 30 bytes with the name's
    // length at 26 and the extra field's at 28. For "src/deep/er/random.bin", 22 bytes long, a
    // header at 100 without an extra field gives 100 + 30 + 22 = 152. The signature may also turn
    // up inside packed data; the name comparison rejects such a hit and the search moves on by one
    // byte.
    for (std::size_t at = zip.find("PK\3\4"); at != std::string::npos; at = zip.find("PK\3\4", at + 1)) {
        // Too close to the end for a full header; later hits would have even less room. The check
        // also keeps the reads below and the start position of compare() within the string.
        if (at + 30 > zip.size()) break;
        auto get16 = [&](std::size_t off) {
            // Little-endian: the bytes 0x2C 0x01 give 44 + 256 = 300. The casts to uint8_t are
            // needed because char may be signed, and a byte from 0x80 up would otherwise turn into
            // a huge number.
            return std::size_t(uint8_t(zip[at + off])) | std::size_t(uint8_t(zip[at + off + 1])) << 8;
        };
        const std::size_t nameLength = get16(26), extraLength = get16(28);
        if (zip.compare(at + 30, nameLength, name) == 0 && nameLength == name.size())
            return at + 30 + nameLength + extraLength;
    }
    return std::string::npos;
}

TEST_F(SelfExtractorTest, ExitCodesForBadArchivesAndBadArguments)
{
    const std::string zip = EngineZip();
    const std::string good = readHostFile(zip);
    // Damaged data of one entry: the archive reads, the entry fails its check.
    std::string badEntry = good;
    const std::size_t data = DataOffsetOf(badEntry, "src/deep/er/random.bin");
    ASSERT_LT(data + 1000, badEntry.size());
    // Flips one bit without changing a length, so the headers and the directory still agree and
    // just the entry's content is wrong. The 200000 random bytes hardly shrink, which puts
    // position 1000 well inside the packed data.
    badEntry[data + 1000] ^= 0x20;
    // The central directory cut off: no archive to read.
    const std::string truncated = good.substr(0, good.size() - 30);

    struct Case {
        const char* label;
        std::string appended;
        std::vector<std::string> args;
        int status;
        bool usage;  // the usage is printed (on the output for --help, else on the error stream)
    };
    // Status 1 means that the archive could be read but entries failed; 2 stands for an unreadable
    // archive as well as a bad command line, and the usage text tells these two apart. An empty
    // appended string leaves the bare stub. The case without options counts as a bad command line
    // because Execute removes the display variables.
    const Case cases[] = {
        {"damaged entry, test", badEntry, {"--test"}, 1, false},
        {"damaged entry, extract", badEntry, {"--extract-to", "out"}, 1, false},
        {"truncated archive, list", truncated, {"--list"}, 2, false},
        {"truncated archive, extract", truncated, {"--extract-to", "out"}, 2, false},
        {"no archive at all", "", {"--list"}, 2, false},
        {"unknown option", good, {"--bogus"}, 2, true},
        {"unknown overwrite mode", good, {"--extract-to", "out", "--overwrite", "sometimes"}, 2, true},
        {"two actions", good, {"--list", "--test"}, 2, true},
        {"directory missing", good, {"--extract-to"}, 2, true},
        {"overwrite without extracting", good, {"--list", "--overwrite", "never"}, 2, true},
        {"no display and no option", good, {}, 2, true},
        {"help", good, {"--help"}, 0, true},
    };
    const std::string appendedFile = m_root + "/appended.zip";
    for (const Stub& stub : kStubs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(stub.name) + ": " + c.label);
            ASSERT_TRUE(writeHostFile(appendedFile, c.appended));
            const std::string exe = MakeSelfExtractor(stub, appendedFile, false, "case.exe");
            ProgramRun r = Execute(exe, c.args);
            EXPECT_EQ(r.status, c.status) << r.out << r.err;
            // In this table status 0 occurs for --help alone, so the status is enough to pick the
            // stream.
            const std::string& usageStream = c.status == 0 ? r.out : r.err;
            EXPECT_EQ(usageStream.find("usage:") != std::string::npos, c.usage) << usageStream;
        }
    }
}

// Python's zipfile writes what our writers refuse to: names leaving the destination, a setuid
// mode, a link pointing outside.
bool WriteHostileZip(const std::string& path)
{
    // The script is handed to the shell in single quotes, so it must not contain any.
    // create_system 3 marks an entry as made on Unix, where the upper 16 bits of external_attr
    // hold the mode: 0o100000 | 0o4755 gives 0o104755 for the setuid file. The link's target is
    // its entry's content.
    const std::string script = R"PY(
import sys, zipfile, stat
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../escaped.txt", "outside\n")
    z.writestr("fine/../../escaped2.txt", "outside\n")
    z.writestr("good.txt", "inside\n")
    suid = zipfile.ZipInfo("tool")
    suid.create_system = 3
    suid.external_attr = (stat.S_IFREG | 0o4755) << 16
    z.writestr(suid, "#!/bin/sh\n")
    link = zipfile.ZipInfo("outlink")
    link.create_system = 3
    link.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(link, "../../..")
)PY";
    // The path follows the script and becomes sys.argv[1]. A missing python3 gives false too, and
    // the caller then skips its test.
    return std::system(("python3 -c '" + script + "' '" + path + "' >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(SelfExtractorTest, HostileEntriesAreRefusedAndTheRestIsExtracted)
{
    const std::string zip = m_root + "/hostile.zip";
    if (!WriteHostileZip(zip)) GTEST_SKIP() << "python3 is needed to write the hostile archive";
    for (const Stub& stub : kStubs) {
        SCOPED_TRACE(stub.name);
        fs::remove_all(m_root + "/dest");
        // Seen from dest, "../escaped.txt" leads to m_root/escaped.txt, and
        // "fine/../../escaped2.txt" goes down one level and up two, to m_root/escaped2.txt. Both
        // places are cleared first, so a file found there later comes from this run.
        fs::remove(m_root + "/escaped.txt");
        fs::remove(m_root + "/escaped2.txt");
        const std::string exe = MakeSelfExtractor(stub, zip, false, "hostile.exe");
        ProgramRun r = Execute(exe, {"--extract-to", "dest"});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("../escaped.txt"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(m_root + "/escaped.txt"));
        EXPECT_FALSE(fs::exists(m_root + "/escaped2.txt"));
        EXPECT_EQ(readHostFile(m_root + "/dest/good.txt"), "inside\n");
        struct stat st {};
        ASSERT_EQ(::stat((m_root + "/dest/tool").c_str(), &st), 0);
        // The mask 07000 covers setuid (04000), setgid (02000) and the sticky bit (01000). The
        // file itself must exist, as the ASSERT above demands: the entry is extracted, just
        // without these bits.
        EXPECT_EQ(st.st_mode & 07000, 0u) << std::oct << st.st_mode;
        // Also holds when nothing of that name was written: the test asks that no link appears,
        // not what happens to the entry otherwise.
        EXPECT_FALSE(fs::is_symlink(m_root + "/dest/outlink"));
    }
}

TEST_F(SelfExtractorTest, OverwriteModesForFilesThatExist)
{
    const std::string exe = MakeSelfExtractor(kStubs[0], EngineZip(), false, "backup.exe");
    const std::string existing = m_root + "/out/src/with blank.txt";
    struct Case {
        const char* mode;  // nullptr: not given
        std::string expected;
        bool kept;  // the output says that existing files were left
    };
    const Case cases[] = {
        {"never", "changed\n", true},
        {"always", SourceFiles().at("src/with blank.txt"), false},
        {"ask", "changed\n", true},    // nobody at the terminal to answer: skipped
        {nullptr, "changed\n", true},  // ask is the default
    };
    // The first run fills an empty directory, so that every later run meets files that exist.
    ASSERT_EQ(Execute(exe, {"--extract-to", "out"}).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "(default)");
        // Written anew for each case because "always" puts the archive's contents back; without
        // this the following cases would start from a different file.
        ASSERT_TRUE(writeHostFile(existing, "changed\n"));
        std::vector<std::string> args{"--extract-to", "out"};
        if (c.mode) args.insert(args.end(), {"--overwrite", c.mode});
        ProgramRun r = Execute(exe, args);
        // Leaving existing files alone is not a failure, so the status stays 0 in all modes and
        // the output has to tell what was kept.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readHostFile(existing), c.expected);
        EXPECT_EQ(r.out.find("existed left as they were") != std::string::npos, c.kept) << r.out;
    }
}

TEST_F(SelfExtractorTest, EncryptedEntriesNeedThePassword)
{
    if (!HaveInfoZip()) GTEST_SKIP() << "Info-ZIP zip writes the encrypted archive";
    ASSERT_EQ(Shell("cd '" + m_root + "' && zip -qr -P 'sesame pw' locked.zip src"), 0);
    const std::string exe = MakeSelfExtractor(kStubs[0], m_root + "/locked.zip", false, "locked.exe");
    // Names are readable without the password, since ZIP encryption of this kind covers the
    // entries' data and not the directory. The star in front of the name marks an encrypted entry.
    ProgramRun list = Execute(exe, {"--list"});
    EXPECT_NE(list.out.find("* src/with blank.txt"), std::string::npos) << list.out;
    EXPECT_EQ(Execute(exe, {"--test"}).status, 1);
    EXPECT_EQ(Execute(exe, {"--test", "--password", "wrong"}).status, 1);
    // Both spellings are covered, the value behind an equals sign here and as an argument of its
    // own below, with a blank inside the password each time.
    EXPECT_EQ(Execute(exe, {"--test", "--password=sesame pw"}).status, 0);
    ProgramRun extract = Execute(exe, {"--extract-to", "open", "--password", "sesame pw"});
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(TreeOf(m_root + "/open/src"), TreeOf(m_root + "/src"));
}

}  // namespace
}  // namespace kelmar::sfx
