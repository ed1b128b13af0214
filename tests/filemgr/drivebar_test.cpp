/*
 * Checks the row of drive buttons: how a drive table becomes buttons, which button is marked, and
 * how choosing one switches the document. The layout and marking tests use a made-up table, the
 * choice test real temporary drives. The mark must follow the document, so it moves only when the
 * chosen drive could be read.
 */
#include "filemgr/drivebarmodel.h"
#include "filemgr/fmdoc.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

#include "fakeappservices.h"

#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "strings/commandids.h"
#include "appcore/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmar {
namespace {

// Builds a table from letters and kinds. All drives share one host directory, since these tests
// never read from it.
host::DriveTable Table(std::initializer_list<std::pair<char, host::DriveKind>> drives)
{
    host::DriveTable table;
    for (const auto& [letter, kind] : drives) {
        host::Drive drive;
        drive.letter = letter;
        drive.hostDir = "/tmp";
        drive.kind = kind;
        table.Set(drive);
    }
    return table;
}

TEST(DriveBarLayout, ButtonsForADrivesTableGetIdsAndPositionsInLetterOrder)
{
    const auto buttons = LayoutDriveButtons(
        Table({{'D', host::DriveKind::CdRom}, {'A', host::DriveKind::Removable}, {'C', host::DriveKind::Fixed}}), 48);
    ASSERT_EQ(buttons.size(), 3u);
    const char letters[] = {'A', 'C', 'D'};
    // The first button starts at 10 and each next one is 48 wide plus a gap of 10 further on: 10,
    // 68, 126.
    const int xs[] = {10, 68, 126};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i].letter, letters[i]);
        EXPECT_EQ(buttons[i].commandId, 0x401 + static_cast<int>(i));
        EXPECT_EQ(buttons[i].x, xs[i]);
        EXPECT_EQ(buttons[i].y, 3);
    }
}

TEST(DriveBarLayout, EveryKindHasItsPicture)
{
    EXPECT_EQ(DriveBitmapBase(host::DriveKind::Removable), "IDB_FLOPPY525");
    EXPECT_EQ(DriveBitmapBase(host::DriveKind::Fixed), "IDB_FIXEDDRIVE");
    EXPECT_EQ(DriveBitmapBase(host::DriveKind::RamDrive), "IDB_RAMDRIVE");
    EXPECT_EQ(DriveBitmapBase(host::DriveKind::CdRom), "IDB_CDROMDRIVE");
    EXPECT_EQ(DriveBitmapBase(host::DriveKind::Network), "IDB_NETDRIVE");
}

TEST(DriveBarModel, MarksAndLookUps)
{
    DriveBarModel bar(LayoutDriveButtons(
        Table({{'A', host::DriveKind::Removable}, {'C', host::DriveKind::Fixed}, {'D', host::DriveKind::Fixed}}), 48));
    EXPECT_EQ(bar.LetterOf(1), 'C');
    EXPECT_EQ(bar.LetterOf(3), 0);
    EXPECT_EQ(bar.LetterOf(-1), 0);
    EXPECT_EQ(bar.IndexOf('d'), 2);
    EXPECT_EQ(bar.IndexOf('Q'), -1);
    // The result lists the buttons whose mark changed. Going from 1 to 2 gives both, and marking 2
    // again gives none.
    EXPECT_EQ(bar.ShowDriveOf('c'), std::vector<int>{1});
    EXPECT_EQ(bar.MarkCurrent(2), (std::vector<int>{1, 2}));
    EXPECT_TRUE(bar.MarkCurrent(2).empty());
    EXPECT_EQ(bar.ShowDriveOf('q'), std::vector<int>{2});  // a drive without a button: none marked
    EXPECT_FALSE(bar.IsCurrent(2));
}

class DriveChoiceTest : public ::testing::Test {
protected:
    host::testing::TempDrives m_drives{"A=removable;C;D"};
    testing::FakeAppServices m_services;
};

TEST_F(DriveChoiceTest, AnUnreadableDriveKeepsTheShownDriveAndItsMark)
{
    ASSERT_TRUE(m_drives.WriteFile("d:\\on-d.txt", "d"));
    DriveBarModel bar(LayoutDriveButtons(*host::CurrentDrives(), 48));
    ASSERT_EQ(bar.IndexOf('A'), 0);
    ASSERT_EQ(bar.IndexOf('D'), 2);  // Z: maps the host's "/" after them
    FMDOC document;
    document.OnNewDocument();
    // The root's name starts with the drive letter, so "c:\" marks button 1.
    bar.ShowDriveOf(document.Root()->name[0]);
    EXPECT_TRUE(bar.IsCurrent(1));

    // Drive A keeps its button, but the directory behind it is gone, so reading it fails.
    std::filesystem::remove_all(m_drives.HostDir('A'));
    {
        host::testing::ScriptedPrompter prompter;
        host::testing::ExpectedQuestion unreadable;
        unreadable.text = NumberedMessage(kMsgUnableToReadDrive);
        unreadable.icon = host::Icon::Stop;
        prompter.Expect(unreadable, host::kIdOk);
        EXPECT_FALSE(bar.ChooseDrive(document, 0));
    }
    EXPECT_EQ(document.Root()->name, "c:\\");
    EXPECT_TRUE(bar.IsCurrent(1));

    EXPECT_TRUE(bar.ChooseDrive(document, 2));
    // The document has switched by the time the mark is on button 2.
    EXPECT_EQ(document.Root()->name, "d:\\");
    EXPECT_TRUE(bar.IsCurrent(2));
    EXPECT_FALSE(bar.IsCurrent(1));
    CommandState state;
    ASSERT_TRUE(bar.UpdateCommand(ID_DRIVE_FIRST + 2, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.checked);
    // The same state object is reused with checked still true, so the update has to clear it, not
    // just leave it alone.
    ASSERT_TRUE(bar.UpdateCommand(ID_DRIVE_FIRST + 1, state));
    EXPECT_FALSE(state.checked);
    // An id one past the last button is reported as not handled.
    EXPECT_FALSE(bar.UpdateCommand(ID_DRIVE_FIRST + bar.Count(), state));
}

}  // namespace
}  // namespace kelmar
