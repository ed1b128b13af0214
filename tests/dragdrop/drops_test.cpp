// Drops handed their payloads directly, through the real engine on temporary drives.

#include "archive/addchecks.h"
#include "archive/opsupport.h"
#include "archive/treebuild.h"
#include "dragdrop/archivedrop.h"
#include "dragdrop/managerdrop.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"
#include "tests/archive/opsfixture.h"

#include "appcore/settings.h"
#include "bridge/bridge.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelmar::testing {
namespace {

// Fixture for drops onto an archive. It writes small archives, wraps them as drop targets for
// either pane, and reads back the entries, the raw bytes and the leftover staging directories, so
// a test can check both what arrived and what had to stay as it was.
class DropTest : public ArchiveOpsTest {
protected:
    // An archive document on a stored ZIP written for the test.
    struct OpenArchive {
        // Owns the node tree. Node pointers handed to a drop point into it, so the source archive
        // has to stay open until the outcome has been compared.
        TestArchiveDocument doc;
        host::Document views;
        // Takes a path with backslashes, unlike the stored entry names with their forward slashes.
        // An empty path gives the top level, which the lookup of top.txt relies on.
        ZIPNODE* Directory(const std::string& path) const { return FindDirectory(doc.root.get(), path); }
        ZIPNODE* File(const std::string& directory, const std::string& name) const
        {
            // The directory has to be in the archive, as its children are searched right away.
            return Directory(directory)->children.Find(name);
        }
    };
    // The ZIP must be on disk before the tree is built, because the tree is read back from that
    // file. Calling this again with the same path starts over with the new entries, which the
    // loops below use to keep one round's result out of the next.
    std::unique_ptr<OpenArchive> Open(const std::string& dosPath, const std::vector<StoredEntry>& entries)
    {
        WriteZip(dosPath, entries);
        auto open = std::make_unique<OpenArchive>();
        open->doc.path = dosPath;
        open->doc.root = BuildFromArchive(dosPath);
        return open;
    }

    // The file entries of an archive, sorted.
    static std::vector<std::string> Files(const std::string& archive)
    {
        std::vector<std::string> out;
        const int64_t count = CountEntries(archive, false);
        // Nothing passed to NextEntryInfo carries a position, so the engine keeps its place
        // between calls, and the count tells the loop when to stop. A failed read ends the list
        // early, which then shows up as a mismatch in the comparing test.
        for (int64_t i = 0; i < count; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (!NextEntryInfo(archive, info)) break;
            // Directory entries end in a slash and are left out, so an entry such as "dest/" never
            // appears in an expected list.
            if (!info.name.empty() && info.name.back() != '/') out.push_back(info.name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string Bytes(const std::string& dosPath) const
    {
        // Binary mode keeps the bytes exact, so comparing the results from before and after a
        // refused drop shows whether the archive was rewritten at all.
        std::ifstream in(Host(dosPath), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Staging directories still in the temporary directory.
    int StagingLeft() const
    {
        int left = 0;
        std::error_code ec;
        // With the error code, a directory that cannot be read gives an empty range instead of an
        // exception, and the count stays 0.
        for (const auto& e : std::filesystem::directory_iterator(Host("c:\\tmp"), ec))
            if (e.path().filename().string().rfind("KLMV", 0) == 0) ++left;
        return left;
    }

    std::unique_ptr<FMENTRY> Entry(const std::string& parent, const std::string& name, FMENTRY::Kind kind)
    {
        // file_size throws when the file is missing, so a test has to write the file before it
        // makes the entry. Directories get size 0.
        const uint64_t size = kind == FMENTRY::File ? std::filesystem::file_size(Host(parent + "\\" + name)) : 0;
        return MakeChild(nullptr, parent, name, kind, size, kind == FMENTRY::File ? kAttrArchive : kAttrDirectory);
    }

    // An empty row stands for a drop beside the rows: the node is null and the material goes to
    // the top level of the archive.
    ArchiveDropTarget OnDirectories(OpenArchive& a, const std::string& row)
    {
        return {a.doc, a.views, nullptr, ArchivePane::Directories, row.empty() ? nullptr : a.Directory(row)};
    }
    ArchiveDropTarget OnFiles(OpenArchive& a, const std::string& current)
    {
        // The file pane has no row to aim at; its destination is the document's current directory,
        // so this helper changes the document as well as describing the target. Null means the top
        // level.
        a.doc.current = current.empty() ? nullptr : a.Directory(current);
        return {a.doc, a.views, nullptr, ArchivePane::Files, nullptr};
    }

    // Offers a first-level directory, a deeper one with a subdirectory of its own, and a file at
    // the top.
    const std::vector<StoredEntry> docs = {
        {"docs/old/a.txt", "a"}, {"docs/old/sub/b.txt", "bb"}, {"docs/c.txt", "ccc"}, {"top.txt", "t"}};
};

// StoreFullPath decides whether the levels above the dragged directory are kept. Dragging docs\old
// onto dest gives dest/old/a.txt without it and dest/docs/old/a.txt with it. A first-level
// directory such as docs has no levels above it, so both settings give the same entries.
TEST_F(DropTest, ArchiveDirectoryOntoDirectoryRowKeepsTheLevelsTheSettingAsksFor)
{
    struct Case {
        const char* dragged;
        bool storeFullPath;
        std::vector<std::string> expected;
    } cases[] = {
        {"docs\\old", false, {"dest/old/a.txt", "dest/old/sub/b.txt", "dest/x.txt"}},
        {"docs\\old", true, {"dest/docs/old/a.txt", "dest/docs/old/sub/b.txt", "dest/x.txt"}},
        {"docs", false, {"dest/docs/c.txt", "dest/docs/old/a.txt", "dest/docs/old/sub/b.txt", "dest/x.txt"}},
        {"docs", true, {"dest/docs/c.txt", "dest/docs/old/a.txt", "dest/docs/old/sub/b.txt", "dest/x.txt"}},
    };
    for (const Case& c : cases) {
        CurrentSettings().Archive.StoreFullPath = c.storeFullPath;
        auto source = Open("c:\\zips\\source.zip", docs);
        auto target = Open("d:\\target.zip", {{"dest/x.txt", "x"}});
        ZIPNODE* node = source->Directory(c.dragged);
        const DropOutcome outcome =
            DropArchiveEntries(OnDirectories(*target, "dest"), {"c:\\zips\\source.zip", {node}});
        EXPECT_TRUE(outcome.done) << c.dragged << c.storeFullPath;
        EXPECT_EQ(Files("d:\\target.zip"), c.expected) << c.dragged << c.storeFullPath;
        // The outcome names the dragged node itself, not the files below it, and only because
        // everything below it arrived.
        EXPECT_EQ(outcome.arrivedNodes, std::vector<ZIPNODE*>{node});
        EXPECT_EQ(StagingLeft(), 0);
        EXPECT_EQ(status.alive, 0);
    }
}

// The dragged node is the root, which stands for the whole archive, so the directory it becomes is
// named after the file: backup.zip turns into target/backup, with the tree inside kept as d/b.txt.
TEST_F(DropTest, AWholeArchiveStoresUnderItsNameWithoutExtension)
{
    auto source = Open("c:\\zips\\backup.zip", {{"a.txt", "a"}, {"d/b.txt", "b"}});
    auto target = Open("d:\\other.zip", {{"target/keep.txt", "k"}});
    const DropOutcome outcome =
        DropArchiveEntries(OnDirectories(*target, "target"), {"c:\\zips\\backup.zip", {source->doc.root.get()}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Files("d:\\other.zip"),
              (std::vector<std::string>{"target/backup/a.txt", "target/backup/d/b.txt", "target/keep.txt"}));
    // The tree was rebuilt and the new material is the current directory.
    ASSERT_NE(target->doc.current, nullptr);
    EXPECT_EQ(SpelledPath(target->doc.current), "target\\backup");
    EXPECT_EQ(StagingLeft(), 0);
}

TEST_F(DropTest, TheFilePaneFlattensEverythingIntoTheCurrentDirectory)
{
    auto source = Open("c:\\zips\\source.zip", docs);
    auto target = Open("d:\\target.zip", {{"flat/x.txt", "x"}});
    ZIPNODE* a = source->File("docs\\old", "a.txt");
    ZIPNODE* c = source->File("docs", "c.txt");
    // The two files come from different directories, docs\old and docs, yet end up side by side in
    // flat, without any of their source levels.
    DropOutcome outcome = DropArchiveEntries(OnFiles(*target, "flat"), {"c:\\zips\\source.zip", {a, c}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Files("d:\\target.zip"), (std::vector<std::string>{"flat/a.txt", "flat/c.txt", "flat/x.txt"}));

    // A whole directory too; at the top level its files land there, after the question that
    // entries of the top level may be overwritten.
    target = Open("d:\\target.zip", {{"x.txt", "x"}});
    prompter.Expect(Box(NumberedMessage(kMsgMayOverwrite), host::Icon::Question, host::Buttons::YesNo), host::kIdYes);
    // The files lie on three levels, docs/c.txt, docs/old/a.txt and docs/old/sub/b.txt, and all
    // become plain names next to x.txt.
    outcome = DropArchiveEntries(OnFiles(*target, ""), {"c:\\zips\\source.zip", {source->Directory("docs")}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Files("d:\\target.zip"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "x.txt"}));
    EXPECT_EQ(StagingLeft(), 0);
}

// arrivedNodes is the list a move may delete from the source, so a node belongs in it only when
// nothing below it was lost on the way.
TEST_F(DropTest, AMoveMayDeleteOnlyTheArchiveNodesThatArrivedWhole)
{
    // A file the add lists leave out never reaches the target: its directory stays in the source.
    CurrentSettings().Archive.AddExclude = "*.bak";
    auto source =
        Open("c:\\zips\\source.zip",
             {{"keep/a.txt", "a"}, {"keep/b.bak", "b"}, {"one/x.txt", "1"}, {"two/x.txt", "2"}, {"two/y.txt", "y"}});
    auto target = Open("d:\\target.zip", {{"t/z.txt", "z"}});
    DropOutcome outcome =
        DropArchiveEntries(OnDirectories(*target, "t"), {"c:\\zips\\source.zip", {source->Directory("keep")}});
    // The drop counts as done although b.bak was left out. This flag alone therefore does not
    // allow deleting the source; the empty node list below is what keeps the directory.
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Files("d:\\target.zip"), (std::vector<std::string>{"t/keep/a.txt", "t/z.txt"}));
    EXPECT_TRUE(outcome.arrivedNodes.empty());

    // Two files of one name flattened into one directory: only one can be there, so neither goes.
    CurrentSettings().Archive.AddExclude.clear();
    // A drop from an archive extracts first and adds afterwards. Both steps are set to overwrite
    // silently, so the clash of the two x.txt files raises no question.
    CurrentSettings().Archive.AddOverwrite = OverwriteMode::Always;
    CurrentSettings().Archive.ExtractOverwrite = OverwriteMode::Always;
    ZIPNODE* x1 = source->File("one", "x.txt");
    ZIPNODE* x2 = source->File("two", "x.txt");
    ZIPNODE* y = source->File("two", "y.txt");
    outcome = DropArchiveEntries(OnFiles(*target, "t"), {"c:\\zips\\source.zip", {x1, x2, y}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.arrivedNodes, std::vector<ZIPNODE*>{y});
    EXPECT_EQ(StagingLeft(), 0);
}

TEST_F(DropTest, ADirectoryOfEmptyDirectoriesHasNothingToExtractThenNothingToAdd)
{
    auto source = Open("c:\\zips\\empty.zip", {{"e/", ""}, {"e/f/", ""}, {"e/g/", ""}, {"z.txt", "z"}});
    auto target = Open("d:\\target.zip", {{"x.txt", "x"}});
    const std::string before = Bytes("d:\\target.zip");
    // The boxes come in this order because closing the first does not end the drop: the add step
    // still runs and finds nothing either. The file z.txt lies outside e and plays no part.
    prompter.Expect(Box("No files to extract!", host::Icon::Exclamation), host::kIdOk);
    prompter.Expect(Box("No files to add!", host::Icon::Exclamation), host::kIdOk);
    const DropOutcome outcome =
        DropArchiveEntries(OnDirectories(*target, ""), {"c:\\zips\\empty.zip", {source->Directory("e")}});
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.arrivedNodes.empty());
    EXPECT_EQ(Bytes("d:\\target.zip"), before);
    EXPECT_EQ(StagingLeft(), 0);
}

// A full path is stored without its drive: c:\work\docs\a.txt becomes work/docs/a.txt. Without the
// setting only the dragged folder's own name remains, as docs/a.txt. A row puts its directory in
// front in either case.
TEST_F(DropTest, FileManagerFolderOntoTheDirectoryPane)
{
    WriteFile("c:\\work\\docs\\a.txt", "a");
    WriteFile("c:\\work\\docs\\sub\\b.txt", "b");
    struct Case {
        const char* row;
        bool storeFullPath;
        std::vector<std::string> expected;
    } cases[] = {
        {"", true, {"work/docs/a.txt", "work/docs/sub/b.txt", "x.txt"}},  // straight from the disk
        {"", false, {"docs/a.txt", "docs/sub/b.txt", "x.txt"}},           // staged
        {"dest", true, {"dest/work/docs/a.txt", "dest/work/docs/sub/b.txt", "x.txt"}},
        {"dest", false, {"dest/docs/a.txt", "dest/docs/sub/b.txt", "x.txt"}},
    };
    for (const Case& c : cases) {
        CurrentSettings().Archive.StoreFullPath = c.storeFullPath;
        // The explicit "dest/" entry makes the row exist in the tree, so that it can be looked up
        // as a target.
        auto target = Open("d:\\target.zip", {{"x.txt", "x"}, {"dest/", ""}});
        auto folder = Entry("c:\\work", "docs", FMENTRY::Directory);
        const DropOutcome outcome = DropFileManagerEntries(OnDirectories(*target, c.row), {{folder.get()}});
        EXPECT_TRUE(outcome.done) << c.row << c.storeFullPath;
        EXPECT_EQ(Files("d:\\target.zip"), c.expected) << c.row << c.storeFullPath;
        // File manager drops report single files, so the folder counts as its two files, a.txt and
        // sub\b.txt, and not as one item.
        EXPECT_EQ(outcome.arrivedFiles.size(), 2u) << "both files may go after a move";
        EXPECT_EQ(StagingLeft(), 0);
    }
}

TEST_F(DropTest, ADirectoryHoldingTheTemporaryDirectoryIsRefusedByItsText)
{
    WriteFile("c:\\t\\a.txt", "a");
    auto target = Open("d:\\target.zip", {{"x.txt", "x"}});
    const std::string before = Bytes("d:\\target.zip");
    auto dir = Entry("c:", "t", FMENTRY::Directory);  // "c:\t" is part of "c:\tmp"
    // The pane makes no difference: both refuse with the same Stop box before anything is written
    // to the archive.
    for (ArchivePane pane : {ArchivePane::Directories, ArchivePane::Files}) {
        prompter.Expect(Box(NumberedMessage(kMsgRecursion), host::Icon::Stop), host::kIdOk);
        ArchiveDropTarget t{target->doc, target->views, nullptr, pane, nullptr};
        EXPECT_FALSE(DropFileManagerEntries(t, {{dir.get()}}).done);
    }
    EXPECT_EQ(Bytes("d:\\target.zip"), before);
}

TEST_F(DropTest, MovingFilesOntoTheTopLevelFilePaneLetsThemGoOnlyWhenTheAddHeld)
{
    WriteFile("c:\\in\\a.txt", "a");
    WriteFile("c:\\in\\b.txt", "b");
    auto a = Entry("c:\\in", "a.txt", FMENTRY::File);
    auto b = Entry("c:\\in", "b.txt", FMENTRY::File);

    CurrentSettings().Archive.VerifyFiles = true;
    // With VerifyFiles on, the add is followed by a test of the result. This predicate makes every
    // such test fail, which brings up the integrity message.
    FailTestsWhere([](const std::vector<std::string>&) { return true; });
    auto target = Open("d:\\target.zip", {{"x.txt", "x"}});
    prompter.Expect(Box(NumberedMessage(kMsgIntegrityCompromised), host::Icon::Stop), host::kIdOk);
    // No overwrite question is queued here, although archive entries dropped on the top level of
    // this pane do ask one.
    DropOutcome outcome = DropFileManagerEntries(OnFiles(*target, ""), {{a.get(), b.get()}});
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.arrivedFiles.empty()) << "a failed add deletes no source";

    // Null removes the forced failure, so the same two files now go through into a freshly written
    // archive.
    FailTestsWhere(nullptr);
    target = Open("d:\\target.zip", {{"x.txt", "x"}});
    outcome = DropFileManagerEntries(OnFiles(*target, ""), {{a.get(), b.get()}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Files("d:\\target.zip"), (std::vector<std::string>{"a.txt", "b.txt", "x.txt"}));
    // The order of the arrived files is not part of the check, so a sorted copy is compared.
    std::vector<std::string> arrived = outcome.arrivedFiles;
    std::sort(arrived.begin(), arrived.end());
    // The paths are host paths, not the DOS spelling the entries were made with.
    EXPECT_EQ(arrived, (std::vector<std::string>{Host("c:\\in\\a.txt"), Host("c:\\in\\b.txt")}));
}

// Files are reported one by one, so an excluded file keeps only itself from being deleted by a
// move. For archive nodes the same exclusion holds back the whole dragged directory.
TEST_F(DropTest, AFileTheAddListsExcludeArrivesNowhereAndStays)
{
    WriteFile("c:\\in\\sub\\a.txt", "a");
    WriteFile("c:\\in\\sub\\skip.bak", "s");
    CurrentSettings().Archive.AddExclude = "*.bak";
    auto target = Open("d:\\target.zip", {{"dest/", ""}});
    auto dir = Entry("c:\\in", "sub", FMENTRY::Directory);
    const DropOutcome outcome = DropFileManagerEntries(OnDirectories(*target, "dest"), {{dir.get()}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Files("d:\\target.zip"), std::vector<std::string>{"dest/sub/a.txt"});
    EXPECT_EQ(outcome.arrivedFiles, std::vector<std::string>{Host("c:\\in\\sub\\a.txt")});
}

TEST_F(DropTest, ACancelledDropLeavesTheArchiveAndTheSources)
{
    WriteFile("c:\\in\\sub\\a.txt", std::string(200000, 'a'));
    auto target = Open("d:\\target.zip", {{"dest/x.txt", "x"}});
    const std::string before = Bytes("d:\\target.zip");
    // Cancels from inside the drop, at the first status text that begins with "Adding", so the add
    // has begun by then. The IsCancelled check keeps later texts from cancelling again.
    status.onText = [](StatusDialog& dialog) {
        if (dialog.OperationText().rfind("Adding", 0) == 0 && !dialog.IsCancelled()) dialog.Cancel();
    };
    auto dir = Entry("c:\\in", "sub", FMENTRY::Directory);
    const DropOutcome outcome = DropFileManagerEntries(OnDirectories(*target, "dest"), {{dir.get()}});
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.arrivedFiles.empty());
    EXPECT_EQ(Bytes("d:\\target.zip"), before);
    EXPECT_TRUE(Exists("c:\\in\\sub\\a.txt"));
    EXPECT_EQ(StagingLeft(), 0);
}

// Calls the check directly, without a drop. It receives the candidates and their count, and lowers
// the count to those that remain, so only the first count elements mean anything afterwards.
TEST_F(DropTest, ExistingEntriesAreCheckedAsAddOverwriteSays)
{
    WriteZip("d:\\target.zip", {{"a.txt", "a"}, {"b.txt", "b"}});
    auto items = [] {
        std::vector<AddCandidate> v;
        // The origin is the vector's size before the push, so the candidates are numbered 0, 1 and
        // 2. Each part of the test takes a new list, because the check alters the one it gets.
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            v.push_back({.path = std::string("c:\\in\\") + n, .name = n, .origin = static_cast<int>(v.size())});
        return v;
    };
    auto kept = [](const std::vector<AddCandidate>& v, int count) {
        std::vector<std::string> names;
        // Looks only at the elements that survived and sorts their names, so the check is free to
        // reorder them.
        for (int i = 0; i < count; ++i) names.push_back(v[i].name);
        std::sort(names.begin(), names.end());
        return names;
    };
    const ExistingEntryQuery query{"d:\\target.zip", false, false, "", nullptr};

    // Prompt: No drops the first, Yes keeps the second.
    asker.Expect({"Overwrite file:\ta.txt?", "Confirm File Overwrite", true, false, kAnswerNo});
    asker.Expect({"Overwrite file:\tb.txt?", "Confirm File Overwrite", true, false, kAnswerYes});
    auto v = items();
    int count = 3;
    EXPECT_TRUE(CheckExistingEntries(query, v, count));
    EXPECT_EQ(kept(v, count), (std::vector<std::string>{"b.txt", "c.txt"}));

    // Prompt: Yes to All keeps everything without a second question.
    asker.Expect({"Overwrite file:\ta.txt?", "Confirm File Overwrite", true, false, kAnswerYesToAll});
    v = items();
    count = 3;
    EXPECT_TRUE(CheckExistingEntries(query, v, count));
    EXPECT_EQ(count, 3);

    // Never: no question, the existing ones drop out; when all do, message 199.
    CurrentSettings().Archive.AddOverwrite = OverwriteMode::Never;
    v = items();
    count = 3;
    EXPECT_TRUE(CheckExistingEntries(query, v, count));
    EXPECT_EQ(kept(v, count), std::vector<std::string>{"c.txt"});
    v = items();
    // A count of 2 hides c.txt from the check. Both remaining candidates exist already, so nothing
    // is left to add and the result is false.
    count = 2;
    prompter.Expect(Box(NumberedMessage(kMsgNoNewFilesToAdd), host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(CheckExistingEntries(query, v, count));

    // Always: no check at all.
    CurrentSettings().Archive.AddOverwrite = OverwriteMode::Always;
    v = items();
    count = 3;
    EXPECT_TRUE(CheckExistingEntries(query, v, count));
    EXPECT_EQ(count, 3);
}

// The directory's name alone triggers the question: the archive holds docs/old.txt and the folder
// brings a.txt, so no two files clash. Answering No ends the drop with the archive unchanged.
TEST_F(DropTest, ADirectoryAlreadyInTheArchiveAsksFirst)
{
    WriteFile("c:\\in\\docs\\a.txt", "a");
    auto target = Open("d:\\target.zip", {{"docs/old.txt", "o"}});
    const std::string before = Bytes("d:\\target.zip");
    auto dir = Entry("c:\\in", "docs", FMENTRY::Directory);
    prompter.Expect(Box(NumberedMessage(kMsgDirectoryExistsInArchive), host::Icon::Question, host::Buttons::YesNo),
                    host::kIdNo);
    EXPECT_FALSE(DropFileManagerEntries(OnDirectories(*target, ""), {{dir.get()}}).done);
    EXPECT_EQ(Bytes("d:\\target.zip"), before);
    EXPECT_EQ(StagingLeft(), 0);
}

// Fixture for drops onto the disk: a file manager document showing c:\work serves as the target
// for either pane.
class DiskDropTest : public DropTest {
protected:
    void SetUp() override
    {
        // The order matters: the directory has to exist to be found, and the drive has to be
        // selected first because the path passed to GoToPath names none. A failed ASSERT here
        // keeps the test body from running, so the tests can rely on a valid current directory.
        drives.MakeDirs("c:\\work");
        ASSERT_TRUE(fm.SelectDrive('c', true));
        fm.GoToPath("\\work");
        ASSERT_NE(fm.Current(), nullptr);
        ASSERT_EQ(fm.Current()->name, "work");
    }
    // Reads the current directory at the moment of the call, so a test that wants another row has
    // to go there first.
    ManagerDropTarget OnDirectoryRow() { return {fm, nullptr, ManagerPane::Directories, fm.Current()}; }
    ManagerDropTarget OnFilePane() { return {fm, nullptr, ManagerPane::Files, nullptr}; }
    FMDOC fm;
};

// Of docs\old only the last level is created: a.txt lands in c:\work\old, and no c:\work\docs
// appears beside it.
TEST_F(DiskDropTest, ADeeperArchiveDirectoryKeepsOnlyItsLastLevel)
{
    auto source = Open("c:\\zips\\source.zip", docs);
    DropOutcome outcome =
        DropArchiveEntriesOnDisk(OnDirectoryRow(), {"c:\\zips\\source.zip", {source->Directory("docs\\old")}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(drives.ReadFile("c:\\work\\old\\a.txt"), "a");
    EXPECT_EQ(drives.ReadFile("c:\\work\\old\\sub\\b.txt"), "bb");
    EXPECT_FALSE(Exists("c:\\work\\docs"));
    EXPECT_EQ(outcome.arrivedNodes.size(), 1u);
    EXPECT_EQ(StagingLeft(), 0);

    // A first-level directory keeps its name.
    fm.GoToPath("\\work");
    outcome = DropArchiveEntriesOnDisk(OnDirectoryRow(), {"c:\\zips\\source.zip", {source->Directory("docs")}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(drives.ReadFile("c:\\work\\docs\\old\\a.txt"), "a");
    EXPECT_EQ(drives.ReadFile("c:\\work\\docs\\c.txt"), "ccc");
}

TEST_F(DiskDropTest, ExistingLastLevelAsksBeforeOverwriting)
{
    auto source = Open("c:\\zips\\source.zip", docs);
    // An empty directory of the same name is enough to raise the question, even though no file
    // would be overwritten.
    drives.MakeDirs("c:\\work\\old");
    prompter.Expect(Box(NumberedMessage(kMsgMayOverwrite), host::Icon::Question, host::Buttons::YesNo), host::kIdNo);
    EXPECT_FALSE(
        DropArchiveEntriesOnDisk(OnDirectoryRow(), {"c:\\zips\\source.zip", {source->Directory("docs\\old")}}).done);
    EXPECT_FALSE(Exists("c:\\work\\old\\a.txt"));
}

TEST_F(DiskDropTest, ArchiveFilesOntoTheFilePaneLandInTheCurrentDirectory)
{
    auto source = Open("c:\\zips\\source.zip", docs);
    ZIPNODE* a = source->File("docs\\old", "a.txt");
    ZIPNODE* top = source->File("", "top.txt");
    const DropOutcome outcome = DropArchiveEntriesOnDisk(OnFilePane(), {"c:\\zips\\source.zip", {a, top}});
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(drives.ReadFile("c:\\work\\a.txt"), "a");
    EXPECT_EQ(drives.ReadFile("c:\\work\\top.txt"), "t");
    EXPECT_EQ(outcome.arrivedNodes.size(), 2u);
    // The pane's model holds the new files.
    EXPECT_EQ(fm.Current()->CountFiles(), 2);
}

// Plays through a whole move: the drop copies and reports what arrived, then a separate call
// deletes exactly those files from the source. A file the user declined to overwrite is missing
// from the report and so survives the deletion.
TEST_F(DiskDropTest, CopyingAndMovingBetweenFileManagerWindows)
{
    WriteFile("c:\\src\\a.txt", "new a");
    WriteFile("c:\\src\\b.txt", "b");
    WriteFile("c:\\src\\tree\\c.txt", "c");
    WriteFile("c:\\work\\a.txt", "old a");
    auto a = Entry("c:\\src", "a.txt", FMENTRY::File);
    auto b = Entry("c:\\src", "b.txt", FMENTRY::File);
    auto tree = Entry("c:\\src", "tree", FMENTRY::Directory);
    const FmDragData dragged{{a.get(), b.get(), tree.get()}};
    // Collected before anything is copied or deleted. DeleteArrivedFiles needs this list besides
    // the files, to remove directories the move has emptied.
    const std::vector<std::string> directories = DraggedDirectories(dragged);

    // a.txt is there already: No keeps the old one, and the new one stays where it was.
    asker.Expect({"Overwrite file:\tc:\\work\\a.txt?", "Confirm File Overwrite", true, false, kAnswerNo});
    const DropOutcome outcome = DropDiskEntries(OnFilePane(), dragged);
    // Declining one file does not make the drop fail; the other files are still copied.
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(drives.ReadFile("c:\\work\\a.txt"), "old a");
    EXPECT_EQ(drives.ReadFile("c:\\work\\b.txt"), "b");
    EXPECT_EQ(drives.ReadFile("c:\\work\\tree\\c.txt"), "c");
    // The two are b.txt and tree\c.txt; the directory itself is not counted.
    EXPECT_EQ(outcome.arrivedFiles.size(), 2u);

    // The deletion would otherwise depend on the prompt setting; this way it runs without
    // questions.
    CurrentSettings().FileManager.Deletion = DeletePrompt::NeverAsk;
    EXPECT_TRUE(DeleteArrivedFiles(directories, outcome.arrivedFiles, nullptr));
    EXPECT_TRUE(Exists("c:\\src\\a.txt")) << "not copied, so not deleted";
    EXPECT_FALSE(Exists("c:\\src\\b.txt"));
    EXPECT_FALSE(Exists("c:\\src\\tree")) << "emptied by the move";
}

}  // namespace
}  // namespace kelmar::testing
