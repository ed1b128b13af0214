// Launching a file from the file pane: archives open, programs start themselves, other files
// start with the program their extension is associated with.

#include "filemgr/fmentry.h"
#include "filemgr/launchfile.h"
#include "host/ini.h"
#include "host/programstart.h"
#include "host/regdat.h"
#include "host/inipath.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "strings/stringtable.h"
#include "tests/filemgr/fakeappservices.h"

#include <gtest/gtest.h>

namespace kelmar {
namespace {

using Words = std::vector<std::string>;

// Takes the wording from the string table, so the tests are tied to the message id and not to its
// text. The defaults describe a plain notice with an OK button and no icon.
host::testing::ExpectedQuestion Question(int id, host::Buttons buttons = host::Buttons::Ok,
                                         host::Icon icon = host::Icon::None)
{
    host::testing::ExpectedQuestion question;
    question.text = ResourceString(id);
    question.buttons = buttons;
    question.icon = icon;
    return question;
}

// Stands in for the real program starter for as long as it lives and puts the previous one back at
// the end, so nested instances must go in reverse order of creation. Nothing is run; the arguments
// are kept.
class RecordingStarter : public host::ProgramStarter {
public:
    RecordingStarter() : m_previous(host::SetProgramStarter(this)) {}
    ~RecordingStarter() override { host::SetProgramStarter(m_previous); }
    std::optional<std::int64_t> Start(const std::vector<std::string>& arguments, bool watch) override
    {
        started.push_back(arguments);
        EXPECT_FALSE(watch);
        return 7;
    }
    std::vector<Words> started;

private:
    host::ProgramStarter* m_previous;
};

class LaunchFileTest : public host::testing::TempDrivesTest {
protected:
    // The entry carries a name and a parent path and nothing else, so the outcome of a launch here
    // rests on those two and the contents on disk.
    FMENTRY File(const std::string& name, const std::string& contents = "text")
    {
        EXPECT_TRUE(Drives().WriteFile("c:\\work\\" + name, contents));
        FMENTRY entry;
        entry.name = name;
        entry.parentPath = "c:\\work";
        return entry;
    }
    std::string HostPath(const std::string& name) { return Drives().HostDir('c', "work/" + name); }

    RecordingStarter starter;
    testing::FakeAppServices services;
    host::testing::ScriptedPrompter prompter;
};

TEST_F(LaunchFileTest, TheAssociationCutAtPercentOneGetsTheFullPath)
{
    ASSERT_TRUE(host::IniWriteString(host::RegDatPath(), ".txt", "@", "txtfile"));
    // The arguments end at %1: this command becomes notepad.exe and the full host path, and the /x
    // behind the mark is dropped.
    ASSERT_TRUE(host::IniWriteString(host::RegDatPath(), "txtfile\\shell\\open\\command", "@", "notepad.exe %1 /x"));
    const FMENTRY readme = File("readme.txt");
    EXPECT_TRUE(LaunchFile(1, &readme));
    EXPECT_EQ(starter.started, (std::vector<Words>{{"notepad.exe", HostPath("readme.txt")}}));
}

TEST_F(LaunchFileTest, ProgramsStartThemselvesAndArchivesOpen)
{
    const FMENTRY setup = File("setup.EXE", "MZ not an archive");
    EXPECT_TRUE(LaunchFile(1, &setup));
    EXPECT_EQ(starter.started, (std::vector<Words>{{HostPath("setup.EXE")}}));
    const FMENTRY data = File("data.ZIP");
    EXPECT_TRUE(LaunchFile(1, &data));
    EXPECT_EQ(services.opened, Words{"c:\\work\\data.ZIP"});
    // The count is still 1 from setup.EXE, so the archive went to the application alone and
    // started no program.
    EXPECT_EQ(starter.started.size(), 1u);
}

TEST_F(LaunchFileTest, RefusalsStopTheCommand)
{
    const FMENTRY readme = File("README");
    prompter.Expect(Question(203), host::kIdOk);
    EXPECT_FALSE(LaunchFile(1, &readme));
    // The same entry drew message 203 a moment ago; with 2 as the first argument that check is not
    // reached.
    prompter.Expect(Question(200), host::kIdOk);
    EXPECT_FALSE(LaunchFile(2, &readme));
    prompter.Expect(Question(201), host::kIdOk);
    EXPECT_FALSE(LaunchFile(0, nullptr));
    // Declining to associate stops silently.
    const FMENTRY odd = File("x.odd");
    prompter.Expect(Question(142, host::Buttons::YesNo, host::Icon::Question), host::kIdNo);
    EXPECT_FALSE(LaunchFile(1, &odd));
    EXPECT_TRUE(starter.started.empty());
    // Either a first argument of 1 or an entry is enough; 2 with null is turned down. A true
    // result does not promise a launch, since LaunchFile refused 2 with an entry above.
    EXPECT_TRUE(CanLaunchFile(1, nullptr));
    EXPECT_FALSE(CanLaunchFile(2, nullptr));
    EXPECT_TRUE(CanLaunchFile(2, &odd));
}

}  // namespace
}  // namespace kelmar
