#include "controls/hierlistmodel.h"
#include "archivewin/dircommands.h"
#include "archivewin/filecommands.h"

#include "archive/operations.h"
#include "archive/testing/scriptedarchivedialogs.h"
#include "archive/treebuild.h"
#include "bridge/bridge.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "host/ini.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "appcore/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    CurrentSettings().General.Lowercase = false;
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
        host::testing::ExpectedQuestion named = Box("Bad CRC: bad.txt", host::Icon::Information);
        named.caption = "Kelmar Message";
        prompter.Expect(named, host::kIdOk);
        prompter.Expect(Box("Bad CRC", host::Icon::Stop), host::kIdOk);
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

}  // namespace
}  // namespace kelmar
