/*
 * Runs the installer's file copying on temporary DOS drives, with A: as the setup disk and C: as
 * the target. A test puts files on A:, gives FileCopier a plan and a RecordingView, and then
 * compares the files on C: with what the view recorded. Errors, overwrite questions and disk
 * changes go through the installed prompter, so one must be in place before a copy that is
 * expected to ask. CopyOne handles a single entry and CopyAll a list, and both return false when
 * the copy fails or is cancelled.
 */
#include "setup/filecopy.h"
#include "setup/szdd.h"
#include "tests/setup/setupfixture.h"

#include "host/atomicfile.h"
#include "host/drives.h"
#include "host/testing/scriptedprompter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace setup {
namespace {

using testing::RecordingView;
using testing::SetupFixture;

class FileCopyTest : public SetupFixture {
protected:
    // The required size is what percentages are measured against, so tests that check progress
    // pass their own.
    CopyPlan Plan(int64_t required = 1000) const { return {"A:", "C:\\KELMAR", "C:\\WINDOWS\\SYSTEM", required}; }
    void SetUp() override
    {
        // This override replaces the fixture's own SetUp, which therefore has to be called here,
        // before the directory is made.
        SetupFixture::SetUp();
        ASSERT_TRUE(Drives().MakeDirs("C:\\KELMAR"));
    }
};

TEST_F(FileCopyTest, CompressedFileIsWrittenUnderItsStoredName)
{
    const std::string program(100000, 'k');
    // SZDD keeps the last letter of the name in its header. With 'E' stored there, X.EX_ is
    // unpacked as X.EXE.
    ASSERT_TRUE(Drives().WriteFile("A:\\X.EX_", CompressSzdd(program, 'E')));
    ::chmod(Drives().HostDir('A', "X.EX_").c_str(), 0755);
    SetTime(Drives().HostDir('A', "X.EX_"), 1700000000);
    RecordingView view;
    // The plan counts unpacked bytes: 100000 is the size of the program, not of the compressed
    // file.
    FileCopier copier(Plan(100000), view);
    ASSERT_TRUE(copier.CopyAll({{"X.EX_", "The program", Target::Destination, 'Y', 1}}));
    EXPECT_EQ(Drives().ReadFile("C:\\KELMAR\\X.EXE"), program);
    // X.EXE has to be the only name, so no temporary or compressed file may remain beside it.
    EXPECT_EQ(NamesIn(Drives().HostDir('C', "KELMAR")), std::vector<std::string>{"X.EXE"});
    EXPECT_EQ(view.shown, std::vector<std::string>{"The program|A:\\X.EX_|C:\\KELMAR\\X.EXE"});
    struct stat status {};
    ASSERT_EQ(::stat(Drives().HostDir('C', "KELMAR/X.EXE").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, 1700000000) << "the source's time stamp";
    EXPECT_EQ(status.st_mode & 0777, 0755u) << "a program stays a program";
    EXPECT_EQ(view.percentages.back(), 100);
}

TEST_F(FileCopyTest, SystemFilesGoToTheSystemDirectory)
{
    ASSERT_TRUE(Drives().WriteFile("A:\\VANTO.DLL", "library"));
    RecordingView view;
    // Target::System selects the plan's system directory instead of the destination. The name has
    // no trailing underscore, and the content arrives unchanged.
    ASSERT_TRUE(FileCopier(Plan(), view).CopyAll({{"VANTO.DLL", "Library", Target::System, 'Y', 1}}));
    EXPECT_EQ(Drives().ReadFile("C:\\WINDOWS\\SYSTEM\\VANTO.DLL"), "library");
}

TEST_F(FileCopyTest, ModesDecideAboutAnExistingDestination)
{
    // D replaces the file unless the source is older, N keeps it, P leaves it to the user and Y
    // replaces it. Q has the same result as Y here.
    struct Case {
        char mode;
        int64_t sourceTime;
        int64_t destinationTime;
        int answer;  // to the overwrite question; 0: none asked
        bool replaced;
    };
    const Case cases[] = {
        {'D', 2000, 1000, 0, true},   // destination older
        {'D', 1000, 2000, 0, false},  // destination newer
        {'D', 1000, 1000, 0, true},   // same time: the source is not older
        {'N', 2000, 1000, 0, false},
        {'P', 1000, 2000, host::kIdYes, true},
        {'P', 2000, 1000, host::kIdNo, false},
        {'Y', 1000, 2000, 0, true},
        {'Q', 1000, 2000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.mode) + " " + std::to_string(c.sourceTime) + " " +
                     std::to_string(c.destinationTime));
        // Both files are written anew in each round, since the round before may have replaced the
        // destination.
        ASSERT_TRUE(Drives().WriteFile("A:\\F.TXT", "new"));
        ASSERT_TRUE(Drives().WriteFile("C:\\KELMAR\\F.TXT", "old"));
        SetTime(Drives().HostDir('A', "F.TXT"), c.sourceTime);
        SetTime(Drives().HostDir('C', "KELMAR/F.TXT"), c.destinationTime);
        // With no question scripted, a message box would fail the test, so the rows with answer 0
        // also prove that nothing is asked.
        host::testing::ScriptedPrompter prompter;
        if (c.answer != 0)
            prompter.Expect({"C:\\KELMAR\\F.TXT already exists.\nDo you wish to overwrite it?", "File Already Exists",
                             host::Buttons::YesNo, host::Icon::Question, std::nullopt},
                            c.answer);
        RecordingView view;
        // Keeping the existing file still counts as success, so a skipped file does not stop the
        // installation.
        EXPECT_TRUE(FileCopier(Plan(), view).CopyOne({"F.TXT", "Text", Target::Destination, c.mode, 1}));
        EXPECT_EQ(Drives().ReadFile("C:\\KELMAR\\F.TXT"), c.replaced ? "new" : "old");
    }
}

TEST_F(FileCopyTest, CancelDuringTheCopyLeavesNoPartialFile)
{
    ASSERT_TRUE(Drives().WriteFile("A:\\BIG.EX_", CompressSzdd(std::string(50000, 'b'), 'E')));
    ASSERT_TRUE(Drives().WriteFile("C:\\KELMAR\\BIG.EXE", "the installed one"));
    RecordingView view;
    // The view asks to stop at the third chunk, while most of the 50000 bytes are still to come.
    view.cancelAfterChunks = 3;
    FileCopier copier(Plan(), view);
    EXPECT_FALSE(copier.CopyAll(
        {{"BIG.EX_", "Big", Target::Destination, 'Y', 1}, {"NEXT.TXT", "Never reached", Target::Destination, 'Y', 1}}));
    EXPECT_EQ(view.chunks, 3);
    // Neither a partial file nor NEXT.TXT may appear: cancelling one file ends the whole list.
    EXPECT_EQ(NamesIn(Drives().HostDir('C', "KELMAR")), std::vector<std::string>{"BIG.EXE"});
    // The old content survives, so the destination must not be touched until the new file is
    // complete.
    EXPECT_EQ(Drives().ReadFile("C:\\KELMAR\\BIG.EXE"), "the installed one");
}

TEST_F(FileCopyTest, DamagedCompressedFileFailsWithTheSetupError)
{
    const std::string whole = CompressSzdd(std::string(50000, 'd'), 'E');
    // Twelve bytes end inside the 14-byte SZDD header, so unpacking fails before any data is
    // reached.
    ASSERT_TRUE(Drives().WriteFile("A:\\BAD.EX_", whole.substr(0, 12)));
    host::testing::ScriptedPrompter prompter;
    // Setup Error -3 belongs to a source that cannot be unpacked; a destination that cannot be
    // created gives -2 with the same text.
    prompter.Expect({"Error writing file, you may need to run Setup again for a proper installation", "Setup Error -3",
                     host::Buttons::Ok, host::Icon::Stop, std::nullopt},
                    host::kIdOk);
    RecordingView view;
    EXPECT_FALSE(FileCopier(Plan(), view).CopyOne({"BAD.EX_", "Bad", Target::Destination, 'Y', 1}));
    EXPECT_TRUE(NamesIn(Drives().HostDir('C', "KELMAR")).empty());
}

TEST_F(FileCopyTest, DestinationThatCannotBeCreatedFailsWithTheSetupError)
{
    ASSERT_TRUE(Drives().WriteFile("A:\\A.TXT", "a"));
    ASSERT_TRUE(Drives().WriteFile("C:\\FILE", "a file where the directory should be"));
    host::testing::ScriptedPrompter prompter;
    prompter.Expect({"Error writing file, you may need to run Setup again for a proper installation", "Setup Error -2",
                     host::Buttons::Ok, host::Icon::Stop, std::nullopt},
                    host::kIdOk);
    RecordingView view;
    CopyPlan plan = Plan();
    // A plain file stands where the directory should be, so C:\FILE\A.TXT cannot be created
    // whatever the user's rights.
    plan.destinationDirectory = "C:\\FILE";
    EXPECT_FALSE(FileCopier(plan, view).CopyOne({"A.TXT", "A", Target::Destination, 'Y', 1}));
    EXPECT_EQ(Drives().ReadFile("C:\\FILE"), "a file where the directory should be");
}

TEST_F(FileCopyTest, PercentagePassesHundredWhenSpaceRequiredIsTooSmall)
{
    ASSERT_TRUE(Drives().WriteFile("A:\\A.TXT", std::string(4096, 'a')));
    RecordingView view;
    // Progress is copied bytes * 100 / 2048 and is not capped: 2048 bytes give 100 and 4096 give
    // 200. The empty read at the end reports once more.
    ASSERT_TRUE(FileCopier(Plan(2048), view).CopyAll({{"A.TXT", "A", Target::Destination, 'Y', 1}}));
    // Chunks of 2048, 2048 and 0 bytes, then the closing 100.
    EXPECT_EQ(view.percentages, (std::vector<int>{100, 200, 200, 100}));
}

TEST_F(FileCopyTest, MissingSourceAsksForItsDiskUntilCancelled)
{
    host::testing::ScriptedPrompter prompter;
    const host::testing::ExpectedQuestion insert{"Please insert disk #2", "New Disk Needed", host::Buttons::OkCancel,
                                                 host::Icon::Stop, std::nullopt};
    // OK makes the copier look for the file again. It is still missing, so the same question
    // returns, and only Cancel ends the loop.
    prompter.Expect(insert, host::kIdOk).Expect(insert, host::kIdCancel);
    RecordingView view;
    EXPECT_FALSE(FileCopier(Plan(), view).CopyOne({"GONE.TXT", "Gone", Target::Destination, 'Y', 2}));
    // The view is told about a file only once its source has been found.
    EXPECT_TRUE(view.shown.empty());
}

// Answers the disk prompt by mapping A: onto the second disk, as a user changes floppies.
class DiskChanger : public host::Prompter {
public:
    explicit DiskChanger(std::string secondDisk) : m_secondDisk(std::move(secondDisk)) {}
    int MessageBox(const host::MessageBoxRequest& request) override
    {
        asked.push_back(request.text);
        // The new A= entry is appended after the existing one, so this relies on the later mapping
        // of a letter taking effect. KELMAR_DRIVES must already be set, because a string cannot be
        // built from a null pointer.
        const std::string drives = std::string(std::getenv("KELMAR_DRIVES")) + ";A=" + m_secondDisk + ",removable";
        ::setenv("KELMAR_DRIVES", drives.c_str(), 1);
        return host::kIdOk;
    }
    std::vector<std::string> asked;

private:
    std::string m_secondDisk;
};

TEST_F(FileCopyTest, DiskSetOverTwoDisksAsksForDiskTwo)
{
    ASSERT_TRUE(Drives().WriteFile("A:\\ONE.TXT", "one"));
    // The second disk lies outside A:'s own directory, so TWO.EX_ cannot be found until the prompt
    // has been answered.
    const std::string secondDisk = Drives().Root() + "/disk2";
    ASSERT_TRUE(host::WriteFileAtomically(secondDisk + "/TWO.EX_", CompressSzdd("two", 'E')));
    // Declared before the scope that installs it, so it is still alive when that scope ends.
    DiskChanger changer(secondDisk);
    host::ScopedPrompter scoped(&changer);
    RecordingView view;
    EXPECT_TRUE(FileCopier(Plan(), view)
                    .CopyAll({{"ONE.TXT", "One", Target::Destination, 'Y', 1},
                              {"TWO.EX_", "Two", Target::Destination, 'Y', 2}}));
    // One question is enough: ONE.TXT is found at once, and after the remapping the next look
    // finds TWO.EX_.
    EXPECT_EQ(changer.asked, std::vector<std::string>{"Please insert disk #2"});
    EXPECT_EQ(Drives().ReadFile("C:\\KELMAR\\ONE.TXT"), "one");
    EXPECT_EQ(Drives().ReadFile("C:\\KELMAR\\TWO.EXE"), "two");
}

}  // namespace
}  // namespace setup
