/*
 * Runs the copy, move, remove and size functions on real files below temporary drives and compares
 * both the disk and the questions asked. Each test writes its files by DOS path, queues the
 * expected message boxes with their answers in a ScriptedPrompter, calls one operation and then
 * looks at what is left. Links, modes and pipes are made through the host path, because DOS paths
 * have no means for them. The later fixture adds CopyEntries, which works from directory entries
 * read beforehand and takes its filters from the current settings.
 */
#include "filemgr/diskqueries.h"
#include "filemgr/fileops.h"
#include "filemgr/fmentry.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

#include "bridge/statusdialogcore.h"
#include "host/dirsearch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "appcore/settings.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kelmar {
namespace {

namespace fs = std::filesystem;
using host::testing::ExpectedQuestion;
using host::testing::ScriptedPrompter;

using host::testing::Box;

// A status dialog that presses Cancel once the gauge has been set a given number of times.
class CancellingStatusDialog : public StatusDialogCore {
public:
    // The count must be at least 1 for a cancel to happen: 1 cancels on the first gauge value,
    // while a start at 0 steps to -1 and misses the comparison with zero.
    explicit CancellingStatusDialog(int cancelAfterGauges)
        : StatusDialogCore(nullptr, "Kelmar Status", ""), m_left(cancelAfterGauges)
    {
    }
    // The base class gets the value first, so the gauge is already up to date when Cancel is
    // called from within the running copy.
    void SetGauge(int value) override
    {
        StatusDialogCore::SetGauge(value);
        gauges.push_back(value);
        if (--m_left == 0) Cancel();
    }
    std::vector<int> gauges;

private:
    int m_left;
};

class FileOpsTest : public ::testing::Test {
protected:
    // CopyEntries filters by AddInclude, so a pattern left in the settings would make files vanish
    // from the copies. Members are built before SetUp runs, so m_settings already exists when this
    // changes the settings.
    void SetUp() override { CurrentSettings().Archive.AddInclude.clear(); }

    bool Write(const std::string& dosPath, const std::string& contents)
    {
        return m_drives.WriteFile(dosPath, contents);
    }
    bool Exists(const std::string& dosPath) { return host::PathExists(dosPath); }
    std::string Read(const std::string& dosPath) { return m_drives.ReadFile(dosPath); }
    // The path has to lie on a drive of m_drives, since the result is dereferenced without a
    // check.
    std::string Host(const std::string& dosPath) { return *host::DosToHost(dosPath); }

    // Whether the host reports read-only for a file without write permission (not as root).
    bool HostReportsReadOnly(const std::string& dosPath)
    {
        // A file whose attributes can't be read counts as not read-only, which makes the caller
        // skip its test rather than fail it.
        const std::optional<uint16_t> attributes = host::HostAttributes(Host(dosPath));
        return attributes && (*attributes & host::kAttrReadOnly) != 0;
    }

    // C: and D: are separate host directories, so copies between them cross drives. F: is given
    // 4096, less than the 8192-byte file that the free space test tries to put there.
    host::testing::TempDrives m_drives{"C;D;F=removable,4096"};
    kelmar::testing::ScopedSettings m_settings;
};

TEST_F(FileOpsTest, CopyOneFileCopiesContentsAndModificationTime)
{
    // The sizes run from an empty file to a pair one byte apart and a much longer one. From the
    // second round on, the target exists already and has to be replaced.
    for (size_t size : {size_t{0}, size_t{1}, size_t{61440}, size_t{61441}, size_t{200000}}) {
        std::string contents(size, '\0');
        // The pattern repeats every 23 bytes, and 61440 is 2671 * 23 + 7, so a block of that size
        // written twice or in the wrong place would not match.
        for (size_t i = 0; i < size; ++i) contents[i] = static_cast<char>('a' + i % 23);
        ASSERT_TRUE(Write("c:\\src.bin", contents));
        ASSERT_TRUE(host::SetFileModTime("c:\\src.bin", 800000000));
        ScriptedPrompter prompter;
        ASSERT_TRUE(CopyOneFile("c:\\src.bin", "d:\\copy.bin")) << size;
        EXPECT_EQ(Read("d:\\copy.bin"), contents) << size;
        EXPECT_EQ(host::GetFileStatus("d:\\copy.bin")->mtime, 800000000) << size;
    }
}

TEST_F(FileOpsTest, CopyOneFileReportsWhatItCannotOpenOrCreate)
{
    ASSERT_TRUE(Write("c:\\a.txt", "x"));
    ScriptedPrompter prompter;
    // Each answer is queued before the call that asks for it, because the operation waits for the
    // answer before it returns.
    prompter.Expect(Box("Unable to open c:\\missing.txt", host::Icon::Stop, host::Buttons::Ok), host::kIdOk);
    EXPECT_FALSE(CopyOneFile("c:\\missing.txt", "d:\\a.txt"));
    prompter.Expect(Box("Unable to create d:\\nodir\\a.txt", host::Icon::Stop, host::Buttons::Ok), host::kIdOk);
    EXPECT_FALSE(CopyOneFile("c:\\a.txt", "d:\\nodir\\a.txt"));
}

// The four files hold 5 + 3 + 2 + 10 = 20 bytes. Files that the filters drop still count as done;
// otherwise the gauge would end below 100 although the copy has finished. Patterns ignore case,
// and an exclude wins over an include, as readme.txt matches both.
TEST_F(FileOpsTest, CopyTreeFiltersFilesButCountsEverySize)
{
    ASSERT_TRUE(Write("c:\\docs\\readme.txt", "12345"));
    ASSERT_TRUE(Write("c:\\docs\\notes.txt", "123"));
    ASSERT_TRUE(Write("c:\\docs\\sub\\deep.txt", "12"));
    ASSERT_TRUE(Write("c:\\docs\\sub\\pic.bmp", "1234567890"));
    StatusDialogCore dialog(nullptr, "Kelmar Status", "");
    PROGRESSINFO progress;
    progress.bytesTotal = 20;
    progress.statusDialog = &dialog;
    ScriptedPrompter prompter;
    // The false keeps the name of the source directory, so the files land below d:\docs.
    ASSERT_TRUE(CopyTree("c:\\docs", "d:\\", "*.TXT", "READ*.*", false, &progress));
    EXPECT_EQ(Read("d:\\docs\\notes.txt"), "123");
    EXPECT_EQ(Read("d:\\docs\\sub\\deep.txt"), "12");
    EXPECT_FALSE(Exists("d:\\docs\\readme.txt"));
    EXPECT_FALSE(Exists("d:\\docs\\sub\\pic.bmp"));
    EXPECT_EQ(progress.bytesDone, 20u);
    EXPECT_EQ(dialog.Gauge(), 100);
}

TEST_F(FileOpsTest, CopyTreeIntoDestinationFlattensEveryLevel)
{
    ASSERT_TRUE(Write("c:\\t\\a.txt", "a"));
    ASSERT_TRUE(Write("c:\\t\\x\\y\\b.txt", "b"));
    ScriptedPrompter prompter;
    // The true drops the source directory and its subdirectories from the target paths, so b.txt
    // from two levels down lands beside a.txt. Empty filters let every file through, and a null
    // progress is accepted.
    ASSERT_TRUE(CopyTree("c:\\t", "d:\\", "", "", true, nullptr));
    EXPECT_EQ(Read("d:\\a.txt"), "a");
    EXPECT_EQ(Read("d:\\b.txt"), "b");
    EXPECT_FALSE(Exists("d:\\t"));
}

TEST_F(FileOpsTest, CopyTreeStopsAfterTheFileDuringWhichItWasCancelled)
{
    for (const char* name : {"c:\\t\\1.txt", "c:\\t\\2.txt", "c:\\t\\3.txt"}) ASSERT_TRUE(Write(name, "data"));
    // The first gauge value already cancels. The file being copied is still completed, and the
    // next one is not started.
    CancellingStatusDialog dialog(1);
    PROGRESSINFO progress;
    progress.bytesTotal = 12;
    progress.statusDialog = &dialog;
    ScriptedPrompter prompter;
    EXPECT_FALSE(CopyTree("c:\\t", "d:\\", "", "", false, &progress));
    // The number of copies is checked and not their names, so the test does not depend on the
    // order in which the directory is read.
    int copied = 0;
    for (const char* name : {"d:\\t\\1.txt", "d:\\t\\2.txt", "d:\\t\\3.txt"}) copied += Exists(name) ? 1 : 0;
    EXPECT_EQ(copied, 1);
}

TEST_F(FileOpsTest, CopyTreeAsksWhetherToSkipADirectoryItCannotCreate)
{
    ASSERT_TRUE(Write("c:\\t\\a.txt", "a"));
    // A file in the place of the parent directory makes creating d:\blocker\sub fail.
    ASSERT_TRUE(Write("d:\\blocker", "a file where a directory should go"));
    const ExpectedQuestion question =
        Box(NumberedMessage(kMsgCannotCreateCopyDirectory), host::Icon::None, host::Buttons::YesNo);
    // The error box comes first and the question after it. Yes skips the directory and lets
    // CopyTree return true, though nothing was copied; No makes it return false.
    for (int answer : {host::kIdYes, host::kIdNo}) {
        ScriptedPrompter prompter;
        prompter.Expect(
            Box("Unable to create directory 'd:\\blocker\\sub'", host::Icon::Exclamation, host::Buttons::Ok),
            host::kIdOk);
        prompter.Expect(question, answer);
        EXPECT_EQ(CopyTree("c:\\t", "d:\\blocker\\sub", "", "", false, nullptr), answer == host::kIdYes);
    }
}

TEST_F(FileOpsTest, CopyTreeRefusesToCopyATreeIntoItself)
{
    ASSERT_TRUE(Write("c:\\t\\a.txt", "a"));
    ScriptedPrompter prompter;
    prompter.Expect(Box("Cannot copy c:\\t into itself.", host::Icon::Stop, host::Buttons::Ok), host::kIdOk);
    EXPECT_FALSE(CopyTree("c:\\t", "c:\\t\\inner", "", "", false, nullptr));
}

TEST_F(FileOpsTest, ATreeIsNeverCopiedOrMovedOntoItselfOrIntoItself)
{
    ASSERT_TRUE(Write("c:\\t\\a.txt", "keep"));
    ASSERT_TRUE(Write("c:\\t\\s\\b.txt", "keep too"));
    // The link gives c:\t a second name, so a destination can lie inside the tree although its
    // path does not begin with c:\t. Comparing path texts would miss that.
    fs::create_directory_symlink(Host("c:\\t"), Host("c:\\tlink"));
    struct Case {
        const char* destination;
        bool intoDestination;
        bool move;
    };
    const Case cases[] = {
        {"c:\\", false, false},  // onto its own parent: the copy would be the tree itself
        {"c:\\", false, true},          {"c:\\t", true, false},  // flattened into itself
        {"c:\\t\\s", false, false},                              // below itself
        {"c:\\t\\s\\new", false, true},                          // below itself, not there yet
        {"c:\\tlink\\s", false, false},                          // below itself through a link
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        // A refused move shows the same text as a refused copy.
        prompter.Expect(Box("Cannot copy c:\\t into itself.", host::Icon::Stop, host::Buttons::Ok), host::kIdOk);
        const bool done = c.move ? MoveTree("c:\\t", c.destination, nullptr)
                                 : CopyTree("c:\\t", c.destination, "", "", c.intoDestination, nullptr);
        EXPECT_FALSE(done) << c.destination;
        // One tree serves all the cases, so both files are checked after each of them: a file
        // emptied or moved by one case would spoil the following ones.
        EXPECT_EQ(Read("c:\\t\\a.txt"), "keep") << c.destination;
        EXPECT_EQ(Read("c:\\t\\s\\b.txt"), "keep too") << c.destination;
    }
}

TEST_F(FileOpsTest, CopyOneFileNeverCopiesAFileOntoItself)
{
    ASSERT_TRUE(Write("c:\\f.txt", "contents"));
    // Both links are other names for the same data. Opening either for writing would empty the
    // source before it is read, and comparing paths alone would not notice.
    fs::create_symlink(Host("c:\\f.txt"), Host("c:\\link.txt"));
    fs::create_hard_link(Host("c:\\f.txt"), Host("c:\\hard.txt"));
    for (const char* destination : {"c:\\f.txt", "c:\\link.txt", "c:\\hard.txt"}) {
        ScriptedPrompter prompter;
        prompter.Expect(Box("Cannot copy c:\\f.txt onto itself.", host::Icon::Stop, host::Buttons::Ok), host::kIdOk);
        EXPECT_FALSE(CopyOneFile("c:\\f.txt", destination)) << destination;
        EXPECT_EQ(Read("c:\\f.txt"), "contents") << destination;
    }
}

TEST_F(FileOpsTest, CopyOneFileKeepsTheModeAndReplacesTheTargetOnlyWhenComplete)
{
    ASSERT_TRUE(Write("c:\\tool.sh", "#!/bin/sh\n"));
    ASSERT_EQ(::chmod(Host("c:\\tool.sh").c_str(), 0750), 0);
    ASSERT_TRUE(host::SetFileModTime("c:\\tool.sh", 900000000));
    // An existing target is replaced, unlike in MoveTree, which keeps it and reports the file.
    ASSERT_TRUE(Write("d:\\out\\tool.sh", "old version"));
    ScriptedPrompter prompter;
    ASSERT_TRUE(CopyOneFile("c:\\tool.sh", "d:\\out\\tool.sh"));
    struct stat info {};
    ASSERT_EQ(::stat(Host("d:\\out\\tool.sh").c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also carries, leaving the permissions to
    // compare.
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    EXPECT_EQ(info.st_mtime, 900000000);
    EXPECT_EQ(Read("d:\\out\\tool.sh"), "#!/bin/sh\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& item : fs::directory_iterator(Host("d:\\out")))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"tool.sh"});  // no temporary file left beside it
}

TEST_F(FileOpsTest, SpecialFilesAreSkippedWithAMessageAndNeverOpened)
{
    CurrentSettings().FileManager.ShowHiddenFiles = true;  // FIFOs are system files
    ASSERT_TRUE(Write("c:\\t\\a.txt", "a"));
    // Opening a pipe for reading normally waits until somebody opens it for writing, so a copy
    // that tried would hang here.
    ASSERT_EQ(::mkfifo(Host("c:\\t\\pipe").c_str(), 0600), 0);
    {
        ScriptedPrompter prompter;
        prompter.Expect(
            Box("c:\\t\\pipe is not a regular file and was not copied.", host::Icon::Stop, host::Buttons::Ok),
            host::kIdOk);
        // Asked for by name, the pipe makes the copy fail. Inside a tree, below, it costs one
        // message, and CopyTree still returns true with the other files copied.
        EXPECT_FALSE(CopyOneFile("c:\\t\\pipe", "d:\\pipe"));
        EXPECT_FALSE(Exists("d:\\pipe"));
    }
    ScriptedPrompter prompter;
    prompter.Expect(Box("c:\\t\\pipe is not a regular file and was not copied.", host::Icon::Stop, host::Buttons::Ok),
                    host::kIdOk);
    EXPECT_TRUE(CopyTree("c:\\t", "d:\\", "", "", false, nullptr));
    EXPECT_EQ(Read("d:\\t\\a.txt"), "a");
    EXPECT_FALSE(Exists("d:\\t\\pipe"));
}

TEST_F(FileOpsTest, LinksToDirectoriesAreCopiedAndMovedAsLinks)
{
    ASSERT_TRUE(Write("d:\\outside\\keep.txt", "keep"));
    ASSERT_TRUE(Write("c:\\t\\a.txt", "a"));
    fs::create_directory_symlink(Host("d:\\outside"), Host("c:\\t\\dirlink"));
    ScriptedPrompter prompter;
    // Following the link would copy the outside directory, and in a move would take its files
    // away. The link is made anew instead, with the same target path.
    ASSERT_TRUE(CopyTree("c:\\t", "c:\\copy", "", "", false, nullptr));
    // symlink_status looks at the link itself; a plain status call would follow it and report the
    // directory behind.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Host("c:\\copy\\t\\dirlink"))));
    EXPECT_EQ(fs::read_symlink(Host("c:\\copy\\t\\dirlink")), fs::path(Host("d:\\outside")));
    ASSERT_TRUE(MoveTree("c:\\t", "d:\\moved", nullptr));  // another drive: another directory here
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Host("d:\\moved\\t\\dirlink"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("c:\\t\\dirlink"))));
    EXPECT_EQ(Read("d:\\outside\\keep.txt"), "keep");
}

TEST_F(FileOpsTest, MoveTreeNeverOverwritesAnExistingFile)
{
    ASSERT_TRUE(Write("c:\\m\\a.txt", "new"));
    ASSERT_TRUE(Write("c:\\m\\b.txt", "b"));
    ASSERT_TRUE(Write("d:\\m\\a.txt", "old"));
    ScriptedPrompter prompter;
    // Both trees end in \m, so a.txt meets a file of its own name. The move reports it, returns
    // false and leaves both versions as they were. What becomes of b.txt is not fixed here.
    prompter.Expect(Box("d:\\m\\a.txt already exists and was not overwritten.", host::Icon::Stop, host::Buttons::Ok),
                    host::kIdOk);
    EXPECT_FALSE(MoveTree("c:\\m", "d:\\", nullptr));
    EXPECT_EQ(Read("d:\\m\\a.txt"), "old");
    EXPECT_EQ(Read("c:\\m\\a.txt"), "new");
}

TEST_F(FileOpsTest, MoveTreeRenamesFilesAndLeavesTheSourceDirectories)
{
    ASSERT_TRUE(Write("c:\\m\\a.txt", "a"));
    ASSERT_TRUE(Write("c:\\m\\s\\b.txt", "b"));
    ScriptedPrompter prompter;
    ASSERT_TRUE(MoveTree("c:\\m", "d:\\", nullptr));
    EXPECT_EQ(Read("d:\\m\\a.txt"), "a");
    EXPECT_EQ(Read("d:\\m\\s\\b.txt"), "b");
    EXPECT_FALSE(Exists("c:\\m\\a.txt"));
    EXPECT_FALSE(Exists("c:\\m\\s\\b.txt"));
    // Just the files move. The emptied directories stay behind, so getting rid of the source needs
    // a further step such as RemoveTree.
    EXPECT_TRUE(Exists("c:\\m\\s"));
}

TEST_F(FileOpsTest, RemoveTreeRemovesEveryLevel)
{
    ASSERT_TRUE(Write("c:\\r\\a.txt", "a"));
    ASSERT_TRUE(Write("c:\\r\\s\\t\\b.txt", "b"));
    ASSERT_TRUE(m_drives.MakeDirs("c:\\r\\empty"));
    ScriptedPrompter prompter;
    EXPECT_TRUE(RemoveTree("c:\\r"));
    EXPECT_FALSE(Exists("c:\\r"));
}

TEST_F(FileOpsTest, RemoveTreeRemovesLinksButNeverWhatTheyPointTo)
{
    ASSERT_TRUE(Write("d:\\outside\\keep.txt", "keep"));
    ASSERT_TRUE(Write("d:\\outside.txt", "keep too"));
    ASSERT_TRUE(m_drives.MakeDirs("c:\\r\\s"));
    // Three kinds of link are covered: to a directory, to a file and to nothing. The last one
    // appears missing to any check that follows links, yet it must go too, or its directory could
    // not be removed.
    fs::create_directory_symlink(Host("d:\\outside"), Host("c:\\r\\s\\dirlink"));
    fs::create_symlink(Host("d:\\outside.txt"), Host("c:\\r\\filelink"));
    fs::create_symlink(Host("d:\\nothing"), Host("c:\\r\\dangling"));
    ScriptedPrompter prompter;
    EXPECT_TRUE(RemoveTree("c:\\r"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("c:\\r"))));
    EXPECT_EQ(Read("d:\\outside\\keep.txt"), "keep");
    EXPECT_EQ(Read("d:\\outside.txt"), "keep too");

    // A link named as the tree itself goes, its target stays.
    fs::create_directory_symlink(Host("d:\\outside"), Host("c:\\toplink"));
    EXPECT_TRUE(RemoveTree("c:\\toplink"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("c:\\toplink"))));
    EXPECT_EQ(Read("d:\\outside\\keep.txt"), "keep");
}

TEST_F(FileOpsTest, RemoveTreeNeverEmptiesADriveRoot)
{
    ASSERT_TRUE(Write("c:\\a.txt", "a"));
    ScriptedPrompter prompter;
    // The root is refused with a plain false and no question, and its files stay.
    EXPECT_FALSE(RemoveTree("c:\\"));
    EXPECT_TRUE(Exists("c:\\a.txt"));
}

TEST_F(FileOpsTest, RemoveTreeAsksBeforeDeletingAReadOnlyFile)
{
    ASSERT_TRUE(Write("c:\\r\\ro.txt", "x"));
    ::chmod(Host("c:\\r\\ro.txt").c_str(), 0444);
    // Root may write to a file of mode 0444, so the host would not report it read-only and the
    // question would not come.
    if (!HostReportsReadOnly("c:\\r\\ro.txt"))
        GTEST_SKIP() << "files without write permission are writable for this user";
    {
        ScriptedPrompter prompter;
        prompter.Expect(
            Box("File c:\\r\\ro.txt is readonly.\nDelete anyway?", host::Icon::Question, host::Buttons::YesNo),
            host::kIdNo);
        // No keeps the file, and with it the directory, so the call returns false. The same tree
        // then serves for the answer Yes.
        EXPECT_FALSE(RemoveTree("c:\\r"));
        EXPECT_TRUE(Exists("c:\\r\\ro.txt"));
    }
    ScriptedPrompter prompter;
    prompter.Expect(Box("File c:\\r\\ro.txt is readonly.\nDelete anyway?", host::Icon::Question, host::Buttons::YesNo),
                    host::kIdYes);
    EXPECT_TRUE(RemoveTree("c:\\r"));
    EXPECT_FALSE(Exists("c:\\r"));
}

TEST_F(FileOpsTest, ContainsFilesLooksBelowOnlyWhenAskedTo)
{
    ASSERT_TRUE(m_drives.MakeDirs("c:\\e\\x\\y"));
    // Directories alone are not files, however deep they go. A missing directory gives false as
    // well, so the result can't tell empty from absent.
    EXPECT_FALSE(ContainsFiles("c:\\e", true));
    ASSERT_TRUE(Write("c:\\e\\x\\y\\f.txt", "f"));
    EXPECT_TRUE(ContainsFiles("c:\\e", true));
    EXPECT_FALSE(ContainsFiles("c:\\e", false));
    EXPECT_FALSE(ContainsFiles("c:\\missing", true));
}

TEST_F(FileOpsTest, TreeSizeSumsEveryLevel)
{
    ASSERT_TRUE(Write("c:\\s\\a", "123"));
    ASSERT_TRUE(Write("c:\\s\\b\\c", "4567"));
    ASSERT_TRUE(m_drives.MakeDirs("c:\\s\\empty"));
    ASSERT_TRUE(m_drives.MakeDirs("c:\\e"));
    // 3 + 4 bytes, with or without the closing backslash. An empty directory gives 0, an empty
    // drive root 1 and a missing path -1, so callers have to treat a negative result as failure
    // and not add it up.
    EXPECT_EQ(TreeSize("c:\\s"), 7);
    EXPECT_EQ(TreeSize("c:\\s\\"), 7);
    EXPECT_EQ(TreeSize("c:\\e"), 0);
    EXPECT_EQ(TreeSize("d:\\"), 1);  // an empty root
    EXPECT_EQ(TreeSize("c:\\missing"), -1);
}

class CopyEntriesTest : public FileOpsTest {
protected:
    // The entries reflect the disk at the time of this call, so files have to be written before
    // it. The caller must keep the returned root, because the pointers passed to CopyEntries point
    // into its tree. EXPECT is used since ASSERT needs a function returning void.
    std::unique_ptr<FMENTRY> ReadRoot(char letter)
    {
        auto root = MakeRoot(letter, true);
        EXPECT_TRUE(root->readOk);
        return root;
    }
};

TEST_F(CopyEntriesTest, OnlyEmptyDirectoriesGiveNoFilesToAdd)
{
    ASSERT_TRUE(m_drives.MakeDirs("c:\\e1\\deeper"));
    ASSERT_TRUE(m_drives.MakeDirs("c:\\e2"));
    auto root = ReadRoot('c');
    std::vector<FMENTRY*> entries = {root->FindSubdirectory("e1"), root->FindSubdirectory("e2")};
    ScriptedPrompter prompter;
    prompter.Expect(Box("No files to add!", host::Icon::Exclamation, host::Buttons::Ok), host::kIdOk);
    // The check comes before any copying: no empty d:\e1 is left behind.
    EXPECT_FALSE(CopyEntries("d:\\", entries, false, nullptr, nullptr, CopyHalf::First));
    EXPECT_FALSE(Exists("d:\\e1"));
}

TEST_F(CopyEntriesTest, FilesAndDirectoriesAreCopiedThroughTheAddFilter)
{
    CurrentSettings().Archive.AddInclude = "*.TXT";
    CurrentSettings().Archive.AddExclude = "READ*.*";
    ASSERT_TRUE(Write("c:\\readme.txt", "skip"));
    ASSERT_TRUE(Write("c:\\notes.txt", "take"));
    ASSERT_TRUE(Write("c:\\dir\\inner.txt", "in"));
    ASSERT_TRUE(Write("c:\\dir\\readme.txt", "skip"));
    auto root = ReadRoot('c');
    std::vector<FMENTRY*> entries = {root->children.at("readme.txt").get(), root->children.at("notes.txt").get(),
                                     root->FindSubdirectory("dir")};
    StatusDialogCore dialog(nullptr, "Kelmar Status", "");
    ScriptedPrompter prompter;
    // The total is 4 + 4 + 2 + 4 = 14 bytes, filtered files included, and the two halves together
    // make 28. The result of 85.7 percent is cut to 85.
    ASSERT_TRUE(CopyEntries("d:\\", entries, false, nullptr, &dialog, CopyHalf::Second));
    EXPECT_EQ(Read("d:\\notes.txt"), "take");
    EXPECT_EQ(Read("d:\\dir\\inner.txt"), "in");
    EXPECT_FALSE(Exists("d:\\readme.txt"));
    EXPECT_FALSE(Exists("d:\\dir\\readme.txt"));
    EXPECT_EQ(dialog.OperationText(), "Copying Directory dir");
    // The second half counts from 14 of 28; the filtered readme.txt adds nothing, the tree all
    // of its 6 bytes: 14 + 4 + 6 of 28.
    EXPECT_EQ(dialog.Gauge(), 85);
}

TEST_F(CopyEntriesTest, ChecksTheFreeSpaceOfTheDestination)
{
    // 8192 bytes against the 4096 of F:. The message comes before the copy starts, so no partial
    // file remains.
    ASSERT_TRUE(Write("c:\\big.bin", std::string(8192, 'b')));
    auto root = ReadRoot('c');
    std::vector<FMENTRY*> entries = {root->children.at("big.bin").get()};
    ScriptedPrompter prompter;
    prompter.Expect(Box(NumberedMessage(kMsgTempDriveFull), host::Icon::Stop, host::Buttons::Ok), host::kIdOk);
    EXPECT_FALSE(CopyEntries("f:\\", entries, false, nullptr, nullptr, CopyHalf::First));
    EXPECT_FALSE(Exists("f:\\big.bin"));
}

}  // namespace
}  // namespace kelmar
