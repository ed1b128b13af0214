// The engine callbacks: gauge arithmetic, status texts, and the answers of the message procedure.

#include "bridge/callbacks.h"
#include "bridge/enginestate.h"
#include "bridge/progressinfo.h"
#include "bridge/statusdialogcore.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "tests/bridge/expectedbox.h"
#include "host/dispatch.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "appcore/settings.h"
#include "vantzip/vantzip.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;
using testing::Box;

// Calls the engine's callbacks directly, as the engine would during an operation, and checks what
// they return and what they do to the status dialog. The progress record ties the two together: it
// is passed as user data and points to the dialog, and a test that leaves it out gets the
// behaviour without a dialog. Progress in aggregate mode also depends on shares kept in the engine
// state, so there the order of calls counts. Message answers depend on preferences and on flags in
// the dialog, and boxes are answered by a script.
class CallbacksTest : public host::testing::TempDrivesTest {
protected:
    kelmar::testing::ScopedSettings m_settings;

    void SetUp() override
    {
        TempDrivesTest::SetUp();
        ResetEngineState();
        progress.statusDialog = &dialog;
        progress.itemSizes = sizes;
    }
    void TearDown() override
    {
        ResetEngineState();
        TempDrivesTest::TearDown();
    }

    // Takes its arguments in another order than MessageProc: the text comes second, and code
    // stands before style. The defaults stand for a plain message without a progress record, and
    // so without a status dialog.
    int16_t Message(int16_t kind, const char* text, int16_t code = 0, int16_t style = 0, int16_t detail = 0,
                    void* userData = nullptr)
    {
        // Cleared on each call, so a caption found afterwards was written by this call and not by
        // an earlier one.
        caption.fill('\0');
        return MessageProc(kind, style, code, detail, text, caption.data(), userData);
    }

    ScriptedPrompter prompter;
    // Declared before the progress record that points to it. Members are destroyed in reverse
    // order, so the pointer never outlives the dialog.
    StatusDialogCore dialog{nullptr, "Kelmar Status", ""};
    std::vector<uint64_t> sizes = {1000, 2000};
    PROGRESSINFO progress;
    std::array<char, vantzip::kCaptionSize> caption{};
};

TEST_F(CallbacksTest, OrdinaryProgressCountsTheItemsShare)
{
    struct Case {
        uint64_t done, total;
        int index;
        int32_t percent;
        int gauge;
    };
    // The gauge is the bytes done plus the current item's share, over the total. In the second row
    // 2000 of 3000 gives 66.67 and reads 66. In the last row a plain 64-bit sum of UINT64_MAX and
    // 500 would wrap to 499 and read 49, so the overflow has to be caught.
    const Case cases[] = {
        {500, 2000, 0, 50, 50},                                // 500 + 1000 * 0.5 of 2000
        {0, 3000, 1, 100, 66},                                 // truncated, not rounded
        {1000, 3000, 1, 0, 33},         {123, 0, 0, 10, 100},  // nothing to do reads full
        {500, 1000, 7, 50, 50},                                // an index past the sizes counts nothing
        {UINT64_MAX, 1000, 0, 50, 100},                        // sizes that add up past the total read full
    };
    for (const Case& c : cases) {
        progress.bytesDone = c.done;
        progress.bytesTotal = c.total;
        progress.itemIndex = c.index;
        EXPECT_EQ(ItemProgressProc(0, c.percent, &progress), 0);
        EXPECT_EQ(dialog.Gauge(), c.gauge) << c.done << "/" << c.total << " item " << c.index;
    }
}

TEST_F(CallbacksTest, ProgressOfLargeArchivesKeepsSixtyFourBitSizes)
{
    // The size does not fit in 32 bits. Half of 6,000,000,000 is 3,000,000,000, a quarter of the
    // total, so the gauge reads 25; a size cut to 32 bits would give less.
    const std::vector<uint64_t> big = {6'000'000'000ull};
    progress.itemSizes = big;
    progress.bytesDone = 0;
    progress.bytesTotal = 12'000'000'000ull;
    ItemProgressProc(0, 50, &progress);
    EXPECT_EQ(dialog.Gauge(), 25);
}

TEST_F(CallbacksTest, AggregateModeFollowsTheEnginesCumulativeShare)
{
    const std::vector<uint64_t> one = {2000};
    progress.itemSizes = one;
    progress.bytesTotal = 2000;
    StartProgressMode(true);

    // In this mode the percentage is the share of the whole job reached once this item is
    // finished. The item's own share is that figure less the base: 30 - 0 here, and 80 - 30 = 50
    // for the next item.
    EXPECT_EQ(StatusProc("src\\a.c", 30, &progress), 0);
    EXPECT_EQ(EngineState().itemShare, 30);
    EXPECT_EQ(dialog.ItemText(), "src\\a.c");
    ItemProgressProc(0, 50, &progress);  // (0.5 * 0.30 + 0) * 2000 = 300 bytes
    EXPECT_EQ(dialog.Gauge(), 15);
    // Reaching 100 closes the item: its share moves into the base and is then set to 0. The next
    // item's share is worked out from that base, so skipping this step would count progress twice.
    ItemProgressProc(0, 100, &progress);
    EXPECT_EQ(dialog.Gauge(), 30);
    EXPECT_EQ(EngineState().baseShare, 30);
    EXPECT_EQ(EngineState().itemShare, 0);

    EXPECT_EQ(StatusProc("src\\b.c", 80, &progress), 0);
    EXPECT_EQ(EngineState().itemShare, 50);
    ItemProgressProc(0, 50, &progress);  // (0.5 * 0.5 + 0.3) * 2000 = 1100
    EXPECT_EQ(dialog.Gauge(), 55);
    ItemProgressProc(0, 100, &progress);
    EXPECT_EQ(EngineState().baseShare, 80);

    // A cumulative share below the base, 20 after 80, cannot be a next item. It is taken as the
    // engine wiping a disk, and no share is set.
    EXPECT_EQ(StatusProc("src\\c.c", 20, &progress), 0);
    EXPECT_EQ(dialog.ItemText(), "Wiping disk...");
    EXPECT_EQ(EngineState().itemShare, 0);

    // Starting a mode clears the shares, so one operation's base of 80 does not carry over into
    // the next.
    StartProgressMode(false);
    EXPECT_EQ(EngineState().baseShare, 0);
    EXPECT_FALSE(EngineState().aggregateMode);
}

TEST_F(CallbacksTest, StatusTextsByMode)
{
    dialog.SetItemText("File 1 of 2");
    StartProgressMode(false);
    StatusProc("a.c", 10, &progress);
    EXPECT_EQ(dialog.ItemText(), "File 1 of 2") << "ordinary mode leaves the item text to the driver";

    StartProgressMode(true);
    StatusProc("", 0, &progress);
    EXPECT_EQ(dialog.ItemText(), "");
    dialog.SetMultiVolume(true);
    StatusProc("", 0, &progress);
    EXPECT_EQ(dialog.ItemText(), "Preparing for multi-volume operation...");
    // A null name is accepted, and the text stays as it was.
    StatusProc(nullptr, 5, &progress);
    EXPECT_EQ(dialog.ItemText(), "Preparing for multi-volume operation...");
}

TEST_F(CallbacksTest, WithoutProgressRecordOrDialogNothingHappens)
{
    EXPECT_EQ(ItemProgressProc(0, 50, nullptr), 0);
    EXPECT_EQ(StatusProc("x", 50, nullptr), 0);
    EXPECT_EQ(EngineState().itemShare, 0);
    // A progress record without a dialog is a second case, apart from a null record. Both return
    // 0, so the engine goes on.
    progress.statusDialog = nullptr;
    progress.bytesTotal = 10;
    EXPECT_EQ(ItemProgressProc(0, 50, &progress), 0);
    EXPECT_EQ(StatusProc("x", 50, &progress), 0);
    EXPECT_EQ(dialog.Gauge(), 0);
}

TEST_F(CallbacksTest, ProgressLetsWaitingMessagesThroughAtMostEvery20Ms)
{
    // A clock the test moves by hand makes the intervals exact. It starts an hour after the
    // clock's zero point, so the first call does not look like one made just after an earlier
    // dispatch.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    host::SetDispatchClock([&now] { return now; });
    int dispatched = 0;
    host::SetDispatchHook([&dispatched] { ++dispatched; });
    progress.bytesTotal = 1000;
    ItemProgressProc(0, 10, &progress);
    // The first call may dispatch more than once, so its count is taken as the baseline instead of
    // being fixed at 1.
    const int first = dispatched;
    EXPECT_GE(first, 1);
    now += std::chrono::milliseconds(5);
    // Only 5 ms have passed, so neither callback dispatches; the limit is shared by both
    // procedures. After 25 ms more, one call lets messages through again.
    ItemProgressProc(0, 20, &progress);
    StatusProc("a", 0, &progress);
    EXPECT_EQ(dispatched, first);
    now += std::chrono::milliseconds(25);
    StatusProc("a", 0, &progress);
    EXPECT_EQ(dispatched, first + 1);
    // The hook and the clock refer to local variables and must be removed before the test returns.
    // Keep to EXPECT above, since a failing ASSERT would leave early and skip these lines.
    host::SetDispatchHook(nullptr);
    host::SetDispatchClock(nullptr);
}

TEST_F(CallbacksTest, CancelledDialogStopsTheEngine)
{
    progress.bytesTotal = 10;
    // Once the dialog is cancelled, both procedures return 1, which tells the engine to stop. The
    // gauge stays at 40, although this progress would otherwise read as full.
    ASSERT_TRUE(dialog.Cancel());
    dialog.SetGauge(40);
    EXPECT_EQ(ItemProgressProc(0, 50, &progress), 1);
    EXPECT_EQ(dialog.Gauge(), 40);
    EXPECT_EQ(StatusProc("x", 50, &progress), 1);
}

TEST_F(CallbacksTest, OverwriteQuestionAnswers)
{
    CurrentSettings().General.NameCase = host::LetterCase::Lower;  // the texts below are in lower case
    ScriptedOverwriteAsker asker;
    // Never: the engine is told No, nobody is asked.
    CurrentSettings().Archive.ExtractOverwrite = OverwriteMode::Never;
    // The answers are the Windows dialog results: 6 is Yes, 7 is No and 2 is Cancel. A result of
    // -1 leaves the question to the engine, which then uses the caption written for it.
    EXPECT_EQ(Message(kMessageOverwrite, "a.c exists", 0, 0, 0, &progress), 7);

    CurrentSettings().Archive.ExtractOverwrite = OverwriteMode::Prompt;
    // No status dialog: the engine asks itself.
    EXPECT_EQ(Message(kMessageOverwrite, "a.c exists"), -1);
    EXPECT_STREQ(caption.data(), "Overwrite?");
    // Not prompting: Yes.
    EXPECT_EQ(Message(kMessageOverwrite, "a.c exists", 0, 0, 0, &progress), 6);

    dialog.SetPromptOverwrite(true);
    dialog.SetAllowYesToAll(true);
    // Only the file name goes into the question; the engine's words after it, here "already
    // exists", are dropped.
    asker.Expect({"Overwrite file:\tSRC\\A.C?", "Confirm File Overwrite", true, true, kAnswerNo});
    EXPECT_EQ(Message(kMessageOverwrite, "SRC\\A.C already exists", 0, 0, 0, &progress), 7);
    asker.Expect({"Overwrite file:\tsrc\\b.c?", "Confirm File Overwrite", true, true, kAnswerYes});
    EXPECT_EQ(Message(kMessageOverwrite, "src\\b.c", 0, 0, 0, &progress), 6);
    // Yes to All answers Yes for this file and turns prompting off in the dialog. The next file
    // therefore gets 6 without a question, and the asker's count stays at 3.
    asker.Expect({"Overwrite file:\tc.c?", "Confirm File Overwrite", true, true, kAnswerYesToAll});
    EXPECT_EQ(Message(kMessageOverwrite, "c.c x", 0, 0, 0, &progress), 6);
    EXPECT_FALSE(dialog.PromptOverwrite());
    EXPECT_EQ(Message(kMessageOverwrite, "d.c x", 0, 0, 0, &progress), 6) << "not asked again";
    EXPECT_EQ(asker.AskedCount(), 3);

    // Prompting has to be turned on again after Yes to All. Cutting the text at the first blank
    // would name this file "D:\My".
    dialog.SetPromptOverwrite(true);
    asker.Expect({"Overwrite file:\tD:\\My Notes\\A B.TXT?", "Confirm File Overwrite", true, true, kAnswerYes});
    EXPECT_EQ(Message(kMessageOverwrite, "D:\\My Notes\\A B.TXT exists. Overwrite?", 0, 0, 0, &progress), 6)
        << "a name with blanks is kept whole";
}

// The name is asked about as it is on disk, whatever the display case of the lists.
TEST_F(CallbacksTest, OverwriteQuestionNamesTheFileAsOnDiskAndCancels)
{
    ScriptedOverwriteAsker asker;
    CurrentSettings().General.NameCase = host::LetterCase::Upper;
    dialog.SetPromptOverwrite(true);
    // The third field is false here because this test does not allow Yes to All. Cancel answers 2
    // and also marks the dialog as cancelled, so later progress calls stop the engine as well.
    asker.Expect({"Overwrite file:\treadme.txt?", "Confirm File Overwrite", false, true, kAnswerCancel});
    EXPECT_EQ(Message(kMessageOverwrite, "readme.txt", 0, 0, 0, &progress), 2);
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_EQ(dialog.OperationText(), "Cancelling...");
}

TEST_F(CallbacksTest, ResultNotices)
{
    // The notice takes the file name from the engine state and ignores the engine's own text,
    // "bad".
    EngineState().currentArchiveName = "c:\\notes.txt";
    prompter.Expect(Box("c:\\notes.txt is not a ZIP file.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(Message(kMessageResult, "bad", 3), 1);
    CurrentSettings().General.ShowHostPaths = true;
    prompter.Expect(Box(Drives().HostDir('C', "notes.txt") + " is not a ZIP file.", host::Icon::Stop), host::kIdOk);
    EXPECT_EQ(Message(kMessageResult, "bad", 3), 1);
    CurrentSettings().General.ShowHostPaths = false;
    // These results are answered with OK and no box, as the operation itself decides what to
    // report about them.
    for (int16_t silent : {9, 12, 40, 44, 48, 49}) EXPECT_EQ(Message(kMessageResult, "anything", silent), 1) << silent;

    prompter.Expect(Box("No files to extract!", host::Icon::Exclamation), host::kIdOk);
    EXPECT_EQ(Message(kMessageResult, "", 11), 1);
    prompter.Expect(Box("Skipping encrypted file\nNo password given or password is incorrect.", host::Icon::Stop,
                        host::Buttons::OkCancel),
                    host::kIdCancel);
    EXPECT_EQ(Message(kMessageResult, "", 41), 2);

    // With result 42, a text that begins with the engine's name is not shown. The last case has
    // the same word in other case and does bring a box, so the comparison respects case.
    EXPECT_EQ(Message(kMessageResult, "VantZip: skipped a.c (method 12)", 42), 1);
    prompter.Expect(Box("Unsupported method in a.c", host::Icon::Exclamation, host::Buttons::OkCancel),
                    host::kIdCancel);
    // Style 0x31 combines the Windows flags for an exclamation icon, 0x30, and OK and Cancel
    // buttons, 1. Without a style the last box has no icon.
    EXPECT_EQ(Message(kMessageResult, "Unsupported method in a.c", 42, 0x31), 2);
    prompter.Expect(Box("Vantzip in other case is not the engine's name", host::Icon::None), host::kIdOk);
    EXPECT_EQ(Message(kMessageResult, "Vantzip in other case is not the engine's name", 42), 1);
}

TEST_F(CallbacksTest, WarningsThatAreNotShown)
{
    const char* silent[] = {
        "zip file is empty",
        "x.zip has a preamble of 1024 bytes",
        "warning: garbage at end of zip file",
        "name not matched: *.q",
    };
    for (const char* text : silent) {
        EXPECT_EQ(Message(kMessageWarning, text), 1) << text;
        EXPECT_STREQ(caption.data(), "") << text;
    }
    // The word "empty" alone does not silence a warning. This one gets -1, so the engine shows it
    // itself under the caption written here.
    EXPECT_EQ(Message(kMessageWarning, "empty file a.c skipped"), -1);
    EXPECT_STREQ(caption.data(), "Kelmar Warning");
}

TEST_F(CallbacksTest, NewZipFileLeftAsIsDeleted)
{
    ASSERT_TRUE(Drives().WriteFile("d:\\zi12345", "partial archive"));
    ASSERT_TRUE(Drives().MakeDirs("d:\\keepdir"));
    const std::string leftover = Drives().HostDir('D', "zi12345");
    ASSERT_TRUE(std::filesystem::exists(leftover));
    // The path is taken from the end of the warning, after "left as: ", and the partial archive
    // there is deleted. A warning naming a directory gets the same answer but removes nothing.
    EXPECT_EQ(Message(kMessageWarning, "new zip file left as: d:\\zi12345"), 1);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(Message(kMessageWarning, "new zip file left as: d:\\keepdir"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Drives().HostDir('D', "keepdir"))) << "only files are removed";
}

TEST_F(CallbacksTest, GeneralMessages)
{
    EngineState().nonZipListingFlag = true;
    // While a file that is not a zip is being listed, this complaint is expected, so it is
    // answered with Cancel and no box. The flag is cleared next so that the later messages are
    // shown.
    EXPECT_EQ(Message(kMessageGeneral, "no central directory", 0, 1, -1), 2);
    EngineState().nonZipListingFlag = false;

    prompter.Expect(Box("Insert disk 2", host::Icon::Information, host::Buttons::OkCancel, "Kelmar Message"),
                    host::kIdOk);
    EXPECT_EQ(Message(kMessageGeneral, "Insert disk 2", 0, 1, -1, &progress), 1);
    prompter.Expect(Box("Insert disk 3", host::Icon::Information, host::Buttons::OkCancel, "Kelmar Message"),
                    host::kIdCancel);
    // Cancelling the engine's box also cancels the status dialog when a progress record is given;
    // without one, as in the last case, only the answer goes back.
    EXPECT_EQ(Message(kMessageGeneral, "Insert disk 3", 0, 1, 0, &progress), 2);
    EXPECT_TRUE(dialog.IsCancelled());

    prompter.Expect(Box("Retry?", host::Icon::Information, host::Buttons::RetryCancel, "Kelmar Message"),
                    host::kIdCancel);
    EXPECT_EQ(Message(5, "Retry?", 0, 5), 2) << "without a dialog the answer passes back unchanged";
}

TEST_F(CallbacksTest, EngineBoxCancelledButMultiVolumeUserGoesOn)
{
    dialog.SetMultiVolume(true);
    prompter.Expect(Box("Insert the next disk", host::Icon::Information, host::Buttons::OkCancel, "Kelmar Message"),
                    host::kIdCancel);
    const host::testing::ExpectedQuestion question = testing::MultiVolumeCancelQuestion();
    // With a multi-volume operation, Cancel on the engine's box leads to a second question. No
    // means the user does not want to give up, so the engine is told OK, 1, and the dialog is not
    // cancelled. The two boxes must be scripted in this order.
    prompter.Expect(question, host::kIdNo);
    EXPECT_EQ(Message(kMessageGeneral, "Insert the next disk", 0, 1, 0, &progress), 1);
    EXPECT_FALSE(dialog.IsCancelled());
}

}  // namespace
}  // namespace kelmar
