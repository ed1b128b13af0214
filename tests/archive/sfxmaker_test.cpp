// Making self-extracting programs: the offsets behind the stub, the end record search, the
// refusals and failures that leave nothing behind, and the Make Self-Extracting command.

#include "archive/operations.h"
#include "archive/sfxmaker.h"
#include "archive/testing/scriptedarchivedialogs.h"
#include "archive/zipdoc.h"
#include "appcore/testing/recordingappservices.h"
#include "host/resources.h"
#include "strings/commandids.h"
#include "strings/sfxmakertexts.h"
#include "strings/stringtable.h"
#include "tests/archive/opsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// ZIP numbers are stored low byte first, so the bytes 2e 00 give 46. The uint8_t casts keep a byte
// above 0x7f from being sign-extended where char is signed. The caller makes sure that both bytes
// lie inside the string.
uint32_t Get16(const std::string& s, std::size_t at)
{
    return uint8_t(s[at]) | uint32_t(uint8_t(s[at + 1])) << 8;
}
uint32_t Get32(const std::string& s, std::size_t at)
{
    // The shift binds tighter than the |, so just the upper half is moved.
    return Get16(s, at) | Get16(s, at + 2) << 16;
}

// Writes the low byte first and keeps just the low 16 bits: 65535 becomes ff ff, while 65536 would
// become 00 00.
void Set16(std::string& s, std::size_t at, uint32_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8 & 0xFF);
}

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadAll(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAllTo(const std::string& hostPath, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns. A failed write is not reported.
    std::ofstream(hostPath, std::ios::binary | std::ios::trunc) << bytes;
}

// What a reader finds in ZIP bytes with a known comment length: the recorded directory offset
// and each entry's local-header offset with the name at that header.
struct Layout {
    uint32_t directoryOffset = 0;
    std::vector<uint32_t> localOffsets;
    std::vector<std::string> localNames;
};

// Walks the central directory from the offsets recorded in the bytes, without searching for
// signatures. The end record is 22 bytes plus the comment, with the entry count at 10 and the
// directory offset at 16. A directory record is 46 bytes plus name, extra field and comment, whose
// lengths are at 28, 30 and 32; its local header offset is at 42. The input must hold at least 22
// + commentLength bytes, or the subtraction wraps around. Offsets count from the start of the
// bytes given, so in a whole program they have to include the stub.
Layout LayoutOf(const std::string& zip, std::size_t commentLength)
{
    Layout layout;
    const std::size_t eocd = zip.size() - 22 - commentLength;
    layout.directoryOffset = Get32(zip, eocd + 16);
    std::size_t at = layout.directoryOffset;
    // The size check ends the walk when a wrong offset or length leads past the end.
    for (uint32_t i = 0; i < Get16(zip, eocd + 10) && at + 46 <= zip.size(); ++i) {
        const uint32_t local = Get32(zip, at + 42);
        layout.localOffsets.push_back(local);
        // The bounds test comes first because compare throws for a position beyond the string. An
        // offset that was not moved along with the data shows up as the placeholder name.
        layout.localNames.push_back(local + 30 <= zip.size() && zip.compare(local, 4, "PK\3\4") == 0
                                        ? zip.substr(local + 30, Get16(zip, local + 26))
                                        : "<no local header>");
        at += 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32);
    }
    return layout;
}

// A stub that would mislead a search for signatures: it holds a local header signature and an
// end record signature.
std::string MisleadingStub()
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the E
    // of ELF is one.
    std::string stub =
        "\x7f"
        "ELF" +
        std::string(5000, '\0') + "PK\3\4" + std::string(3000, 'x') + "PK\5\6";
    // The 18 zero bytes complete a 22-byte end record that describes an empty archive without a
    // comment. The 1000 bytes after it keep it away from the end of the stub.
    stub += std::string(18, '\0') + std::string(1000, 's');
    return stub;
}

class SfxMakerTest : public ArchiveOpsTest {
protected:
    // The tests here keep their files in this one directory, so that Listing can show a stray
    // file; iterating it would throw if it did not exist.
    SfxMakerTest() { drives.MakeDirs("c:\\zips"); }

    // A stored archive of two entries at c:\zips\<name>, with a comment appended.
    std::string MakeArchive(const std::string& name, const std::string& comment = "")
    {
        const std::string path = Host("c:\\zips\\" + name);
        // One name holds a blank, the other a directory and letters outside ASCII, so that names
        // are checked byte for byte.
        EXPECT_TRUE(WriteStoredZip(path, {{"with blank.txt", "first\n"}, {"Grüße/ñandú.txt", "second\n"}}));
        std::string bytes = ReadAll(path);
        // The comment length is the last field of the end record, which is at the very end while
        // the archive has no comment. It has to be patched before the comment is appended, and it
        // holds at most 65535.
        Set16(bytes, bytes.size() - 2, uint32_t(comment.size()));
        WriteAllTo(path, bytes + comment);
        return path;
    }

    // Names in the directory beside the target, so that no temporary file is left behind.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Host("c:\\zips"))) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted for comparison.
        std::sort(names.begin(), names.end());
        return names;
    }

    void ExpectMessages(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts) prompter.Expect(Box(text, host::Icon::Exclamation), host::kIdOk);
    }
};

TEST_F(SfxMakerTest, OffsetsMoveUpByTheStubsOwnLength)
{
    struct Case {
        const char* label;
        std::string stub;
        std::string comment;
    };
    // The last comment needs the s suffix, since a plain literal would end at its first zero byte.
    // Its first signature starts exactly 22 bytes before the end of the file, so a whole record
    // would fit there, but the comment length read from it is 1 while no byte follows.
    const Case cases[] = {
        {"a plain stub of 37264 bytes", std::string(37264, 'x'), ""},
        {"a stub holding PK\\3\\4 and PK\\5\\6", MisleadingStub(), ""},
        {"a comment holding PK\\5\\6", std::string(37264, 'x'), "see PK\5\6 and more PK\5\6\1\0\1\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string archive = MakeArchive("backup.zip", c.comment);
        const std::string original = ReadAll(archive);
        const std::string target = Host("c:\\zips\\backup.exe");
        ASSERT_TRUE(WriteSelfExtractingFile(archive, target, c.stub));

        const std::string program = ReadAll(target);
        // The program is the stub followed directly by the archive, with nothing between or after
        // them.
        ASSERT_EQ(program.size(), c.stub.size() + original.size());
        EXPECT_EQ(program.substr(0, c.stub.size()), c.stub);
        EXPECT_EQ(ReadAll(archive), original);
        const Layout before = LayoutOf(original, c.comment.size());
        const Layout after = LayoutOf(program, c.comment.size());
        // Offsets count from the start of the file, so with a stub of 37264 bytes a header at 0 in
        // the archive has to be recorded at 37264.
        EXPECT_EQ(after.directoryOffset, before.directoryOffset + c.stub.size());
        ASSERT_EQ(after.localOffsets.size(), 2u);
        for (std::size_t i = 0; i < after.localOffsets.size(); ++i)
            EXPECT_EQ(after.localOffsets[i], before.localOffsets[i] + c.stub.size());
        // The names are read at the recorded offsets, so they match only if each offset leads to
        // its local header.
        EXPECT_EQ(after.localNames, (std::vector<std::string>{"with blank.txt", "Grüße/ñandú.txt"}));
        // Only the offset fields changed: the data and the comment are as they were.
        EXPECT_EQ(program.substr(program.size() - c.comment.size()), c.comment);
        EXPECT_EQ(program.substr(c.stub.size(), before.directoryOffset), original.substr(0, before.directoryOffset));
    }
}

TEST_F(SfxMakerTest, EndRecordIsFoundBehindAnyComment)
{
    struct Case {
        const char* label;
        std::string comment;
    };
    // A record-like run whose comment length would reach the end of the file, naming a directory of
    // one entry (46 bytes) that is not in front of it.
    const std::string fake = "PK\5\6\0\0\0\0\1\0\1\0\x2e\0\0\0\0\0\0\0\0\0"s;
    // The length field is 16 bits wide, so the longest comment puts the record 65535 + 22 = 65557
    // bytes before the end. In the last case the fake run is 22 bytes and starts at size - 22,
    // while the real record starts at size - 45.
    const Case cases[] = {
        {"no comment", ""},
        {"the longest comment", std::string(65535, 'c')},
        {"PK\\5\\6 inside the comment", "before PK\5\6 after"},
        {"a record-like tail in the comment", "x" + fake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string archive = MakeArchive("plain.zip", c.comment);
        const std::string bytes = ReadAll(archive);
        const int fd = ::open(archive.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(FindEndRecord(fd, bytes.size()), int64_t(bytes.size() - 22 - c.comment.size()));
        ::close(fd);
    }
    const std::string none = Host("c:\\zips\\none.bin");
    // An empty file, a signature too short to be a record, and a file longer than the 65557 bytes
    // within which a record can start.
    for (const std::string& bytes : {std::string(), std::string("PK\5\6"), std::string(70000, 'n')}) {
        WriteAllTo(none, bytes);
        const int fd = ::open(none.c_str(), O_RDONLY);
        EXPECT_EQ(FindEndRecord(fd, bytes.size()), -1) << bytes.size();
        ::close(fd);
    }
}

TEST_F(SfxMakerTest, FirstLocalHeaderIsSearchedFromTheGivenOffset)
{
    // A signature across the boundary of the 64 KiB blocks the search reads.
    const std::string bytes = "PK\3\4" + std::string(65530, 'a') + "PK\3\4" + std::string(10, 'b');
    const std::string path = Host("c:\\zips\\search.bin");
    WriteAllTo(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FindFirstLocalHeader(fd, 0), 0);
    // Starting at 1 passes over the header at 0.
    EXPECT_EQ(FindFirstLocalHeader(fd, 1), 65534);
    // Starting at 65535 misses the first byte of the second signature, and the rest must not count
    // as a match.
    EXPECT_EQ(FindFirstLocalHeader(fd, 65535), -1);
    ::close(fd);
}

TEST_F(SfxMakerTest, DisksOfASetAreRefused)
{
    // Offsets into the end record: the number of this disk, the disk holding the directory.
    for (std::size_t field : {4u, 6u}) {
        // An archive in a single file has 0 in both fields; another number in either one alone is
        // enough for a refusal.
        for (uint32_t disk : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(field) + ": disk " + std::to_string(disk));
            const std::string archive = MakeArchive("set.zip");
            std::string bytes = ReadAll(archive);
            Set16(bytes, bytes.size() - 22 + field, disk);
            WriteAllTo(archive, bytes);
            // Two boxes appear, first the particular reason and then the general failure.
            ExpectMessages({kSfxMultiVolume, kSfxWriteError});
            EXPECT_FALSE(WriteSelfExtractingFile(archive, Host("c:\\zips\\set.exe"), std::string(100, 's')));
            EXPECT_EQ(ReadAll(archive), bytes);
            // Neither the target nor a temporary file may remain.
            EXPECT_EQ(Listing(), std::vector<std::string>{"set.zip"});
        }
    }
}

// Sets a limit on the size of the files this process writes; a write past it fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process; with the signal ignored, the write
        // returns an error that the code under test can handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so that the signal is still ignored while the low
    // limit is in force. Both apply to the whole process, so an object of this class should live
    // no longer than the call under test.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(SfxMakerTest, AFailedWriteLeavesTheTargetAndTheArchiveAsTheyWere)
{
    const std::string stub(40000, 's');
    const std::string good = ReadAll(MakeArchive("source.zip"));
    // The bytes are all that is needed; the file has to go, or it would show up in Listing.
    fs::remove(Host("c:\\zips\\source.zip"));
    struct Case {
        const char* label;
        std::optional<std::string> archiveBytes;  // std::nullopt: no archive file
        rlim_t sizeLimit;                         // 0: none
        std::vector<std::string> messages;
    };
    // The stub has 40000 bytes. A limit of 20000 stops the write inside the stub, while 40010 lets
    // the stub through and stops after 10 bytes of the archive.
    const Case cases[] = {
        {"no archive file", std::nullopt, 0, {kSfxCannotOpenZip}},
        {"an empty archive file", "", 0, {kSfxEmptyZip}},
        {"not a ZIP file", std::string(5000, 'n'), 0, {kSfxNoEmbeddedZip, kSfxWriteError}},
        {"the disk full while the stub is written", good, 20000, {kSfxReadError}},
        {"the disk full while the archive is copied", good, stub.size() + 10, {kSfxWriteError}},
    };
    const std::string archive = Host("c:\\zips\\backup.zip"), target = Host("c:\\zips\\backup.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts afresh, with just its own archive, if it has one, and an old target
        // whose contents must survive.
        fs::remove(archive);
        if (c.archiveBytes) WriteAllTo(archive, *c.archiveBytes);
        WriteAllTo(target, "the old program");
        ExpectMessages(c.messages);
        bool made = false;
        {
            // The optional keeps the limit off for a sizeLimit of 0, and the inner block lifts it
            // before the results are read and reported.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
            made = WriteSelfExtractingFile(archive, target, stub);
        }
        EXPECT_FALSE(made);
        EXPECT_EQ(ReadAll(target), "the old program");
        std::vector<std::string> left{"backup.exe"};
        if (c.archiveBytes) {
            EXPECT_EQ(ReadAll(archive), *c.archiveBytes);
            left.push_back("backup.zip");
        }
        EXPECT_EQ(Listing(), left);
    }
    // The target's directory does not exist, so the program cannot be created there.
    ExpectMessages({kSfxCannotOpenExe});
    EXPECT_FALSE(WriteSelfExtractingFile(MakeArchive("backup.zip"), Host("c:\\zips\\missing\\backup.exe"), stub));
}

TEST_F(SfxMakerTest, TheProgramIsExecutableLessTheUmask)
{
    // The expected mode is 0755 less the umask: 027 leaves 0750, and a umask of 0 gives 0755, not
    // 0777.
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0755}, {077, 0700}, {0, 0755}, {027, 0750}};
    const std::string target = Host("c:\\zips\\tool.exe");
    // The old target is not executable, so a mode carried over from it would be noticed.
    WriteAllTo(target, "an old file of mode 0600");
    ::chmod(target.c_str(), 0600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        // The umask belongs to the whole process. It is put back before the ASSERT, which could
        // otherwise leave the test with it changed.
        const mode_t old = ::umask(c.umask);
        const bool made = WriteSelfExtractingFile(MakeArchive("tool.zip"), target, "#!stub\n");
        ::umask(old);
        ASSERT_TRUE(made);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, which must be
        // clear.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

TEST_F(SfxMakerTest, Zip64RecordsAndOffsetsInTheExtraFieldMoveToo)
{
    // Python's zipfile with its zip64 threshold lowered writes the zip64 end records, and the second
    // entry's offset (with its sizes) in the zip64 extra field.
    const std::string archive = Host("c:\\zips\\big.zip"), program = Host("c:\\zips\\big.exe");
    const std::string script =
        "import sys, zipfile\n"
        "zipfile.ZIP64_LIMIT = 1\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('first.txt', 'one')\n"
        "    z.writestr('second.txt', 'two two')\n";
    if (std::system(("python3 -c \"" + script + "\" '" + archive + "' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3 writes the zip64 archive";
    // Makes sure that the archive really holds a zip64 end record; without one the test would
    // prove nothing about it.
    ASSERT_NE(ReadAll(archive).find("PK\6\6"), std::string::npos);
    ASSERT_TRUE(WriteSelfExtractingFile(archive, program, MisleadingStub()));
    // Both readers use the recorded offsets: unzip warns of bytes in front that they do not
    // account for, Python finds no local header where an unshifted offset points.
    const std::string read =
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "sys.exit(z.read('first.txt') + z.read('second.txt') != b'onetwo two')\" '" +
        program + "'";
    // The script exits with the result of a != comparison, so equal contents give False, which is
    // status 0.
    EXPECT_EQ(std::system((read + " >/dev/null 2>&1").c_str()), 0);
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("unzip -tq '" + program + "' >/dev/null 2>&1").c_str()), 0);
    }
}

std::string NumberedText(int id)
{
    return ResourceString(id);
}

// Adds what the menu command needs to the archive files of the base class: application services
// that record calls, scripted dialogs and a stub served as a resource.
class MakeSelfExtractingTest : public SfxMakerTest {
protected:
    MakeSelfExtractingTest()
    {
        app.iniPath = drives.IniFile();
        // The loader answers for a single resource and returns a view into stub, not a copy, so
        // the member must stay unchanged while the view is in use. An empty stub stands for a
        // program without the resource. The callback captures the fixture, so the destructor puts
        // the previous loader back.
        m_previousLoader = host::SetResourceLoader([this](const std::string& type, const std::string& name) {
            return type == "SFXPROGRAM" && name == "EMBED" && !stub.empty() ? std::optional<std::string_view>(stub)
                                                                            : std::nullopt;
        });
    }
    ~MakeSelfExtractingTest() override { host::SetResourceLoader(m_previousLoader); }

    std::unique_ptr<ZIPDOC> OpenDocument(const std::string& path, ZipDocumentType type = ZipDocumentType::Archive)
    {
        auto doc = std::make_unique<ZIPDOC>(type);
        EXPECT_TRUE(doc->OnOpenDocument(path));
        return doc;
    }

    bool Enabled(ZIPDOC& doc)
    {
        CommandState state;
        EXPECT_TRUE(doc.UpdateCommand(ID_MAKE_SELF_EXTRACTING, state));
        return state.enabled;
    }

    std::string stub = MisleadingStub();
    RecordingAppServices app;
    // Declared after app, so that it is destroyed first and app outlives its installation.
    ScopedAppServices installApp{&app};
    ScriptedArchiveDialogs dialogs;

private:
    host::ResourceLoader m_previousLoader;
};

TEST_F(MakeSelfExtractingTest, TheArchiveBecomesAProgramThatOpensAsASelfExtractingArchive)
{
    MakeArchive("Backup Set.zip", "kept comment");
    auto doc = OpenDocument("c:\\zips\\Backup Set.zip");
    EXPECT_TRUE(Enabled(*doc));
    bool closed = false;
    // Stands in for closing the windows, so that the test can see that the command asked for it.
    doc->closeWindows = [&] { closed = true; };
    dialogs.selfExtractingTargets.push_back("c:\\zips\\Backup Set.exe");
    EXPECT_TRUE(doc->RunCommand(ID_MAKE_SELF_EXTRACTING));

    ASSERT_EQ(dialogs.selfExtractingRequests.size(), 1u);
    const SelfExtractingTargetRequest& request = dialogs.selfExtractingRequests[0];
    EXPECT_EQ(request.fileName, "Backup Set.exe");
    EXPECT_EQ(request.initialDirectory, "c:\\zips");
    EXPECT_EQ(request.filterName, "Self-extract Files (*.exe)");
    EXPECT_EQ(request.extension, ".exe");
    // The command replaces the archive: once the program is written, the ZIP file is deleted and
    // leaves the recent list.
    EXPECT_FALSE(Exists("c:\\zips\\Backup Set.zip"));
    ASSERT_FALSE(app.removedFromRecent.empty());
    EXPECT_EQ(app.removedFromRecent.back(), "c:\\zips\\Backup Set.zip");
    EXPECT_EQ(std::count(app.recent.begin(), app.recent.end(), "c:\\zips\\Backup Set.zip"), 0);
    EXPECT_EQ(app.refreshed, std::vector<std::string>{"c:\\zips"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(app.opened, std::vector<std::string>{"c:\\zips\\Backup Set.exe"});
    doc.reset();

    auto program = OpenDocument("c:\\zips\\Backup Set.exe", ZipDocumentType::SelfExtracting);
    EXPECT_TRUE(program->selfExtracting);
    EXPECT_FALSE(Enabled(*program));
    ASSERT_NE(program->root, nullptr);
    std::vector<std::string> names;
    program->root->children.ForEach([&](ZIPNODE* child) { names.push_back(child->spelling); });
    // Just the top level is listed, so the file in the subdirectory appears as its directory
    // Grüße. Sorting makes the check independent of the order of the children.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Grüße", "with blank.txt"}));
    EXPECT_EQ(program->comment, "kept comment");
}

TEST_F(MakeSelfExtractingTest, RefusalsLeaveTheArchiveAsItIs)
{
    // A new archive that was never written.
    dialogs.newArchive.push_back(NameChoiceOf("c:\\zips\\fresh"));
    {
        ZIPDOC fresh;
        ASSERT_TRUE(fresh.OnNewDocument());
        prompter.Expect(Box(NumberedText(190), host::Icon::Stop), host::kIdOk);
        fresh.RunCommand(ID_MAKE_SELF_EXTRACTING);
    }
    // A document opened from a program; the command is greyed out, and refused if run anyway.
    const std::string exe = Host("c:\\zips\\old.exe");
    // The stub and the archive are simply joined, so the offsets still count from the start of the
    // archive; the document opens all the same.
    WriteAllTo(exe, stub + ReadAll(MakeArchive("inner.zip")));
    auto program = OpenDocument("c:\\zips\\old.exe", ZipDocumentType::SelfExtracting);
    EXPECT_FALSE(Enabled(*program));
    prompter.Expect(Box(NumberedText(189), host::Icon::Stop), host::kIdOk);
    program->RunCommand(ID_MAKE_SELF_EXTRACTING);

    auto doc = OpenDocument("c:\\zips\\inner.zip");
    // Taken once for the refusals that follow; the comparison at the end covers them together.
    const std::string before = ReadAll(Host("c:\\zips\\inner.zip"));
    // Cancel in the dialog; the archive's own name, or an archive open in another window, as the
    // target; no stub built in.
    dialogs.selfExtractingTargets.push_back(std::nullopt);
    doc->OnMakeSelfExtracting();
    dialogs.selfExtractingTargets.push_back("c:\\zips\\inner.zip");
    prompter.Expect(Box(NumberedText(180), host::Icon::Exclamation), host::kIdOk);
    doc->OnMakeSelfExtracting();
    // The target here is still open in program, so that document has to stay alive until this
    // refusal has been checked.
    const std::string openProgram = ReadAll(exe);
    dialogs.selfExtractingTargets.push_back("c:\\zips\\old.exe");
    prompter.Expect(Box(NumberedText(159), host::Icon::Stop), host::kIdOk);
    doc->OnMakeSelfExtracting();
    EXPECT_EQ(ReadAll(exe), openProgram);
    // From here on the resource loader finds no stub.
    stub.clear();
    dialogs.selfExtractingTargets.push_back("c:\\zips\\inner.exe");
    ExpectMessages({kSfxStubMissing});
    doc->OnMakeSelfExtracting();
    EXPECT_EQ(ReadAll(Host("c:\\zips\\inner.zip")), before);
    EXPECT_FALSE(Exists("c:\\zips\\inner.exe"));
    EXPECT_TRUE(app.opened.empty());

    // A document set to span several disks has the command greyed out.
    doc->newMultiVolume = true;
    EXPECT_FALSE(Enabled(*doc));
}

TEST_F(MakeSelfExtractingTest, ProgramsOfOtherToolsAreListedExtractedAndTested)
{
    enum class Made { Maker, ZipA, Unadjusted };
    // The maker and zip -A record offsets from the start of the file. In the unadjusted program
    // they count from the start of the archive, so a reader has to add the stub's length itself.
    const struct {
        const char* label;
        Made made;
    } cases[] = {{"the maker", Made::Maker}, {"zip -A", Made::ZipA}, {"unadjusted", Made::Unadjusted}};
    const bool haveZip = std::system("command -v zip >/dev/null 2>&1") == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without the zip tool this case is passed over and the other two still run.
        if (c.made == Made::ZipA && !haveZip) continue;
        const std::string archive = MakeArchive("inner.zip"), exe = Host("c:\\zips\\Tool Set.exe");
        if (c.made == Made::Maker) {
            ASSERT_TRUE(WriteSelfExtractingFile(archive, exe, stub));
        } else {
            WriteAllTo(exe, stub + ReadAll(archive));
            if (c.made == Made::ZipA) {
                ASSERT_EQ(std::system(("zip -qA '" + exe + "'").c_str()), 0);
            }
        }
        auto doc = OpenDocument("c:\\zips\\Tool Set.exe", ZipDocumentType::SelfExtracting);
        ASSERT_NE(doc->root, nullptr);
        EXPECT_NE(doc->root->children.Find("with blank.txt"), nullptr);
        EXPECT_TRUE(TestEntries("c:\\zips\\Tool Set.exe", {"*.*"}, nullptr, true));
        // Files left by the previous case would satisfy the checks below or lead to overwrite
        // questions.
        fs::remove_all(Host("c:\\out"));
        ZIPNODE* nodes[] = {doc->root.get()};
        EXPECT_EQ(ExtractNodes("c:\\out", "c:\\zips\\Tool Set.exe", nodes, nullptr, false, nullptr), kOperationDone);
        // The .exe is cut from the folder name, as it is for an archive ending in .zip.
        EXPECT_EQ(ReadAll(Host("c:\\out\\Tool Set\\with blank.txt")), "first\n");
        EXPECT_EQ(ReadAll(Host("c:\\out\\Tool Set\\Grüße\\ñandú.txt")), "second\n");
    }
}

}  // namespace
}  // namespace kelmar::testing
