#include "archive/operations.h"
#include "archive/treebuild.h"
#include "appcore/testing/recordingappservices.h"
#include "tests/archive/opsfixture.h"

#include "bridge/bridge.h"
#include "appcore/settings.h"

#include <gtest/gtest.h>

namespace kelmar::testing {
namespace {

class AddFilesTest : public ArchiveOpsTest {
protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(std::string("c:\\in\\") + name, name);
        drives.MakeDirs("c:\\zips");
    }
    AddFilesRequest Request(std::vector<std::string> names) const {
        AddFilesRequest r;
        r.archivePath = archive;
        r.sourceDirectory = "c:\\in";
        r.names = std::move(names);
        r.noDirEntries = true;
        return r;
    }
    std::vector<std::string> StoredNames() const {
        std::vector<std::string> out;
        auto root = BuildFromArchive(archive);
        std::vector<ZIPNODE*> stack = {root.get()};
        while (!stack.empty()) {
            ZIPNODE* n = stack.back();
            stack.pop_back();
            n->children.ForEach([&](ZIPNODE* c) {
                if (c->kind == NodeKind::File) out.push_back(FullPath(c));
                else stack.push_back(c);
            });
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    const std::string archive = "c:\\zips\\new.zip";
    RecordingAppServices app;
    ScopedAppServices installApp{&app};
};

TEST_F(AddFilesTest, AddsEachNameWithItsTexts) {
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt"})), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt"}));
    EXPECT_EQ(status.created, 1);
    EXPECT_EQ(status.alive, 0);
    EXPECT_NE(std::find(status.operationTexts.begin(), status.operationTexts.end(), "Adding File b.txt"),
              status.operationTexts.end());
    EXPECT_NE(std::find(status.itemTexts.begin(), status.itemTexts.end(), "File 2 of 2"), status.itemTexts.end());
}

TEST_F(AddFilesTest, NoPathsStoresBareNames) {
    AddFilesRequest r = Request({"a.txt"});
    r.noPaths = true;
    CurrentSettings().Archive.VerifyFiles = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(AddFilesTest, NothingToAddIsDone) {
    const int before = EngineCalls();
    EXPECT_EQ(AddFiles(Request({})), kOperationDone);
    EXPECT_EQ(EngineCalls(), before);
    EXPECT_EQ(status.created, 0);
}

TEST_F(AddFilesTest, MissingSourceOrTreeSizeFailsBeforeTheEngine) {
    const int before = EngineCalls();
    prompter.Expect(Box("Cannot find file 'c:\\in\\missing.txt'", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(Request({"a.txt", "missing.txt"})), kOperationFailed);

    InstallAddDiskRoutines({.treeSize = [](const std::string&) { return int64_t{-1}; }, .removeTree = {}});
    AddFilesRequest whole = Request({});
    whole.addWholeDirectory = true;
    prompter.Expect(Box("Error calculating total size", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(whole), kOperationFailed);
    InstallAddDiskRoutines({});

    EXPECT_EQ(EngineCalls(), before);
    EXPECT_EQ(status.created, 0);
    EXPECT_FALSE(Exists(archive));
}

TEST_F(AddFilesTest, FailedVerificationAsksToContinueExceptForTheLastName) {
    CurrentSettings().Archive.VerifyFiles = true;
    FailTestsWhere([](const std::vector<std::string>& items) {
        return items.size() == 1 && (items[0] == "in\\b.txt" || items[0] == "in\\c.txt");
    });
    prompter.Expect(Box("Integrity of in\\b.txt compromised.\nContinue operation?", host::Icon::Stop, host::Buttons::YesNo),
                    host::kIdYes);
    prompter.Expect(Box("Integrity of in\\c.txt compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt", "c.txt"})), kOperationFailed);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt"}));
    EXPECT_EQ(status.alive, 0);
}

TEST_F(AddFilesTest, NoToContinueStopsBeforeTheNextName) {
    CurrentSettings().Archive.VerifyFiles = true;
    FailTestsWhere([](const std::vector<std::string>& items) { return items == std::vector<std::string>{"in\\a.txt"}; });
    prompter.Expect(Box("Integrity of in\\a.txt compromised.\nContinue operation?", host::Icon::Stop, host::Buttons::YesNo),
                    host::kIdNo);
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt"})), kOperationFailed);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt"}));
}

TEST_F(AddFilesTest, ExcludedOnlyFileEndsDoneAndClosesTheDialog) {
    CurrentSettings().Archive.VerifyFiles = true;
    CurrentSettings().Archive.AddExclude = "*.txt";
    EXPECT_EQ(AddFiles(Request({"a.txt"})), kOperationDone);
    EXPECT_EQ(status.created, 1);
    EXPECT_EQ(status.alive, 0);
    EXPECT_FALSE(Exists(archive) && !StoredNames().empty());
}

TEST_F(AddFilesTest, YesToAllOnTheFirstDeleteQuestionDeletesEverySource) {
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    AddFilesRequest r = Request({"a.txt", "b.txt", "c.txt"});
    r.deleteSources = true;
    asker.Expect({.text = "Delete file:\tc:\\in\\a.txt?", .caption = "Confirm File Delete", .yesToAllEnabled = true,
                  .defaultYes = false, .answer = kAnswerYesToAll});
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(asker.AskedCount(), 1);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_FALSE(Exists(std::string("c:\\in\\") + name)) << name;
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt"}));
    EXPECT_EQ(app.refreshed, (std::vector<std::string>{"c:\\in"}));
}

TEST_F(AddFilesTest, DeleteQuestionAnswers) {
    struct Case {
        const char* label;
        int firstAnswer;
        bool aKept, bKept;
    };
    const Case cases[] = {
        {"No keeps that file and asks again", kAnswerNo, true, false},
        {"Cancel keeps the rest", kAnswerCancel, true, true},
    };
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile("c:\\in\\a.txt", "a");
        WriteFile("c:\\in\\b.txt", "b");
        AddFilesRequest r = Request({"a.txt", "b.txt"});
        r.deleteSources = true;
        asker.Expect({.text = "Delete file:\tc:\\in\\a.txt?", .caption = "Confirm File Delete",
                      .yesToAllEnabled = true, .defaultYes = false, .answer = c.firstAnswer});
        if (c.firstAnswer == kAnswerNo)
            asker.Expect({.text = "Delete file:\tc:\\in\\b.txt?", .caption = "Confirm File Delete",
                          .yesToAllEnabled = true, .defaultYes = false, .answer = kAnswerYes});
        EXPECT_EQ(AddFiles(r), kOperationDone);
        EXPECT_EQ(Exists("c:\\in\\a.txt"), c.aKept);
        EXPECT_EQ(Exists("c:\\in\\b.txt"), c.bKept);
    }
}

TEST_F(AddFilesTest, NeverAskDeletesWithoutQuestionsButKeepsExcludedSources) {
    CurrentSettings().Archive.Deletion = DeletePrompt::NeverAsk;
    CurrentSettings().Archive.AddExclude = "b.*";
    AddFilesRequest r = Request({"a.txt", "b.txt"});
    r.deleteSources = true;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_FALSE(Exists("c:\\in\\a.txt"));
    EXPECT_TRUE(Exists("c:\\in\\b.txt"));  // not in the archive, so not deleted
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt"}));
}

TEST_F(AddFilesTest, WholeDirectoryIsAddedRecursivelyAndItsDeletionAsked) {
    WriteFile("c:\\in\\sub\\d.txt", "d");
    CurrentSettings().Archive.Deletion = DeletePrompt::Ask;
    AddFilesRequest r = Request({});
    r.addWholeDirectory = true;
    r.deleteSources = true;
    prompter.Expect(Box("Delete directory c:\\in\\*.*", host::Icon::Question, host::Buttons::YesNoCancel),
                    host::kIdYes);
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"in\\a.txt", "in\\b.txt", "in\\c.txt", "in\\sub\\d.txt"}));
    EXPECT_FALSE(Exists("c:\\in\\a.txt"));
    EXPECT_FALSE(Exists("c:\\in\\sub\\d.txt"));
    EXPECT_NE(std::find(status.operationTexts.begin(), status.operationTexts.end(), "Adding Directory c:\\in"),
              status.operationTexts.end());
}

TEST_F(AddFilesTest, WholeDirectoryIsVerifiedWhenAsked) {
    WriteFile("c:\\in\\sub\\d.txt", "d");
    CurrentSettings().Archive.VerifyFiles = true;
    AddFilesRequest r = Request({});
    r.addWholeDirectory = true;
    int tests = 0;
    FailTestsWhere([&](const std::vector<std::string>& items) {
        ++tests;
        EXPECT_EQ(items, (std::vector<std::string>{"in\\*.*"}));
        return tests > 1;  // the second run of the add fails its test
    });
    EXPECT_EQ(AddFiles(r), kOperationDone);
    EXPECT_NE(std::find(status.operationTexts.begin(), status.operationTexts.end(), "Verifying Directory in"),
              status.operationTexts.end());
    prompter.Expect(Box("Integrity of in\\*.* compromised.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(AddFiles(r), kOperationFailed);
    EXPECT_EQ(tests, 2);
}

TEST_F(AddFilesTest, GivenDialogCountsTheSecondHalfOfTheGauge) {
    StatusLog own;
    RecordingStatusDialog dialog(own, nullptr, "Kelmar Status", "");
    AddFilesRequest r = Request({"a.txt", "b.txt"});
    r.statusDialog = &dialog;
    EXPECT_EQ(AddFiles(r), kOperationDone);
    ASSERT_FALSE(own.gauges.empty());
    EXPECT_EQ(own.gauges.front(), 50);
    for (int g : own.gauges) {
        EXPECT_GE(g, 50);
        EXPECT_LE(g, 100);
    }
    EXPECT_EQ(status.created, 0);
}

TEST_F(AddFilesTest, CancelEndsWithTwo) {
    status.onText = [](StatusDialog& dialog) {
        if (dialog.ItemText() == "File 2 of 3" && !dialog.IsCancelled()) dialog.Cancel();
    };
    EXPECT_EQ(AddFiles(Request({"a.txt", "b.txt", "c.txt"})), kOperationCancelled);
    std::vector<std::string> stored = StoredNames();
    EXPECT_NE(std::find(stored.begin(), stored.end(), "in\\a.txt"), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), "in\\c.txt"), stored.end());
}

}  // namespace
}  // namespace kelmar::testing
