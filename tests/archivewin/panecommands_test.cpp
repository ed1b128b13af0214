#include "controls/hierlistmodel.h"
#include "archivewin/dircommands.h"
#include "archivewin/filecommands.h"

#include "archive/operations.h"
#include "archive/testing/scriptedarchivedialogs.h"
#include "archive/treebuild.h"
#include "appcore/settings.h"
#include "bridge/bridge.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "filemgr/displaycase.h"
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/archive/zipwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;

host::testing::ExpectedQuestion Box(std::string text, host::Icon icon, host::Buttons buttons = host::Buttons::Ok) {
    host::testing::ExpectedQuestion question;
    question.text = std::move(text);
    question.icon = icon;
    question.buttons = buttons;
    return question;
}

// An archive document as the panes see it: the tree of a real archive, its views.
class TestDocument : public ArchiveDocument, public host::Document {
public:
    explicit TestDocument(std::string path) : m_path(std::move(path)) {}
    std::string ArchivePath() const override { return m_path; }
    ZIPNODE* Root() const override { return m_root.get(); }
    void SetRoot(std::unique_ptr<ZIPNODE> root) override { m_root = std::move(root); }
    ZIPNODE* CurrentDirectory() const override { return m_current; }
    void SetCurrentDirectory(ZIPNODE* directory) override { m_current = directory; }
    bool NewMultiVolume() const override { return false; }
    void SetNewMultiVolume(bool) override {}
    bool ExistingMultiVolume() const override { return m_existingMultiVolume; }
    void SetExistingMultiVolume(bool on) override { m_existingMultiVolume = on; }
    bool WipeDisks() const override { return false; }

private:
    std::string m_path;
    std::unique_ptr<ZIPNODE> m_root;
    ZIPNODE* m_current = nullptr;
    bool m_existingMultiVolume = false;
};

class HintRecorder : public host::View {
public:
    std::vector<int> hints;
    void OnUpdate(host::View*, int hint, void*) override { hints.push_back(hint); }
};

// Counts the engine's calls and passes them on to the real engine.
class EngineCallCounter {
public:
    EngineCallCounter() {
        EngineEntryPoints real = RealEngineEntryPoints();
        InstallEngineEntryPoints({[this, real](vantzip::ZIPCMD& cmd) {
                                      zipCalls.push_back(cmd.function);
                                      return real.dzip(cmd);
                                  },
                                  real.dunzip});
    }
    ~EngineCallCounter() { RestoreRealEngineEntryPoints(); }
    int Deletes() const {
        int n = 0;
        for (uint16_t f : zipCalls) n += f == vantzip::kZipDelete;
        return n;
    }
    std::vector<uint16_t> zipCalls;
};

class PaneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedSettings = CurrentSettings();
        CurrentSettings() = SETTINGS{};
        for (const char* name : {"src/a.txt", "src/b.txt", "src/c.txt", "src/readme", "src/docs/x.txt",
                                 "src/docs/sub/y.txt"})
            ASSERT_TRUE(drives.WriteFile(std::string("c:\\") + name, std::string(300, 'q')));
        ASSERT_TRUE(drives.WriteFile("c:\\src\\empty.txt", ""));
        const std::string command = "cd '" + drives.HostDir('c', "src") + "' && zip -q -r ../test.zip . -x '.*'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(RebuildTree(document, document.ArchivePath()));
        document.AddView(&recorder);
    }
    void TearDown() override {
        document.RemoveView(&recorder);
        CurrentSettings() = m_savedSettings;
    }

    PaneTarget Target() { return {document, document, nullptr}; }
    ZIPNODE* Dir(const std::string& path) { return FindDirectory(document.Root(), path); }
    std::set<std::string> Entries() {
        std::set<std::string> names;
        const int64_t n = CountEntries(document.ArchivePath(), false);
        for (int64_t i = 0; i < n; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (NextEntryInfo(document.ArchivePath(), info)) names.insert(info.name);
        }
        return names;
    }
    // The root's files as the file list shows them, sorted by name.
    FileSelection RootFiles(HierListModel& list, const std::vector<std::string>& names) {
        FileSelection selection;
        for (const std::string& name : names) {
            ZIPNODE* node = document.Root()->children.Find(name);
            const int row = list.AddItem(std::make_unique<HIERITEM>("|" + name, 0, node));
            selection.rows.push_back(row);
            selection.nodes.push_back(node);
        }
        return selection;
    }

    host::testing::TempDrives drives{"A=removable,100;C;D"};
    TestDocument document{"c:\\test.zip"};
    HintRecorder recorder;

private:
    SETTINGS m_savedSettings;
};

TEST_F(PaneCommandsTest, YesToAllDeletesTheRemainingEntriesInOneEngineCall) {
    HierListModel model(true);
    ModelPaneList list(model);
    const FileSelection selection = RootFiles(model, {"a.txt", "b.txt", "c.txt"});
    model.AddItem(std::make_unique<HIERITEM>("|readme", 0, document.Root()->children.Find("readme")));
    ScriptedOverwriteAsker asker;
    asker.Expect({"Delete file:\ta.txt?", "Confirm File Delete", true, false, kAnswerYesToAll});
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Done);
    EXPECT_EQ(engine.Deletes(), 1);
    EXPECT_EQ(Entries().count("a.txt") + Entries().count("b.txt") + Entries().count("c.txt"), 0u);
    EXPECT_EQ(Entries().count("readme"), 1u);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(document.Root()->children.Find("b.txt"), nullptr);
}

TEST_F(PaneCommandsTest, EachAnswerDecidesItsOwnEntry) {
    HierListModel model(true);
    ModelPaneList list(model);
    model.AddItem(std::make_unique<HIERITEM>("|empty.txt", 0, document.Root()->children.Find("empty.txt")));
    FileSelection selection = RootFiles(model, {"a.txt", "b.txt", "c.txt"});
    ScriptedOverwriteAsker asker;
    asker.Expect({"Delete file:\ta.txt?", "Confirm File Delete", true, false, kAnswerYes});
    asker.Expect({"Delete file:\tb.txt?", "Confirm File Delete", true, false, kAnswerNo});
    asker.Expect({"Delete file:\tc.txt?", "Confirm File Delete", true, false, kAnswerCancel});
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Done);
    EXPECT_EQ(engine.Deletes(), 1);
    const std::set<std::string> left = Entries();
    EXPECT_EQ(left.count("a.txt"), 0u);
    EXPECT_EQ(left.count("b.txt"), 1u);
    EXPECT_EQ(left.count("c.txt"), 1u);
    // The row above the first selected one becomes current.
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.GetItem(1)->text, "|b.txt");
}

TEST_F(PaneCommandsTest, DeletingWithoutPromptsAndEmptyingTheList) {
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    HierListModel model(true);
    ModelPaneList list(model);
    const FileSelection selection = RootFiles(model, {"a.txt", "b.txt"});
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Emptied);
    EXPECT_EQ(engine.Deletes(), 1);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(recorder.hints, std::vector<int>{4});
}

TEST_F(PaneCommandsTest, AnExistingMultiVolumeArchiveIsNotChanged) {
    document.SetExistingMultiVolume(true);
    HierListModel model(true);
    ModelPaneList list(model);
    const FileSelection selection = RootFiles(model, {"a.txt"});
    ScriptedPrompter prompter;
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop),
                    host::kIdOk);
    prompter.Expect(Box("Cannot alter existing multi-volume archive.", host::Icon::Stop),
                    host::kIdOk);
    EngineCallCounter engine;
    EXPECT_EQ(DeleteSelectedFiles(Target(), list, selection), DeleteOutcome::Failed);
    EXPECT_FALSE(CreateDirectoryCommand(Target()));
    EXPECT_TRUE(engine.zipCalls.empty());
    EXPECT_EQ(model.count(), 1);
}

TEST_F(PaneCommandsTest, DeletingADirectoryAsksAboutItsFilesAndSelectsTheRowAbove) {
    HierListModel model;
    ModelPaneList tree(model);
    model.AddItem(std::make_unique<HIERITEM>("test.zip", 0, document.Root(), true, true, true));
    model.AddItem(std::make_unique<HIERITEM>("docs", 1, Dir("docs"), true, true, false));
    document.SetCurrentDirectory(Dir("docs"));
    ScriptedPrompter prompter;
    prompter.Expect(Box("Delete all files in \"docs\"?", host::Icon::Question, host::Buttons::YesNo),
                    host::kIdYes);
    EXPECT_TRUE(DeleteDirectoryCommand(Target(), tree, 1));
    for (const std::string& name : Entries()) EXPECT_NE(name.rfind("docs/", 0), 0u) << name;
    EXPECT_EQ(Entries().count("a.txt"), 1u);
    EXPECT_EQ(document.CurrentDirectory(), document.Root());
    EXPECT_FALSE(model.GetItem(0)->hasChildren);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(recorder.hints, std::vector<int>{4});
}

TEST_F(PaneCommandsTest, NoToTheDirectoryQuestionChangesNothing) {
    HierListModel model;
    ModelPaneList tree(model);
    model.AddItem(std::make_unique<HIERITEM>("test.zip", 0, document.Root(), true, true, true));
    CurrentSettings().General.NameCase = host::LetterCase::Upper;
    ScriptedPrompter prompter;
    prompter.Expect(Box("Delete all files in \"" + std::string("C:\\TEST.ZIP") + "\"?", host::Icon::Question, host::Buttons::YesNo),
                    host::kIdNo);
    EngineCallCounter engine;
    EXPECT_TRUE(DeleteDirectoryCommand(Target(), tree, 0));
    EXPECT_TRUE(engine.zipCalls.empty());
    EXPECT_TRUE(recorder.hints.empty());
}

TEST_F(PaneCommandsTest, VerifyingADirectoryAndTheArchive) {
    ScriptedPrompter prompter;
    prompter.Expect(Box("Integrity of docs verified.", host::Icon::Information), host::kIdOk);
    prompter.Expect(Box("Integrity of c:\\test.zip verified.", host::Icon::Information),
                    host::kIdOk);
    EXPECT_TRUE(VerifyDirectoryCommand(Target(), Dir("docs")));
    EXPECT_TRUE(VerifyDirectoryCommand(Target(), document.Root()));
}

TEST_F(PaneCommandsTest, VerifyingAnArchiveNotYetWritten) {
    TestDocument fresh("c:\\new.zip");
    fresh.SetRoot(NewArchiveRoot("c:\\", "new.zip"));
    auto sub = MakeChildNode(*fresh.Root(), NodeKind::Directory, "dir");
    ZIPNODE* dir = sub.get();
    AddChild(fresh.Root(), std::move(sub));
    ScriptedPrompter prompter;
    prompter.Expect(Box("Integrity of dir compromised.\nFile does not exist.", host::Icon::Stop),
                    host::kIdOk);
    prompter.Expect(Box("Integrity of c:\\new.zip verified.", host::Icon::Information),
                    host::kIdOk);
    EXPECT_FALSE(VerifyDirectoryCommand({fresh, fresh, nullptr}, dir));
    EXPECT_TRUE(VerifyDirectoryCommand({fresh, fresh, nullptr}, fresh.Root()));
}

TEST_F(PaneCommandsTest, CreatingADirectoryAddsEveryLevelAndMakesItCurrent) {
    document.SetCurrentDirectory(Dir("docs\\sub"));
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.directoryNames.push_back("New");
    CurrentSettings().Archive.AddExclude = "*.bak";
    EXPECT_TRUE(CreateDirectoryCommand(Target()));
    EXPECT_EQ(dialogs.directoryCurrentTexts, std::vector<std::string>{"test.zip\\docs\\sub"});
    const std::set<std::string> entries = Entries();
    EXPECT_EQ(entries.count("docs/sub/New/"), 1u) << "entries: " << entries.size();
    EXPECT_EQ(entries.count("docs/sub/New/xxx.xxx"), 0u);
    ASSERT_NE(document.CurrentDirectory(), nullptr);
    EXPECT_EQ(FullPath(document.CurrentDirectory()), "docs\\sub\\new");
    EXPECT_EQ(recorder.hints, std::vector<int>{2});
    EXPECT_EQ(CurrentSettings().Archive.AddExclude, "*.bak");
    EXPECT_EQ(CurrentSettings().Archive.AddInclude, "*.*");
}

TEST_F(PaneCommandsTest, ExtractingFilesWithoutPathsAndRememberingTheDestination) {
    HierListModel model(true);
    const FileSelection selection = RootFiles(model, {"a.txt", "b.txt"});
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\out", false});
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    EXPECT_TRUE(ExtractSelectedFiles(Target(), selection, nullptr));
    EXPECT_EQ(drives.ReadFile("d:\\out\\a.txt"), std::string(300, 'q'));
    EXPECT_EQ(drives.ReadFile("d:\\out\\b.txt"), std::string(300, 'q'));
    EXPECT_EQ(host::IniReadString(drives.IniFile(), "Zip", "LastExtractDirectory", ""), "d:\\out");
    ASSERT_EQ(dialogs.extractCaptions.size(), 1u);
    EXPECT_EQ(dialogs.extractCaptions[0], "Select Destination Directory");

    // The next extraction starts where the last one went.
    dialogs.extractDirectories.push_back(std::nullopt);
    EXPECT_FALSE(ExtractSelectedFiles(Target(), selection, nullptr));
    EXPECT_EQ(dialogs.extractInitialDirectories.back(), "d:\\out");
}

TEST_F(PaneCommandsTest, ExtractionRefusals) {
    HierListModel model(true);
    const FileSelection empty = RootFiles(model, {"empty.txt"});
    const FileSelection big = RootFiles(model, {"a.txt"});
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\", false});
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"a:\\", false});
    ScriptedPrompter prompter;
    prompter.Expect(Box("No files to extract!", host::Icon::Exclamation), host::kIdOk);
    prompter.Expect(Box("Not enough space on destination disk to perform operation!", host::Icon::Stop),
                    host::kIdOk);
    prompter.Expect(Box("Not enough space on destination disk to perform operation!", host::Icon::Stop),
                    host::kIdOk);
    EXPECT_FALSE(ExtractSelectedFiles(Target(), empty, nullptr));
    EXPECT_FALSE(ExtractSelectedFiles(Target(), big, nullptr));
    EXPECT_FALSE(drives.ReadFile("a:\\a.txt").size());
    // A directory is refused before anything is written, too.
    EXPECT_FALSE(ExtractDirectoryNode(Target(), Dir("docs"), "a:\\"));
    EXPECT_FALSE(drives.ReadFile("a:\\docs\\x.txt").size());
}

TEST_F(PaneCommandsTest, ExtractingADirectoryKeepsItsPaths) {
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    EXPECT_TRUE(ExtractDirectoryNode(Target(), Dir("docs"), "d:\\out"));
    EXPECT_EQ(drives.ReadFile("d:\\out\\docs\\sub\\y.txt"), std::string(300, 'q'));
    EXPECT_EQ(drives.ReadFile("d:\\out\\a.txt"), "");
    EXPECT_EQ(recorder.hints, std::vector<int>{0});
}

// A tree pane whose rows change on a general refresh: before it a row stands above "docs", after
// it "docs" follows the archive row directly.
class RefillingTree : public host::View {
public:
    RefillingTree(HierListModel& model, ZIPNODE* root, ZIPNODE* extra, ZIPNODE* docs)
        : m_model(model), m_root(root), m_docs(docs) {
        Fill({m_root, extra, m_docs});
    }
    void OnUpdate(host::View*, int hint, void*) override {
        if (hint == 0) Fill({m_root, m_docs});
    }

private:
    void Fill(std::initializer_list<ZIPNODE*> nodes) {
        m_model.Clear();
        for (ZIPNODE* node : nodes)
            m_model.AddItem(std::make_unique<HIERITEM>(node->name, node == m_root ? 0 : 1, node, true));
    }
    HierListModel& m_model;
    ZIPNODE* m_root;
    ZIPNODE* m_docs;
};

TEST_F(PaneCommandsTest, ExtractingWithDeleteOriginalsDeletesTheExtractedDirectory) {
    ASSERT_TRUE(drives.MakeDirs("d:\\out"));
    const std::unique_ptr<ZIPNODE> extra = MakeChildNode(*document.Root(), NodeKind::Directory, "aaa");
    HierListModel model;
    RefillingTree pane(model, document.Root(), extra.get(), Dir("docs"));
    document.AddView(&pane);
    ModelPaneList tree(model);
    testing::ScriptedArchiveDialogs dialogs;
    dialogs.extractDirectories.push_back(ExtractDirectoryChoice{"d:\\out", true});
    ScriptedPrompter prompter;
    prompter.Expect(Box("Delete all files in \"docs\"?", host::Icon::Question, host::Buttons::YesNo), host::kIdYes);
    EXPECT_TRUE(ExtractDirectoryCommand(Target(), tree, 2));
    EXPECT_EQ(drives.ReadFile("d:\\out\\docs\\x.txt"), std::string(300, 'q'));
    for (const std::string& name : Entries()) EXPECT_NE(name.rfind("docs/", 0), 0u) << name;
    document.RemoveView(&pane);
}

TEST_F(PaneCommandsTest, VerifyingSelectedFiles) {
    HierListModel model(true);
    const FileSelection one = RootFiles(model, {"a.txt"});
    const FileSelection two = RootFiles(model, {"b.txt", "readme"});
    const FileSelection nothing = RootFiles(model, {"empty.txt"});
    ScriptedPrompter prompter;
    prompter.Expect(Box("Integrity of a.txt verified.", host::Icon::Information), host::kIdOk);
    prompter.Expect(Box("Integrity of all files verified.", host::Icon::Information),
                    host::kIdOk);
    EXPECT_TRUE(VerifySelectedFiles(Target(), one));
    EXPECT_TRUE(VerifySelectedFiles(Target(), two));
    EXPECT_FALSE(VerifySelectedFiles(Target(), nothing));
}

// An archive whose second entry fails its CRC check: stored entries, one byte of bad.txt changed.
class DamagedArchiveTest : public PaneCommandsTest {
protected:
    void SetUp() override {
        PaneCommandsTest::SetUp();
        ASSERT_TRUE(drives.WriteFile("c:\\bad\\good.txt", std::string(300, 'G')));
        ASSERT_TRUE(drives.WriteFile("c:\\bad\\bad.txt", std::string(300, 'B')));
        const std::string zip = "cd '" + drives.HostDir('c', "bad") + "' && zip -q -0 ../bad.zip good.txt bad.txt";
        ASSERT_EQ(std::system(zip.c_str()), 0);
        std::string bytes = drives.ReadFile("c:\\bad.zip");
        const size_t at = bytes.find(std::string(300, 'B'));
        ASSERT_NE(at, std::string::npos);
        bytes[at + 10] = 'X';
        ASSERT_TRUE(drives.WriteFile("c:\\bad.zip", bytes));
        ASSERT_TRUE(RebuildTree(damaged, damaged.ArchivePath()));
    }
    FileSelection Files(const std::vector<std::string>& names) {
        FileSelection selection;
        for (const std::string& name : names) {
            selection.rows.push_back(static_cast<int>(selection.rows.size()));
            selection.nodes.push_back(damaged.Root()->children.Find(name));
        }
        return selection;
    }

    // What the engine itself says about the damaged entry before the pane reports.
    void ExpectEngineMessages(ScriptedPrompter& prompter) {
        host::testing::ExpectedQuestion named = Box("Bad CRC: bad.txt", host::Icon::Stop);
        named.caption = "Kelmar Message";
        prompter.Expect(named, host::kIdOk);
    }

    TestDocument damaged{"c:\\bad.zip"};
};

TEST_F(DamagedArchiveTest, AFailureBeforeTheLastEntryAsksWhetherToGoOn) {
    ScriptedPrompter prompter;
    ExpectEngineMessages(prompter);
    prompter.Expect(Box("Integrity of bad.txt compromised.\nContinue verifying files?", host::Icon::Stop,
                        host::Buttons::YesNo),
                    host::kIdYes);
    // Yes goes on to good.txt; the command has failed, so no "verified" follows.
    EXPECT_FALSE(VerifySelectedFiles({damaged, damaged, nullptr}, Files({"bad.txt", "good.txt"})));
    EXPECT_EQ(prompter.Remaining(), 0u);
    ExpectEngineMessages(prompter);
    prompter.Expect(Box("Integrity of bad.txt compromised.\nContinue verifying files?", host::Icon::Stop,
                        host::Buttons::YesNo),
                    host::kIdNo);
    EXPECT_FALSE(VerifySelectedFiles({damaged, damaged, nullptr}, Files({"bad.txt", "good.txt"})));
}

TEST_F(DamagedArchiveTest, AFailureOfTheLastEntryIsReportedAlone) {
    ScriptedPrompter prompter;
    ExpectEngineMessages(prompter);
    prompter.Expect(Box("Integrity of bad.txt compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(VerifySelectedFiles({damaged, damaged, nullptr}, Files({"good.txt", "bad.txt"})));
}


// An archive of names that differ only in case and names that look like patterns, written by
// the in-tree writer with exactly these names. Each entry's data is unique, so that a damaged
// twin shows which entries an operation really read.
const std::vector<testing::StoredEntry> kTwins = {
    {"README", "upper readme"},   {"readme", "lower readme"}, {"a?.txt", "question"},
    {"ab.txt", "ab data"},        {"ac.txt", "ac data"},      {"[x].txt", "brackets"},
    {"x.txt", "plain x"},         {"Docs/", ""},              {"Docs/a.txt", "upper docs a"},
    {"docs/", ""},                {"docs/a.txt", "lower docs a"}, {"docs/b.txt", "lower docs b"},
    {"d*/", ""},                  {"Build", "build file"},    {"build/x.o", "object"},
};

std::set<std::string> AllTwinEntries() {
    std::set<std::string> names;
    for (const testing::StoredEntry& e : kTwins) names.insert(e.name);
    return names;
}

class ExactNamesTest : public PaneCommandsTest {
protected:
    void SetUp() override {
        PaneCommandsTest::SetUp();
        CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
        Rewrite();
    }
    void Rewrite() {
        ASSERT_TRUE(testing::WriteStoredZip(drives.HostDir('c', "twins.zip"), kTwins));
        ASSERT_TRUE(RebuildTree(twins, twins.ArchivePath()));
        ASSERT_EQ(twins.Root()->complete, 1);
    }
    PaneTarget TwinsTarget() { return {twins, twins, nullptr}; }
    std::set<std::string> TwinEntries() {
        std::set<std::string> names;
        const int64_t n = CountEntries(twins.ArchivePath(), false);
        for (int64_t i = 0; i < n; ++i) {
            vantzip::ZIPENTRYINFO info;
            if (NextEntryInfo(twins.ArchivePath(), info)) names.insert(info.name);
        }
        return names;
    }
    // Every file below a host directory, relative, with "/" between levels.
    std::set<std::string> FilesBelow(const std::string& hostDirectory) {
        std::set<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(hostDirectory))
            if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), hostDirectory).string());
        return files;
    }
    // Changes one byte of an entry's stored data so that its CRC no longer holds.
    void Damage(const std::string& data) {
        std::string bytes = drives.ReadFile("c:\\twins.zip");
        const size_t at = bytes.find(data);
        ASSERT_NE(at, std::string::npos);
        bytes[at] = '#';
        ASSERT_TRUE(drives.WriteFile("c:\\twins.zip", bytes));
    }

    TestDocument twins{"c:\\twins.zip"};
};

TEST_F(ExactNamesTest, DeletingOneFileRowDeletesThatEntryAndNothingElse) {
    const struct {
        const char* row;
        const char* twin;  // an entry that a pattern or a case-blind match would have taken too
    } cases[] = {{"README", "readme"}, {"readme", "README"}, {"a?.txt", "ab.txt"}, {"[x].txt", "x.txt"}, {"Build", "build/x.o"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Rewrite();
        HierListModel model(true);
        ModelPaneList list(model);
        FileSelection selection;
        selection.nodes.push_back(twins.Root()->children.Find(c.row));
        ASSERT_NE(selection.nodes[0], nullptr);
        selection.rows.push_back(model.AddItem(std::make_unique<HIERITEM>(std::string("|") + c.row, 0, selection.nodes[0])));
        model.AddItem(std::make_unique<HIERITEM>("|other", 0, nullptr));
        EXPECT_EQ(DeleteSelectedFiles(TwinsTarget(), list, selection), DeleteOutcome::Done);
        std::set<std::string> expected = AllTwinEntries();
        expected.erase(c.row);
        EXPECT_EQ(TwinEntries(), expected);
        EXPECT_TRUE(TwinEntries().count(c.twin));
        EXPECT_EQ(twins.Root()->children.Find(c.row), nullptr);
        EXPECT_EQ(model.count(), 1);
    }
}

TEST_F(ExactNamesTest, DeletingOneDirectoryRowDeletesThatTreeAndNothingElse) {
    const struct {
        const char* directory;
        std::set<std::string> gone;
    } cases[] = {
        {"d*", {"d*/"}},
        {"Docs", {"Docs/", "Docs/a.txt"}},
        {"docs", {"docs/", "docs/a.txt", "docs/b.txt"}},
        {"build", {"build/x.o"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        Rewrite();
        ZIPNODE* node = twins.Root()->children.Find(c.directory);
        ASSERT_NE(node, nullptr);
        HierListModel model;
        ModelPaneList tree(model);
        model.AddItem(std::make_unique<HIERITEM>("twins.zip", 0, twins.Root(), true, true, true));
        model.AddItem(std::make_unique<HIERITEM>(c.directory, 1, node, true, false, false));
        EXPECT_TRUE(DeleteDirectoryCommand(TwinsTarget(), tree, 1));
        std::set<std::string> expected = AllTwinEntries();
        for (const std::string& name : c.gone) expected.erase(name);
        EXPECT_EQ(TwinEntries(), expected);
        EXPECT_EQ(twins.Root()->children.Find(c.directory), nullptr);
    }
}

TEST_F(ExactNamesTest, ExtractingOneFileRowWritesThatFileOnly) {
    const struct {
        const char* row;
        const char* data;
    } cases[] = {{"README", "upper readme"}, {"readme", "lower readme"}, {"a?.txt", "question"}, {"[x].txt", "brackets"}};
    int destinations = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string out = "d:\\out" + std::to_string(++destinations);
        ASSERT_TRUE(drives.MakeDirs(out));
        HierListModel model(true);
        FileSelection selection;
        selection.nodes.push_back(twins.Root()->children.Find(c.row));
        selection.rows.push_back(0);
        testing::ScriptedArchiveDialogs dialogs;
        dialogs.extractDirectories.push_back(ExtractDirectoryChoice{out, false});
        EXPECT_TRUE(ExtractSelectedFiles(TwinsTarget(), selection, nullptr));
        const std::string host = drives.HostDir('d', out.substr(3));
        EXPECT_EQ(FilesBelow(host), std::set<std::string>{c.row});
        EXPECT_EQ(drives.ReadFile(out + "\\" + c.row), c.data);
    }
}

TEST_F(ExactNamesTest, ExtractingDirectoriesKeepsCaseTwinsApart) {
    ASSERT_TRUE(drives.MakeDirs("d:\\one"));
    EXPECT_TRUE(ExtractDirectoryNode(TwinsTarget(), twins.Root()->children.Find("Docs"), "d:\\one"));
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "one")), std::set<std::string>{"Docs/a.txt"});

    // The whole archive: Docs and docs land in two directories with their own files.
    ZIPNODE* root = twins.Root();
    ASSERT_EQ(ExtractNodes("d:\\all", twins.ArchivePath(), std::vector<ZIPNODE*>{root}, nullptr, false, nullptr),
              kOperationDone);
    const std::set<std::string> everyFile = {"twins/README", "twins/readme", "twins/a?.txt", "twins/ab.txt",
                                             "twins/ac.txt", "twins/[x].txt", "twins/x.txt", "twins/Docs/a.txt",
                                             "twins/docs/a.txt", "twins/docs/b.txt", "twins/Build", "twins/build/x.o"};
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "all")), everyFile);
    EXPECT_EQ(drives.ReadFile("d:\\all\\twins\\Docs\\a.txt"), "upper docs a");
    EXPECT_EQ(drives.ReadFile("d:\\all\\twins\\docs\\a.txt"), "lower docs a");

    // One directory through the archive operation: only its own files, its twin untouched.
    ASSERT_EQ(ExtractNodes("d:\\lower", twins.ArchivePath(), std::vector<ZIPNODE*>{root->children.Find("docs")},
                           nullptr, false, nullptr),
              kOperationDone);
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "lower")), (std::set<std::string>{"docs/a.txt", "docs/b.txt"}));
    // Selected files by exact name only.
    ASSERT_EQ(ExtractNodes("d:\\picked", twins.ArchivePath(),
                           std::vector<ZIPNODE*>{root->children.Find("a?.txt"), root->children.Find("README")}, nullptr,
                           true, nullptr),
              kOperationDone);
    EXPECT_EQ(FilesBelow(drives.HostDir('d', "picked")), (std::set<std::string>{"a?.txt", "README"}));
}

// Names with blanks, + = [ ] and wildcards are ordinary names of new directories, also beside a
// twin of another case or a directory they would match as patterns.
TEST_F(ExactNamesTest, CreatingDirectoriesWithAnyNameAnEntryCanHold) {
    for (const char* name : {"a b+c=d", "[x]", "D*", "docs2?", "DOCS"}) {
        SCOPED_TRACE(name);
        Rewrite();
        twins.SetCurrentDirectory(twins.Root());
        testing::ScriptedArchiveDialogs dialogs;
        dialogs.directoryNames.push_back(name);
        EXPECT_TRUE(CreateDirectoryCommand(TwinsTarget()));
        std::set<std::string> expected = AllTwinEntries();
        expected.insert(std::string(name) + "/");
        EXPECT_EQ(TwinEntries(), expected);
        ASSERT_NE(twins.CurrentDirectory(), nullptr);
        EXPECT_EQ(SpelledPath(twins.CurrentDirectory()), name);
    }
}

// The twins are damaged: a verification that read them too would fail.
TEST_F(ExactNamesTest, VerifyingOneRowTestsThatEntryOnly) {
    for (const char* data : {"ab data", "lower readme", "lower docs a", "plain x"}) Damage(data);
    ScriptedPrompter prompter;
    for (const char* file : {"a?.txt", "README", "[x].txt"}) {
        SCOPED_TRACE(file);
        FileSelection selection;
        selection.nodes.push_back(twins.Root()->children.Find(file));
        selection.rows.push_back(0);
        prompter.Expect(Box(std::string("Integrity of ") + DisplayCase(file) + " verified.", host::Icon::Information),
                        host::kIdOk);
        EXPECT_TRUE(VerifySelectedFiles(TwinsTarget(), selection));
    }
    prompter.Expect(Box("Integrity of Docs verified.", host::Icon::Information), host::kIdOk);
    EXPECT_TRUE(VerifyDirectoryCommand(TwinsTarget(), twins.Root()->children.Find("Docs")));
    prompter.Expect(Box("Integrity of d* verified.", host::Icon::Information), host::kIdOk);
    EXPECT_TRUE(VerifyDirectoryCommand(TwinsTarget(), twins.Root()->children.Find("d*")));
    EXPECT_EQ(prompter.Remaining(), 0u);

    // The damage is real: the twin itself is found compromised.
    host::testing::ExpectedQuestion named = Box("Bad CRC: ab.txt", host::Icon::Stop);
    named.caption = "Kelmar Message";
    prompter.Expect(named, host::kIdOk);
    prompter.Expect(Box("Integrity of ab.txt compromised.", host::Icon::Stop), host::kIdOk);
    FileSelection twin;
    twin.nodes.push_back(twins.Root()->children.Find("ab.txt"));
    twin.rows.push_back(0);
    EXPECT_FALSE(VerifySelectedFiles(TwinsTarget(), twin));
}

}  // namespace
}  // namespace kelmar
