// Archives written by Info-ZIP zip, 7-Zip, bsdtar and Python, read by DUNZIP: listed, tested
// and extracted to the same bytes.

#include "interop_engine.h"
#include "interop_support.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vantzip::exttest {
namespace {

const char* const kPassword = "Secret 42";

// argv: tree root, archive, "deflated", "stored", "bzip2" or "lzma", "seekable" or "streamed". Streamed output
// has no tell(), so zipfile writes data descriptors.
const char* const kPythonWriter = R"(
import os, sys, zipfile
root, archive, method, mode = sys.argv[1:5]
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
compression = {"deflated": zipfile.ZIP_DEFLATED, "stored": zipfile.ZIP_STORED,
               "bzip2": zipfile.ZIP_BZIP2, "lzma": zipfile.ZIP_LZMA}[method]
with open(archive, "wb") as f:
    target = f if mode == "seekable" else Unseekable(f)
    with zipfile.ZipFile(target, "w", compression) as z:
        for dirpath, dirs, files in os.walk(os.path.join(root, "fixture")):
            dirs.sort()
            rel = os.path.relpath(dirpath, root)
            z.write(dirpath, rel + "/")
            for name in sorted(files):
                z.write(os.path.join(dirpath, name), rel + "/" + name)
)";

// The archive lies outside the source root, so a writer that packs the tree can't pick up its own
// output.
struct Place {
    std::string sourceRoot;  // host directory holding fixture/
    std::string archive;     // host path of the archive to write
    std::string scratch;     // host directory for intermediate files
};

using WriteFn = std::function<ToolResult(const Place&)>;

// The password does double duty: the tests pass it to the engine, and its being non-empty makes
// them expect encrypted entries and puts the writer into the second suite.
struct Writer {
    const char* name;
    WriteFn write;
    const char* password = "";  // every file entry is encrypted with it when not empty
};

// The tools want their options first, then the archive, then the input, so the path known only at
// run time goes between two fixed lists: "zip -q -r", the archive, "fixture". Running in the
// source root makes the stored names start with "fixture/". Both lists are captured by copy, since
// the function is called long after Run has returned.
WriteFn Run(std::vector<std::string> argvBeforeArchive, std::vector<std::string> argvAfter)
{
    return [=](const Place& p) {
        std::vector<std::string> argv = argvBeforeArchive;
        argv.push_back(p.archive);
        argv.insert(argv.end(), argvAfter.begin(), argvAfter.end());
        return RunTool(argv, p.sourceRoot);
    };
}

// Only the two pointers are captured, so the arguments must be literals or live as long. A method
// the script's table lacks ends Python with an error, which SetUp reports; a mode other than
// "seekable" counts as streamed.
WriteFn Python(const char* method, const char* mode)
{
    return [=](const Place& p) {
        return RunTool({"python3", "-c", kPythonWriter, p.sourceRoot, p.archive, method, mode});
    };
}

// With "-" zip writes the archive to standard output, so its path goes to RunTool as the last
// argument and not into the command line.
WriteFn ZipToStdout()
{
    return [](const Place& p) { return RunTool({"zip", "-q", "-r", "-", "fixture"}, p.sourceRoot, {}, p.archive); };
}

// A self-extracting archive: a stub program in front of the ZIP data, the offsets adjusted by
// `zip -A` or left relative to the ZIP data.
WriteFn SelfExtracting(bool adjust)
{
    // The offsets in the inner archive count from its own first byte, so a stub in front makes
    // them all too small by the stub's length. "zip -A" rewrites them to count from the start of
    // the file; without it the reader has to find the shift itself.
    return [=](const Place& p) {
        const std::string inner = p.scratch + "/inner.zip";
        ToolResult made = RunTool({"zip", "-q", "-r", inner, "fixture"}, p.sourceRoot);
        // A failed zip is returned at once, so that its exit code and output reach SetUp instead
        // of a stub with nothing behind it.
        if (made.exitCode != 0) return made;
        WriteHostFile(p.archive, "MZ" + GeneratedBinary(3000, 77) + ReadHostFile(inner));
        // Without adjusting, the result of the first run is returned; its exit code is known to be
        // 0 here.
        return adjust ? RunTool({"zip", "-q", "-A", p.archive}) : made;
    };
}

// One row for each tool and setting. For an encrypted row the password appears twice, in the
// tool's arguments and as the third field, and both must agree. A row's name becomes part of the
// test's name, so it must be unique and use only letters, digits and underscores.
const std::vector<Writer>& Writers()
{
    // The tests hold pointers to these elements as parameters, so the vector must live until the
    // end of the run and never change.
    static const std::vector<Writer> writers = {
        {"zip", Run({"zip", "-q", "-r"}, {"fixture"})},
        {"zip_stored", Run({"zip", "-q", "-r", "-0"}, {"fixture"})},
        {"zip_level9", Run({"zip", "-q", "-r", "-9"}, {"fixture"})},
        {"zip_encrypted", Run({"zip", "-q", "-r", "-e", "-P", kPassword}, {"fixture"}), kPassword},
        {"zip_streamed", ZipToStdout()},
        {"zip_sfx_adjusted", SelfExtracting(true)},
        {"zip_sfx_unadjusted", SelfExtracting(false)},
        {"7zz", Run({"7zz", "a", "-tzip", "-bd"}, {"fixture"})},
        {"7zz_encrypted", Run({"7zz", "a", "-tzip", "-bd", std::string("-p") + kPassword}, {"fixture"}), kPassword},
        {"7zz_aes128", Run({"7zz", "a", "-tzip", "-bd", "-mem=AES128", std::string("-p") + kPassword}, {"fixture"}),
         kPassword},
        {"7zz_aes192", Run({"7zz", "a", "-tzip", "-bd", "-mem=AES192", std::string("-p") + kPassword}, {"fixture"}),
         kPassword},
        {"7zz_aes256", Run({"7zz", "a", "-tzip", "-bd", "-mem=AES256", std::string("-p") + kPassword}, {"fixture"}),
         kPassword},
        {"7zz_aes256_lzma",
         Run({"7zz", "a", "-tzip", "-bd", "-m0=LZMA", "-mem=AES256", std::string("-p") + kPassword}, {"fixture"}),
         kPassword},
        {"7zz_bzip2", Run({"7zz", "a", "-tzip", "-bd", "-m0=BZip2"}, {"fixture"})},
        {"7zz_lzma", Run({"7zz", "a", "-tzip", "-bd", "-m0=LZMA"}, {"fixture"})},
        {"7zz_lzma_end_marker", Run({"7zz", "a", "-tzip", "-bd", "-m0=LZMA:eos"}, {"fixture"})},
        {"7zz_xz", Run({"7zz", "a", "-tzip", "-bd", "-m0=XZ"}, {"fixture"})},
        {"7zz_deflate64", Run({"7zz", "a", "-tzip", "-bd", "-m0=Deflate64"}, {"fixture"})},
        {"7zz_deflate64_ultra", Run({"7zz", "a", "-tzip", "-bd", "-m0=Deflate64", "-mx=9"}, {"fixture"})},
        {"bsdtar", Run({"bsdtar", "--format", "zip", "-cf"}, {"fixture"})},
        {"bsdtar_stored", Run({"bsdtar", "--format", "zip", "--options", "zip:compression=store", "-cf"}, {"fixture"})},
        {"python_deflated", Python("deflated", "seekable")},
        {"python_stored", Python("stored", "seekable")},
        {"python_streamed", Python("deflated", "streamed")},
        {"python_bzip2", Python("bzip2", "seekable")},
        {"python_lzma", Python("lzma", "seekable")},
        {"python_lzma_streamed", Python("lzma", "streamed")},
    };
    return writers;
}

// Each test gets new drives, writes the fixture to C: and lets its writer pack it as
// D:\foreign.zip. If the writer fails, the assertion in SetUp ends the test before its body runs.
class ForeignArchive : public ::testing::TestWithParam<const Writer*> {
protected:
    static void SetUpTestSuite() { SetToolEnvironment(); }

    void SetUp() override
    {
        m_drives = std::make_unique<host::testing::TempDrives>("C;D");
        WriteFixture(m_drives->HostDir('C'));
        // The expected state is read back from the disk, so the tests compare with the very files
        // the tool was given.
        m_source = ReadTree(m_drives->HostDir('C'));
        const Place place{m_drives->HostDir('C'), m_drives->HostDir('D', "foreign.zip"), m_drives->Root()};
        ToolResult written = GetParam()->write(place);
        ASSERT_EQ(written.exitCode, 0) << written.output;
    }

    std::unique_ptr<host::testing::TempDrives> m_drives;
    Tree m_source;
};

TEST_P(ForeignArchive, ListsEveryEntryWithItsSizeDateAndEncryption)
{
    Listing listing = ListArchive("D:\\foreign.zip");
    ASSERT_EQ(listing.call.result, 0) << listing.call.Describe();
    ASSERT_EQ(listing.call.messages.size(), 0u) << listing.call.Describe();

    std::vector<std::string> files;
    const std::vector<std::string> knownDirs = FixtureDirectoryNames();
    const bool encrypted = *GetParam()->password != '\0';
    for (const ZIPENTRYINFO& e : listing.entries) {
        // Writers may differ in which directories they store, so a directory entry has to be a
        // known one but none is required. Files are held to more: the sorted lists must be equal,
        // which also catches a missing or doubled file.
        if (!e.name.empty() && e.name.back() == '/') {
            EXPECT_NE(std::find(knownDirs.begin(), knownDirs.end(), e.name), knownDirs.end()) << e.name;
            continue;
        }
        files.push_back(e.name);
        auto source = m_source.find(e.name);
        // This has to be an assertion that ends the test, because the next line reads through the
        // iterator.
        ASSERT_NE(source, m_source.end()) << "unexpected entry " << e.name;
        EXPECT_EQ(e.uncompressedSize, source->second.contents.size()) << e.name;
        EXPECT_EQ(e.dateText, kFixtureDateText) << e.name;
        EXPECT_EQ((e.attributes & kEntryEncrypted) != 0, encrypted) << e.name;
    }
    std::vector<std::string> expected = FixtureFileNames();
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

TEST_P(ForeignArchive, TestsCleanAndExtractsTheSameBytes)
{
    const std::string password = GetParam()->password;
    // Testing inflates and checks the entries without writing them, so a fault in reading shows up
    // apart from one in writing files. For writers without encryption the password is empty.
    EngineCall tested = TestArchive("D:\\foreign.zip", password);
    EXPECT_EQ(tested.result, 0) << tested.Describe();

    EngineCall extracted = ExtractArchive("D:\\foreign.zip", "D:\\out", password);
    ASSERT_EQ(extracted.result, 0) << extracted.Describe();
    // CompareTrees returns a description of the differences, so the empty string means that the
    // trees agree and a failure prints what differs.
    EXPECT_EQ(CompareTrees(m_source, ReadTree(m_drives->HostDir('D', "out")), 2), "");
}

// A class of its own lets the next test run for the encrypted writers alone; it takes over SetUp
// but does not run the two tests above a second time.
class EncryptedForeignArchive : public ForeignArchive {};

TEST_P(EncryptedForeignArchive, RefusesItsEntriesWithoutThePassword)
{
    // A wrong password passes the traditional encryption's one-byte check for about one entry in
    // 256; that entry then fails its CRC (39). The writers pick random headers, so allow it.
    const auto refused = [](int result, bool wrongPassword) {
        // 39 is accepted only when a password was given: with none there is nothing to decrypt
        // with, so a CRC error would mean that an encrypted entry had been read as plain data.
        return result == 44 || result == 41 || (wrongPassword && result == 39);
    };
    for (const char* given : {"", "wrong password"}) {
        const bool wrong = *given != '\0';
        EngineCall tested = TestArchive("D:\\foreign.zip", given);
        EXPECT_TRUE(refused(tested.result, wrong)) << "password '" << given << "': " << tested.Describe();
        EngineCall extracted = ExtractArchive("D:\\foreign.zip", "D:\\out", given);
        EXPECT_TRUE(refused(extracted.result, wrong)) << "password '" << given << "': " << extracted.Describe();
        // Nothing of an encrypted entry may reach the disk: no file, or at most an empty one.
        for (const auto& [path, node] : ReadTree(m_drives->HostDir('D', "out"))) {
            // Directories may be created, because their names need no password; a file counts as a
            // failure as soon as it holds a single byte.
            EXPECT_TRUE(node.type != TreeNode::Type::File || node.contents.empty()) << path;
        }
    }
}

std::vector<const Writer*> AllWriters()
{
    std::vector<const Writer*> all;
    for (const Writer& w : Writers()) all.push_back(&w);
    return all;
}

std::vector<const Writer*> EncryptedWriters()
{
    std::vector<const Writer*> encrypted;
    for (const Writer& w : Writers()) {
        if (*w.password != '\0') encrypted.push_back(&w);
    }
    return encrypted;
}

// The test's name ends in the writer's name instead of an index, so a failure names its tool and a
// filter such as "*7zz_aes*" can pick a group.
std::string WriterName(const ::testing::TestParamInfo<const Writer*>& info)
{
    return info.param->name;
}

// Without this overload the framework would print the parameter as a bare address, which changes
// from run to run.
void PrintTo(const Writer* w, std::ostream* os)
{
    *os << w->name;
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignArchive, ::testing::ValuesIn(AllWriters()), WriterName);
// Encrypted writers run in both suites: above with the right password, here with none and with a
// wrong one.
INSTANTIATE_TEST_SUITE_P(Writers, EncryptedForeignArchive, ::testing::ValuesIn(EncryptedWriters()), WriterName);

}  // namespace
}  // namespace vantzip::exttest
