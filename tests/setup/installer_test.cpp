/*
 * Runs the installer from start to exit code on temporary drives, with the dialogs, the group
 * creation and the text viewer replaced by recorders. A test puts SETUP.INI on the disk, fills
 * ui.typed with destinations and queues the message boxes it expects in a ScriptedPrompter, then
 * calls Run(), which reads the script and drives Installer through the fakes. Results are read
 * back from the exit code, the recorded blocks and paths, and the files on C:. One test skips
 * Run() and calls AcceptDestination directly.
 */
#include "setup/installer.h"
#include "tests/setup/setupfixture.h"

#include "host/testing/scriptedprompter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace setup {
namespace {

using host::testing::ExpectedQuestion;
using host::testing::ScriptedPrompter;
using testing::SetupFixture;

// Closes each unsuccessful run tested here. After a failed group or a cancelled disk prompt it is
// queued behind the message for that failure.
const ExpectedQuestion kNotInstalled{
    "Kelmar has not been properly installed.\n You may need to run Setup again in its entirety for proper operation.",
    "Setup", host::Buttons::Ok, host::Icon::Information, std::nullopt};
// Stands for a missing parent directory, an unmapped drive and a parent that is a file. Unlike
// kNotInstalled it carries no icon.
const ExpectedQuestion kNoSuchDirectory{
    "The path you have specified does not exist. Please check the directory listed and enter a valid path.",
    "No such directory", host::Buttons::Ok, host::Icon::None, std::nullopt};

// The dialogs, answered from a script: welcome goes on or leaves, each typed destination is
// handed to Continue until one is accepted, and then the user leaves.
class FakeUi : public InstallerUi {
public:
    bool RunWelcome() override { return welcome; }
    std::optional<std::string> RunDestination(
        const std::string& proposed,
        const std::function<std::optional<std::string>(const std::string&)>& accept) override
    {
        shownProposal = proposed;
        // A refused answer is popped and the next one tried. An accepted answer returns before
        // pop_front, so it stays in the queue, and a test that calls Run() again has to set typed
        // anew.
        for (; !typed.empty(); typed.pop_front()) {
            if (auto accepted = accept(typed.front())) return accepted;
        }
        // Running out of answers counts as leaving the dialog, so an empty queue ends the run with
        // kLeftAtDestination.
        return std::nullopt;
    }
    void OpenInstalling() override { installingOpen = true; }
    void CloseInstalling() override { installingOpen = false; }
    void ShowFile(const std::string&, const std::string&, const std::string& to) override { written.push_back(to); }
    void ShowPercentage(int) override {}
    // False lets the copy go on; true here would cancel it, as RecordingView does after its set
    // number of chunks.
    bool DispatchOneMessage() override { return false; }

    bool welcome = true;
    std::deque<std::string> typed;
    std::string shownProposal;
    std::vector<std::string> written;
    // False before the window opens as well as after it closes, so checking it after Run() shows
    // that no window was left open.
    bool installingOpen = false;
};

class InstallerTest : public SetupFixture {
protected:
    void SetUp() override
    {
        // Must come first: it creates the drives that WriteScript and Drives() work on.
        SetupFixture::SetUp();
        // Directory ends in a backslash on purpose, to show that the proposal drops it. The README
        // record is description, disk number and mode.
        WriteScript(
            "[Application]\nName=Kelmar\nDirectory=C:\\KELMAR\\\nReadMe=README\n"
            "[Files]\nREADME=Read me,1,Y\n[Icons]\nREADME=Read me\n");
        ASSERT_TRUE(Drives().WriteFile("A:\\README", "read me"));
    }

    // Builds a new Installer and reads SETUP.INI again on each call, so a test can rewrite the
    // script between runs. The fakes belong to the fixture, so blocks and viewed keep growing from
    // one run to the next.
    int Run()
    {
        InstallerPaths paths{"A:", ScriptPath(), "C:\\WINDOWS\\SYSTEM"};
        Installer installer(paths, ReadSetupScript(ScriptPath()), ui,
                            {[this](const std::string& block) {
                                 blocks.push_back(block);
                                 return groupResult;
                             },
                             [this](const std::string& path) { viewed.push_back(path); }});
        return installer.Run();
    }

    FakeUi ui;
    std::vector<std::string> blocks;
    std::vector<std::string> viewed;
    // Read through this when the group is created, so a test sets it before Run(). Zero is
    // success; 3 leads to kGroupFailed.
    int groupResult = 0;
};

TEST_F(InstallerTest, InstallsCreatesTheGroupAndOffersTheReadMe)
{
    // The trailing backslash is dropped before file names are joined on, so the target below is
    // C:\KELMAR\README with a single separator.
    ui.typed = {"C:\\KELMAR\\"};
    ScriptedPrompter prompter;
    prompter.Expect({"Kelmar has been successfully installed.\nDo you wish to view README?", "README",
                     host::Buttons::YesNo, host::Icon::Question, std::nullopt},
                    host::kIdYes);
    EXPECT_EQ(Run(), kInstalled);
    EXPECT_EQ(ui.shownProposal, "C:\\KELMAR");
    EXPECT_EQ(ui.written, std::vector<std::string>{"C:\\KELMAR\\README"});
    EXPECT_EQ(Drives().ReadFile("C:\\KELMAR\\README"), "read me");
    // The command ends in a NUL that counts towards its length. It is appended as a character
    // because a string literal converted to std::string would stop before it.
    EXPECT_EQ(blocks, std::vector<std::string>{
                          std::string("[CreateGroup(Kelmar)][AddItem(C:\\KELMAR\\README,Read me)]") + '\0'});
    // The viewer gets the host path of the installed copy, not the drive-letter path that goes
    // into the group command.
    EXPECT_EQ(viewed, std::vector<std::string>{Drives().HostDir('C', "KELMAR/README")});
}

// Each block has its own prompter, destroyed before the next is made, while ui is shared and must
// be put back to the state the next exit needs.
TEST_F(InstallerTest, EachWayOutHasItsExitCode)
{
    {
        ScriptedPrompter prompter;
        prompter.Expect(kNotInstalled, host::kIdOk);
        ui.welcome = false;
        EXPECT_EQ(Run(), kLeftAtWelcome);
    }
    {
        ScriptedPrompter prompter;
        prompter.Expect(kNotInstalled, host::kIdOk);
        ui.welcome = true;
        ui.typed.clear();
        EXPECT_EQ(Run(), kLeftAtDestination);
    }
    {
        ScriptedPrompter prompter;
        prompter.Expect(
            {"Program Manager group could not be created. Make sure that the Windows Program Manager is open "
             "and no other applications are active.",
             "Group Creation Error", host::Buttons::Ok, host::Icon::Information, std::nullopt},
            host::kIdOk);
        prompter.Expect(kNotInstalled, host::kIdOk);
        ui.typed = {"C:\\KELMAR"};
        // Makes the group step fail after the destination was accepted. Two messages follow, and
        // the read-me is not offered, which is why viewed stays empty.
        groupResult = 3;
        EXPECT_EQ(Run(), kGroupFailed);
        EXPECT_TRUE(viewed.empty());
    }
}

TEST_F(InstallerTest, MissingSourceCancelledAtTheDiskPromptEndsWithCodeThree)
{
    // README is on the disk from SetUp, but LATER.TXT was not written there, so the copy stops at
    // the second record and asks for disk 3, the number in that record.
    WriteScript("[Application]\nName=Kelmar\n[Files]\nREADME=Read me,1,Y\nLATER.TXT=Later,3,Y\n");
    ui.typed = {"C:\\KELMAR"};
    ScriptedPrompter prompter;
    prompter.Expect(
        {"Please insert disk #3", "New Disk Needed", host::Buttons::OkCancel, host::Icon::Stop, std::nullopt},
        host::kIdCancel);
    prompter.Expect(kNotInstalled, host::kIdOk);
    EXPECT_EQ(Run(), kCopyFailed);
    EXPECT_FALSE(ui.installingOpen);
    // The group step comes after the copy, so a cancelled copy sends no command.
    EXPECT_TRUE(blocks.empty());
}

TEST_F(InstallerTest, DestinationExistingIsTakenTwoLevelsDownIsRefused)
{
    ASSERT_TRUE(Drives().MakeDirs("C:\\OLD"));
    ASSERT_TRUE(Drives().WriteFile("C:\\FILE", "not a directory"));
    struct Case {
        const char* typed;
        // Without a value the destination is refused; otherwise this is the path in the form the
        // installer goes on with.
        std::optional<std::string> accepted;
        std::optional<ExpectedQuestion> message;
    };
    const ExpectedQuestion accessDenied{
        "You may not create the specified directory. \nIf you are installing to a floppy, make sure that it is not "
        "write protected. If you are installing to a network, make sure you have full rights in the specified "
        "directory",
        "Access Denied", host::Buttons::Ok, host::Icon::None, std::nullopt};
    const Case cases[] = {
        {"C:\\OLD", "C:\\OLD", std::nullopt},
        {"C:\\OLD\\", "C:\\OLD", std::nullopt},
        {"C:\\NEW", "C:\\NEW", std::nullopt},
        {"C:\\", "C:", std::nullopt},
        {"C:\\ONE\\TWO", std::nullopt, kNoSuchDirectory},
        {"Q:\\UNMAPPED", std::nullopt, kNoSuchDirectory},
        {"C:\\FILE", std::nullopt, accessDenied},
        {"C:\\FILE\\SUB", std::nullopt, kNoSuchDirectory},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        if (c.message) prompter.Expect(*c.message, host::kIdOk);
        EXPECT_EQ(AcceptDestination(c.typed), c.accepted) << c.typed;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Drives().HostDir('C', "NEW")));
    // The refusal of C:\ONE\TWO must not leave its first level behind.
    EXPECT_FALSE(std::filesystem::exists(Drives().HostDir('C', "ONE")));
}

TEST_F(InstallerTest, ReadMeOfferFollowsTheNameWithCase)
{
    struct Case {
        const char* readMe;
        bool offered;
    };
    // Only NOREADME in capitals suppresses the offer; noreadme is taken as a file name. The
    // scripts list no files, and such a run still ends with kInstalled.
    for (const Case c : {Case{"NOREADME", false}, Case{"noreadme", true}}) {
        WriteScript(std::string("[Application]\nName=Kelmar\nReadMe=") + c.readMe + "\n");
        ui.typed = {"C:\\KELMAR"};
        ScriptedPrompter prompter;
        if (c.offered)
            prompter.Expect(
                {std::string("Kelmar has been successfully installed.\nDo you wish to view ") + c.readMe + "?",
                 c.readMe, host::Buttons::YesNo, host::Icon::Question, std::nullopt},
                host::kIdNo);
        EXPECT_EQ(Run(), kInstalled) << c.readMe;
        // Empty for two reasons: in the first case nothing is offered, in the second the offer is
        // answered with No.
        EXPECT_TRUE(viewed.empty()) << c.readMe;
    }
}

}  // namespace
}  // namespace setup
