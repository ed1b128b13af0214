// The status dialog's cancel logic and its hold on the main window, without a window.

#include "bridge/overwritequestion.h"
#include "bridge/statusdialogcore.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "tests/bridge/expectedbox.h"
#include "host/testing/scriptedprompter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;

class StatusDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture and logs into mainWindow, so TearDown has to take it out
        // before the fixture is destroyed; a later call would otherwise write to a dead vector.
        InstallMainWindowEnabler([this](bool enabled) { mainWindow.push_back(enabled); });
    }
    void TearDown() override
    {
        InstallMainWindowEnabler(nullptr);
        InstallStatusDialogFactory(nullptr);
    }

    ScriptedPrompter prompter;
    std::vector<bool> mainWindow;  // every enable (true) and disable (false) in order
};

// No factory is installed here, and CreateStatusDialog still has to return a dialog.
TEST_F(StatusDialogTest, DisablesTheMainWindowForItsLifetime)
{
    {
        std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(nullptr, "Kelmar Status", "Adding");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->OperationText(), "Adding");
        EXPECT_EQ(dialog->ItemText(), "");
        EXPECT_FALSE(dialog->PromptOverwrite());
        EXPECT_FALSE(dialog->AllowYesToAll());
        EXPECT_FALSE(dialog->MultiVolume());
        EXPECT_FALSE(dialog->IsCancelled());
        EXPECT_EQ(mainWindow, std::vector<bool>{false});
    }
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, true}));
}

TEST_F(StatusDialogTest, MainWindowStaysDisabledWhileAnOuterDialogLives)
{
    auto outer = CreateStatusDialog(nullptr, "Kelmar Status", "");
    {
        auto inner = CreateStatusDialog(nullptr, "Kelmar Status", "");
    }
    // Two dialogs were created, so there are two disables. The end of the inner one adds no entry
    // because the outer one still holds the window; only the last release enables it.
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, false}));
    outer.reset();
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, false, true}));
}

TEST_F(StatusDialogTest, CancelSetsTheFlagAndTextsAndFreesTheMainWindow)
{
    StatusDialogCore dialog(nullptr, "Kelmar Status", "Extracting a.c");
    dialog.SetItemText("File 1 of 3");
    EXPECT_TRUE(dialog.Cancel());
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_EQ(dialog.OperationText(), "Cancelling...");
    EXPECT_EQ(dialog.ItemText(), "");
    // The enable comes with Cancel itself, while the dialog object still exists.
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, true}));
    dialog.SetOperationText("later");
    EXPECT_TRUE(dialog.IsCancelled()) << "cancelled never goes back";
}

TEST_F(StatusDialogTest, MultiVolumeCancelAsksFirst)
{
    StatusDialogCore dialog(nullptr, "Kelmar Status", "Adding File a.c");
    dialog.SetMultiVolume(true);
    // The answer is scripted before Cancel because the question is asked inside that call. No must
    // leave the flag, the text and the disabled window as they were.
    prompter.Expect(testing::MultiVolumeCancelQuestion(), host::kIdNo);
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_EQ(dialog.OperationText(), "Adding File a.c");
    EXPECT_EQ(mainWindow, std::vector<bool>{false});

    prompter.Expect(testing::MultiVolumeCancelQuestion(), host::kIdYes);
    EXPECT_TRUE(dialog.Cancel());
    EXPECT_TRUE(dialog.IsCancelled());
}

TEST_F(StatusDialogTest, InstalledFactoryMakesTheDialogs)
{
    int made = 0;
    // The added exclamation mark shows further down that the dialog came from this factory and not
    // from the default one.
    InstallStatusDialogFactory([&made](WindowHandle parent, const std::string& caption, const std::string& text) {
        ++made;
        return std::make_unique<StatusDialogCore>(parent, caption + "!", text);
    });
    // Only the address of this variable matters: it serves as a handle to compare.
    int owner = 0;
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(&owner, "Kelmar Status", "");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dialog->ParentWindow(), &owner);
    EXPECT_EQ(static_cast<StatusDialogCore&>(*dialog).Caption(), "Kelmar Status!");
}

TEST_F(StatusDialogTest, OverwriteQuestionWithoutAskerCancels)
{
    // With no asker installed the call answers Cancel.
    EXPECT_EQ(AskOverwriteQuestion(nullptr, false, true, "Delete file:\ta.c?", "Confirm File Delete"), kAnswerCancel);
    ScriptedOverwriteAsker asker;
    // The script lists the two flags in the opposite order to the call: false, true there is true,
    // false here.
    asker.Expect({"Delete file:\ta.c?", "Confirm File Delete", true, false, kAnswerYesToAll});
    EXPECT_EQ(AskOverwriteQuestion(nullptr, false, true, "Delete file:\ta.c?", "Confirm File Delete"), kAnswerYesToAll);
}

}  // namespace
}  // namespace kelmar
