/*
 * Checks the drag and drop decisions that can be made from plain values: the effect a pane offers,
 * when a press turns into a drag, which way a list scrolls near its edges, and whether a dragged
 * tree counts as holding the temporary directory. The tests call the functions directly or feed
 * events to a fresh tracker, so they share no state and can run in any order.
 */
#include "dragdrop/archivedrop.h"
#include "dragdrop/dropeffect.h"

#include <gtest/gtest.h>

namespace kelmar {
namespace {

TEST(DropEffectTest, ArchivePaneOffers)
{
    struct Case {
        DragContent content;
        bool busy;
        bool existingMultiVolume;
        DragKeys keys;
        DropEffect expected;
    } cases[] = {
        {DragContent::ArchiveEntries, false, false, {}, DropEffect::Copy},
        {DragContent::FileManagerEntries, false, false, {.alt = true}, DropEffect::Move},
        {DragContent::FileManagerEntries, false, false, {.shift = true}, DropEffect::Move},
        {DragContent::ArchiveEntries, true, false, {}, DropEffect::None},
        {DragContent::FileManagerEntries, false, true, {}, DropEffect::None},
        {DragContent::Nothing, false, false, {}, DropEffect::None},
        // Another program's files are never moved: it would delete them itself.
        {DragContent::ForeignFiles, false, false, {.shift = true}, DropEffect::Copy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchivePaneEffect(c.content, c.busy, c.existingMultiVolume, c.keys), c.expected)
            << static_cast<int>(c.content) << c.busy << c.existingMultiVolume;
}

TEST(DropEffectTest, FileManagerPaneOffers)
{
    EXPECT_EQ(FileManagerPaneEffect(DragContent::ArchiveEntries, false, true, {}), DropEffect::Copy);
    EXPECT_EQ(FileManagerPaneEffect(DragContent::FileManagerEntries, false, true, {.alt = true}), DropEffect::Move);
    // Shift moves another program's files here, while the archive pane answers the same content
    // and key with Copy.
    EXPECT_EQ(FileManagerPaneEffect(DragContent::ForeignFiles, false, true, {.shift = true}), DropEffect::Move);
    // Either flag alone forces None: true as the second argument, or false as the third in the
    // next check.
    EXPECT_EQ(FileManagerPaneEffect(DragContent::FileManagerEntries, true, true, {}), DropEffect::None);
    EXPECT_EQ(FileManagerPaneEffect(DragContent::ArchiveEntries, false, false, {}), DropEffect::None);
}

TEST(DragStartTrackerTest, APressBecomesADragOnlyOutsideItsRow)
{
    using State = DragStartTracker::State;
    // The numbers are the left, top, right and bottom edges. Were the last one a height, the row
    // would reach y 30 and the move to y 21 further down would not start a drag.
    DragStartTracker inside(10, 10, 100, 20);
    inside.PointerMoved(50, 15, true);
    // The corner (100, 20) still belongs to the row, so the right and bottom edges are inclusive.
    inside.PointerMoved(100, 20, true);
    EXPECT_EQ(inside.state(), State::Waiting);
    inside.ButtonReleased();
    EXPECT_EQ(inside.state(), State::Abandoned) << "a click is a click";

    DragStartTracker out(10, 10, 100, 20);
    out.PointerMoved(50, 21, true);
    EXPECT_EQ(out.state(), State::Started);
    out.ButtonReleased();
    EXPECT_EQ(out.state(), State::Started);

    DragStartTracker escaped(10, 10, 100, 20);
    // Abandoned is final: even a move far outside the row with the button down cannot revive the
    // drag.
    escaped.EscapePressed();
    escaped.PointerMoved(500, 500, true);
    EXPECT_EQ(escaped.state(), State::Abandoned);

    DragStartTracker released(10, 10, 100, 20);
    released.PointerMoved(500, 500, false);
    EXPECT_EQ(released.state(), State::Abandoned) << "moving with the button up";

    DragStartTracker held(10, 10, 100, 20);
    // Holding still is a second way to start: one millisecond short keeps waiting, the full time
    // starts the drag without any movement.
    held.Elapsed(DragStartTracker::kHoldMilliseconds - 1);
    EXPECT_EQ(held.state(), State::Waiting);
    held.Elapsed(DragStartTracker::kHoldMilliseconds);
    EXPECT_EQ(held.state(), State::Started);
}

TEST(AutoScrollTest, ScrollsNearTheEdgesWithinTheRange)
{
    // Offset 3 lies within 10 of the start of an extent of 200, so position 5 steps back by one.
    // Offset 195 lies past 190 and steps forward, unless the position is already at the limit of 0
    // to 20.
    EXPECT_EQ(AutoScrollStep(3, 200, 10, 5, 0, 20), -1);
    EXPECT_EQ(AutoScrollStep(3, 200, 10, 0, 0, 20), 0) << "already at the top";
    EXPECT_EQ(AutoScrollStep(195, 200, 10, 5, 0, 20), 1);
    EXPECT_EQ(AutoScrollStep(195, 200, 10, 20, 0, 20), 0) << "already at the bottom";
    EXPECT_EQ(AutoScrollStep(100, 200, 10, 5, 0, 20), 0);
}

TEST(RecursionCheckTest, IsATextTest)
{
    // A bare prefix is enough, although "c:\te" is no parent of "c:\temp"; letter case is ignored
    // too.
    EXPECT_TRUE(TreeHoldsTemporaryDirectory("c:\\temp", "c:\\te"));
    EXPECT_TRUE(TreeHoldsTemporaryDirectory("C:\\TEMP\\K", "c:\\temp"));
    EXPECT_TRUE(TreeHoldsTemporaryDirectory("c:\\temp", "c:"));
    EXPECT_FALSE(TreeHoldsTemporaryDirectory("c:\\temp", "c:\\work"));
    EXPECT_FALSE(TreeHoldsTemporaryDirectory("c:\\temp", "d:"));
}

}  // namespace
}  // namespace kelmar
