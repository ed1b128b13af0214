/*
 * Exercises the list model on its own, without a window: text measuring, drag detection and the
 * filling of opened folders are passed in as functions or done by the test. Rows form one flat
 * sequence in display order, and the tree is expressed by each row's level, so most tests build a
 * few rows, call one operation and compare texts, flags or selected row numbers. The mouse and key
 * tests follow the caret, the anchor and the selection from call to call, so the order of calls
 * inside a test matters. Each test builds its own models and shares no state with another.
 */
#include "controls/hierlistmodel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kelmar {
namespace {

// Builds a row with the folder flag set. hasChildren and open are independent, so a test can also
// build an open folder that has no sub-folders.
std::unique_ptr<HIERITEM> Folder(const std::string& text, int level, bool hasChildren, bool open = false)
{
    return std::make_unique<HIERITEM>(text, level, nullptr, true, hasChildren, open);
}

// Passes only text, level 0 and a null pointer; the folder, children and open flags keep the
// constructor's defaults.
std::unique_ptr<HIERITEM> Leaf(const std::string& text)
{
    return std::make_unique<HIERITEM>(text, 0, nullptr);
}

// Copies the texts in display order, so one comparison covers both the order and the number of
// rows, and the result stays valid after the model changes.
std::vector<std::string> Texts(const HierListModel& model)
{
    std::vector<std::string> texts;
    for (int i = 0; i < model.count(); ++i) texts.push_back(model.GetItem(i)->text);
    return texts;
}

// Rows are named "|row0", "|row1" and so on, so the number in a text equals the row index until
// something is inserted or deleted.
HierListModel FlatList(int rows, bool multi = true)
{
    HierListModel model(multi);
    for (int i = 0; i < rows; ++i) model.AddItem(Leaf("|row" + std::to_string(i)));
    return model;
}

// The comparison SelectPath is given: one path component against a row's whole text. Lengths are
// compared first, so "do" cannot match "DOC". The casts to unsigned char are needed because
// std::tolower is undefined for negative values other than EOF.
bool AsciiEqualNoCase(std::string_view a, const HIERITEM& row)
{
    const std::string_view b = row.text;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

TEST(HierListModelInsert, SortedSiblingsGetOrderAndNextSiblingFlags)
{
    HierListModel model;
    ASSERT_EQ(model.AddItemSorted(Folder("ARCHIVE.ZIP", 0, true, true)), 0);
    // The names arrive unsorted on purpose. SRC is appended at row 1, DOCS goes in above it, TESTS
    // is appended at row 3 and BIN goes in above DOCS. So DOCS and BIN get a mask from the row
    // below them, while SRC and TESTS had no row below when they were added.
    for (const char* name : {"SRC", "DOCS", "TESTS", "BIN"}) model.InsertChildSorted(Folder(name, 1, false), 0);
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"ARCHIVE.ZIP", "BIN", "DOCS", "SRC", "TESTS"}));
    // Every child but the last has a later sibling.
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(model.GetItem(row)->hasNextSibling, row != 4) << row;
    EXPECT_FALSE(model.GetItem(0)->hasNextSibling);
    // A row inserted above a level-1 row takes bit 0; rows appended at the end take nothing, and
    // no row is revised later.
    const std::vector<uint32_t> masks = {0, 1, 1, 0, 0};
    for (int row = 0; row <= 4; ++row) EXPECT_EQ(model.GetItem(row)->lineMask, masks[row]) << row;
}

TEST(HierListModelInsert, ChildAboveASiblingCarriesTheParentColumnLine)
{
    HierListModel model;
    model.AddItemSorted(Folder("ROOT", 0, true, true));
    model.InsertChildSorted(Folder("A", 1, true), 0);
    model.InsertChildSorted(Folder("B", 1, true), 0);
    // Open A: its children go between A and its sibling B.
    model.GetItem(1)->isOpen = true;
    // Row 2 holds B at level 1, which is shallower than the new level 2, so A2 stops there
    // although "A2" is less than "B" anyway. A1 then takes row 2 as well and pushes A2 to row 3.
    ASSERT_EQ(model.InsertChildSorted(Folder("A2", 2, true), 1), 2);
    ASSERT_EQ(model.InsertChildSorted(Folder("A1", 2, false), 1), 2);
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"ROOT", "A", "A1", "A2", "B"}));
    // A2 copied B's mask and added bit 0 (B is at level 1); A1 copied A2's and added bit 1.
    EXPECT_EQ(model.GetItem(3)->lineMask, 1u);
    EXPECT_EQ(model.GetItem(2)->lineMask, 3u);
    EXPECT_TRUE(model.GetItem(2)->hasNextSibling);
    EXPECT_FALSE(model.GetItem(3)->hasNextSibling);
    // A grandchild under A2 sees B at level 1 below it: bit 0, and nothing for level 2.
    model.GetItem(3)->isOpen = true;
    // Parent row 3 is A2. Row 4 is B at level 1, shallower than 3, so X lands directly between
    // them and B moves to row 5, the index used for it below.
    ASSERT_EQ(model.InsertChildSorted(Folder("X", 3, false), 3), 4);
    EXPECT_EQ(model.GetItem(4)->lineMask, 1u);
    // Only the neighbours are consulted: inserting under B leaves the rows above alone.
    model.GetItem(5)->isOpen = true;
    model.InsertChildSorted(Folder("B1", 2, false), 5);
    EXPECT_EQ(model.GetItem(6)->lineMask, 0u);
    EXPECT_EQ(model.GetItem(4)->lineMask, 1u);
}

TEST(HierListModelInsert, SortIgnoresCaseFirstAndStopsAtAShallowerRow)
{
    HierListModel model;
    model.AddItem(Folder("P", 0, true, true));
    model.AddItem(Folder("q", 1, false));
    model.AddItem(Folder("Z", 0, false));
    // "s" sorts before "Z" and after "q"; the scan stops at row 2, whose level is smaller, anyway.
    EXPECT_EQ(model.InsertChildSorted(Folder("s", 1, false), 0), 2);
    // Letters sort without regard to case: "R" goes between "q" and "s".
    EXPECT_EQ(model.InsertChildSorted(Folder("R", 1, false), 0), 2);
    // A name that differs only in case from another (a twin) sorts beside it, upper case first.
    EXPECT_EQ(model.InsertChildSorted(Folder("r", 1, false), 0), 3);
    // The underscore has code 95, between the upper-case and the lower-case letters. Landing
    // before "q" agrees with comparing letters in lower case; folding to upper case would place it
    // after "s".
    EXPECT_EQ(model.InsertChildSorted(Folder("_", 1, false), 0), 1);
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"P", "_", "q", "R", "r", "s", "Z"}));
}

// The position rule written out plainly: scan from the row after the parent, stop at a greater text
// or a smaller level. The model places long runs of children faster; the rows must come out the same.
struct ReferenceRow {
    std::string text;
    int level;
    bool operator==(const ReferenceRow&) const = default;
};

// Returns the index to insert at, which is the row count if nothing stops the scan. Deeper rows
// are compared too, not skipped: with ROOT, N10 at level 1 and N50 at level 2, a new N30 at level
// 1 stops at N50 and goes between the two. Equal texts do not stop the scan, so a duplicate goes
// after its twin.
int ReferencePosition(const std::vector<ReferenceRow>& rows, int parent, const ReferenceRow& row)
{
    int pos = parent + 1;
    while (pos < static_cast<int>(rows.size()) && !(rows[pos].text > row.text || rows[pos].level < row.level)) ++pos;
    return pos;
}

TEST(HierListModelInsert, ManyChildrenLandWhereTheScanPutsThem)
{
    // The fixed seed gives the same sequence on every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    HierListModel model;
    std::vector<ReferenceRow> reference;
    model.AddItem(Folder("ROOT", 0, true, true));
    reference.push_back({"ROOT", 0});
    for (int step = 0; step < 600; ++step) {
        // Mostly children of one folder in a row, now and then a child of another row.
        const int parent = random() % 5 == 0 ? static_cast<int>(random() % reference.size()) : 0;
        // There are only 150 different names for 600 insertions, so duplicates are certain. All
        // have the form "N" plus digits, which keeps the plain string comparison of the reference
        // in agreement with a model that ignores case.
        const ReferenceRow row{"N" + std::to_string(random() % 150), reference[parent].level + 1};
        const int expected = ReferencePosition(reference, parent, row);
        // A fatal check is used because after one misplaced row the two lists differ, and later
        // positions would no longer be comparable.
        ASSERT_EQ(model.InsertChildSorted(Folder(row.text, row.level, false), parent), expected) << step;
        reference.insert(reference.begin() + expected, row);
        // True at steps 96, 193, 290, 387, 484 and 581. The inserted rows are closed and have no
        // children flag, so deleting row 1 removes exactly one row and the reference erases one
        // too; the final count is 1 + 600 - 6 = 595.
        if (step % 97 == 96) {
            model.DeleteItem(1);
            reference.erase(reference.begin() + 1);
        }
    }
    ASSERT_EQ(model.count(), static_cast<int>(reference.size()));
    for (int i = 0; i < model.count(); ++i) {
        EXPECT_EQ(model.GetItem(i)->text, reference[i].text) << i;
        EXPECT_EQ(model.GetItem(i)->level, reference[i].level) << i;
    }
}

TEST(HierListModelInsert, RefusesNullItemsAndBadParents)
{
    HierListModel model;
    EXPECT_EQ(model.AddItem(nullptr), -1);
    // The model is still empty, so even parent 0 does not exist.
    EXPECT_EQ(model.InsertChildSorted(Leaf("a"), 0), -1);
    model.AddItem(Leaf("a"));
    EXPECT_EQ(model.InsertChildSorted(Leaf("b"), 5), -1);
    EXPECT_EQ(model.count(), 1);
    // With one row, index 1 is the first one past the end; both it and a negative index give a
    // null pointer, which callers have to test for.
    EXPECT_EQ(model.GetItem(1), nullptr);
    EXPECT_EQ(model.GetItem(-1), nullptr);
}

TEST(HierListModelDelete, LastChildClearsThePreviousChildsFlag)
{
    HierListModel model;
    model.AddItemSorted(Folder("ROOT", 0, true, true));
    model.InsertChildSorted(Folder("A", 1, false), 0);
    model.InsertChildSorted(Folder("B", 1, false), 0);
    // Checks the starting state first; without it the later check for a cleared flag could pass on
    // a flag that was not set at all.
    ASSERT_TRUE(model.GetItem(1)->hasNextSibling);
    EXPECT_TRUE(model.DeleteItem(2));
    EXPECT_FALSE(model.GetItem(1)->hasNextSibling);
    // Only ROOT and A are left, so row 2 is out of range now and the same call that succeeded
    // before reports failure.
    EXPECT_FALSE(model.DeleteItem(2));
    EXPECT_FALSE(model.DeleteItem(-1));
}

TEST(HierListModelDelete, DeletingAMiddleChildKeepsTheFlagAbove)
{
    HierListModel model;
    model.AddItemSorted(Folder("ROOT", 0, true, true));
    for (const char* name : {"A", "B", "C"}) model.InsertChildSorted(Folder(name, 1, false), 0);
    EXPECT_TRUE(model.DeleteItem(2));
    EXPECT_TRUE(model.GetItem(1)->hasNextSibling);
}

TEST(HierListModelDelete, OpenFolderTakesItsDescendantsAlong)
{
    HierListModel model;
    model.AddItem(Folder("ROOT", 0, true, true));
    model.AddItem(Folder("A", 1, true, true));
    model.AddItem(Folder("A1", 2, true, true));
    model.AddItem(Folder("A11", 3, false));
    model.AddItem(Folder("B", 1, false));
    // The current row is B, below the part to be deleted. Removing A, A1 and A11 takes away three
    // rows, so the index must go from 4 to 1 to stay on B.
    model.SetCurrentRow(4);
    EXPECT_TRUE(model.DeleteItem(1));
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"ROOT", "B"}));
    // The current row moved up with its row.
    EXPECT_EQ(model.currentRow(), 1);
    // Row 0 itself stays. The current row B is among the deleted ones, and the current row then
    // becomes -1 instead of moving to the parent.
    model.DeleteChildren(0);
    EXPECT_EQ(Texts(model), (std::vector<std::string>{"ROOT"}));
    EXPECT_EQ(model.currentRow(), -1);
}

TEST(HierListModelDoubleClick, FolderRules)
{
    // openAfter and rowsAfter are checked along with the result, because a double click changes
    // both the open flag and the rows. An open folder collapses whatever hasChildren says; that
    // flag only decides whether a closed folder opens or is activated.
    struct Case {
        const char* what;
        bool isFolder, hasChildren, isOpen;
        HierListModel::DoubleClickResult expected;
        bool openAfter;
        int rowsAfter;
    };
    using R = HierListModel::DoubleClickResult;
    const Case cases[] = {
        {"closed folder with sub-folders opens", true, true, false, R::Opened, true, 3},
        {"closed folder without sub-folders activates", true, false, false, R::Activate, false, 3},
        {"open folder collapses", true, true, true, R::Collapsed, false, 1},
        {"open folder without sub-folders collapses", true, false, true, R::Collapsed, false, 1},
        {"leaf activates", false, false, false, R::Activate, false, 3},
    };
    for (const Case& c : cases) {
        HierListModel model;
        model.AddItem(std::make_unique<HIERITEM>("ROW", 0, nullptr, c.isFolder, c.hasChildren, c.isOpen));
        // Two levels lie below row 0, so a collapse has to remove the grandchild as well and leave
        // one row. Opening leaves the count at 3: the model only sets the flag, and adding the
        // children is the caller's job.
        model.AddItem(Folder("CHILD", 1, true, true));
        model.AddItem(Folder("GRANDCHILD", 2, false));
        model.SetCurrentRow(0);
        EXPECT_EQ(model.DoubleClick(), c.expected) << c.what;
        EXPECT_EQ(model.GetItem(0)->isOpen, c.openAfter) << c.what;
        EXPECT_EQ(model.count(), c.rowsAfter) << c.what;
    }
    HierListModel empty;
    EXPECT_EQ(empty.DoubleClick(), R::None);
}

TEST(HierListModelKeys, PageDownStopsOnTheLastRow)
{
    HierListModel model = FlatList(25);
    model.SetCurrentRow(20);
    // A page moves by one row less than the visible count, so 20 + 9 = 29 is past the end and is
    // limited to the last row, 24.
    model.PageDown(false, 10);
    EXPECT_EQ(model.caret(), 24);
    EXPECT_EQ(model.SelectedRows(), std::vector<int>{24});
    model.PageDown(false, 10);
    EXPECT_EQ(model.caret(), 24);

    HierListModel single = FlatList(25, false);
    single.SetCurrentRow(3);
    // In a single-selection list Shift has no effect: the selection simply moves to 3 + 9 = 12.
    single.PageDown(true, 10);
    EXPECT_EQ(single.currentRow(), 12);
    EXPECT_EQ(single.SelectedRows(), std::vector<int>{12});
}

TEST(HierListModelKeys, ShiftPageDownSelectsFromTheAnchorExactly)
{
    HierListModel model = FlatList(40);
    model.SetCurrentRow(5);
    // Row 30 is a stray selection outside the coming range. It has to disappear, since a Shift
    // move replaces the selection with the rows from anchor to caret instead of adding to it.
    model.SetSelected(30, true);
    model.SetAnchor(2);
    // The caret goes from 5 to 5 + 9 = 14, but the range starts at the anchor 2, not at the old
    // caret.
    model.PageDown(true, 10);
    std::vector<int> expected;
    for (int i = 2; i <= 14; ++i) expected.push_back(i);
    EXPECT_EQ(model.SelectedRows(), expected);
    EXPECT_EQ(model.caret(), 14);
    EXPECT_EQ(model.anchor(), 2);
    // Without Shift the range collapses onto the target and the anchor is cleared.
    model.PageDown(false, 10);
    EXPECT_EQ(model.SelectedRows(), std::vector<int>{23});
    EXPECT_EQ(model.anchor(), -1);
}

TEST(HierListModelKeys, ShiftPageDownWithoutAnchorStartsAtTheCaret)
{
    HierListModel model = FlatList(40);
    model.SetCurrentRow(7);
    // There is no anchor yet, so the old caret 7 becomes the anchor before the move; the target is
    // 7 + 4 = 11.
    model.PageDown(true, 5);
    EXPECT_EQ(model.anchor(), 7);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{7, 8, 9, 10, 11}));
}

TEST(HierListModelKeys, ArrowKeysSetAndClearTheAnchor)
{
    HierListModel model = FlatList(10);
    model.SetCurrentRow(4);
    // The first argument is the target row, not a distance. The first Shift move fixes the anchor
    // at the old caret 4, and the next one keeps it, so the range grows from 4.
    model.MoveKey(5, true);
    EXPECT_EQ(model.anchor(), 4);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{4, 5}));
    model.MoveKey(6, true);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{4, 5, 6}));
    model.MoveKey(7, false);
    EXPECT_EQ(model.anchor(), -1);
    EXPECT_EQ(model.SelectedRows(), std::vector<int>{7});
    // A target beyond the list is limited to the last row, so callers may pass a row without
    // checking the upper end.
    model.MoveKey(99, false);
    EXPECT_EQ(model.caret(), 9);
}

TEST(HierListModelLetters, SearchIsCyclicFromTheCaretAndSkipsIt)
{
    HierListModel model(true);
    // The letter is compared with the first character after a leading '|'. Row 4 matches "b"
    // itself, which is what makes the wrap-around case show that the caret row is passed over.
    for (const char* text : {"|apple", "|banana", "|berry", "cherry", "|b"}) model.AddItem(Leaf(text));
    struct Case {
        int caret;
        const char* letter;
        int expected;
    };
    const Case cases[] = {
        {-1, "b", 1},  // no caret: from row 0
        {1, "b", 2},   // after the caret
        {4, "b", 1},   // wraps around
        {3, "c", -1},  // only the caret row matches: it is not examined
        {0, "c", 3},   // a text without a leading '|'
        {0, "B", 1},   // without regard to case: names may be shown as stored
        {0, "z", -1},
    };
    for (const Case& c : cases) {
        model.SetCurrentRow(c.caret);
        EXPECT_EQ(model.FindByLetter(c.letter), c.expected) << c.caret << " " << c.letter;
    }
}

TEST(HierListModelLetters, AnEmptyRowEndsTheSearch)
{
    HierListModel model(true);
    for (const char* text : {"|a", "", "|c"}) model.AddItem(Leaf(text));
    model.SetCurrentRow(0);
    // Row 1 has no first character to compare, and the search gives up there instead of going on
    // to "|c" in row 2.
    EXPECT_EQ(model.FindByLetter("c"), -1);
    HierListModel empty;
    EXPECT_EQ(empty.FindByLetter("a"), -1);
}

TEST(HierListModelLetters, FoundRowBecomesTheOnlySelection)
{
    HierListModel model = FlatList(5);
    // Selecting everything beforehand shows that SelectFound drops the other rows and does not
    // merely add row 3.
    model.SelectAll();
    model.SelectFound(3);
    EXPECT_EQ(model.SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(model.caret(), 3);
}

TEST(HierListModelMouse, ClickBelowTheLastRowChangesNothing)
{
    HierListModel model = FlatList(3);
    model.SetCurrentRow(1);
    bool asked = false;
    // Row -1 stands for a click that hit no row. The function would record its call and report a
    // drag, so asked staying false proves that the model returned before consulting it.
    EXPECT_FALSE(model.ButtonDown(-1, false, false, [&] { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(model.SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(model.caret(), 1);
}

TEST(HierListModelMouse, PressOnASelectedRowKeepsTheSelectionForADrag)
{
    // On a press on an already selected row, the model calls the owner's function before touching
    // the selection, so a drag can carry all selected rows. If it returns true, the selection and
    // the caret stay as they were; if false, the press is handled as an ordinary click.
    struct Case {
        const char* what;
        bool dragged;
        std::vector<int> expected;
        int caret;
    };
    const Case cases[] = {
        {"the owner dragged: selection kept", true, {1, 2, 3}, -1},
        {"a plain click: only the row under the cursor", false, {2}, 2},
    };
    for (const Case& c : cases) {
        HierListModel model = FlatList(5);
        // SetSelected marks rows without setting the caret, which is why the caret is still -1
        // after a drag.
        for (int row : {1, 2, 3}) model.SetSelected(row, true);
        std::vector<int> seenByOwner;
        model.ButtonDown(2, false, false, [&] {
            seenByOwner = model.SelectedRows();
            return c.dragged;
        });
        EXPECT_EQ(seenByOwner, (std::vector<int>{1, 2, 3})) << c.what;
        EXPECT_EQ(model.SelectedRows(), c.expected) << c.what;
        EXPECT_EQ(model.caret(), c.caret) << c.what;
    }
}

TEST(HierListModelMouse, ShiftAndCtrlClicksExtendTheSelection)
{
    HierListModel model = FlatList(8);
    // The flags after the row are Shift and Ctrl, in that order. The plain click on 2 sets the
    // anchor for the Shift click on 5. Ctrl toggles one row: 7 is added, and 3 is removed but
    // still becomes the caret. An empty drag function is accepted.
    model.ButtonDown(2, false, false, nullptr);
    model.ButtonDown(5, true, false, nullptr);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
    model.ButtonDown(7, false, true, nullptr);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{2, 3, 4, 5, 7}));
    model.ButtonDown(3, false, true, nullptr);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{2, 4, 5, 7}));
    EXPECT_EQ(model.caret(), 3);
}

TEST(HierListModelMouse, TrackingFollowsTheCursorFromTheClickAnchor)
{
    HierListModel model = FlatList(8);
    model.DefaultClick(5, false, false);
    // The selection is rebuilt from anchor 5 on every call, in either direction. Moving to 99 is
    // limited to row 7 and drops rows 2 to 4 again.
    model.TrackTo(2);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
    model.TrackTo(99);
    EXPECT_EQ(model.SelectedRows(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(model.caret(), 7);
    HierListModel single = FlatList(4, false);
    single.DefaultClick(0, false, false);
    single.TrackTo(2);
    EXPECT_EQ(single.SelectedRows(), std::vector<int>{2});
}

// A directory tree the way a pane fills it: children inserted when a folder opens.
struct TreeOwner {
    // Keyed by name only, so folders of the same name share one list. A name without an entry
    // yields an empty list, because operator[] creates it.
    std::map<std::string, std::vector<std::pair<std::string, bool>>> children;  // name -> (child, has sub-folders)
    HierListModel model;

    // Fills the folder at the caret, so a caret row must exist. The item pointer is read again
    // after each insertion, which relies on the row object keeping its address while other rows
    // are inserted.
    void Open()
    {
        const int row = model.caret();
        const HIERITEM* item = model.GetItem(row);
        for (const auto& [name, sub] : children[item->text])
            model.InsertChildSorted(Folder(name, item->level + 1, sub), row);
    }
    std::string Select(const std::string& path, bool fullPath)
    {
        // The function that opens folders is created anew for each call, so it refers to the
        // object where it is now, even after a TreeOwner was returned from MakeTree.
        return model.SelectPath(
            path, fullPath,
            [this] {
                // Only a folder that has just opened is filled. DoubleClick on an open folder
                // would collapse it and remove its rows, so the walk must ask for closed folders
                // only.
                if (model.DoubleClick() == HierListModel::DoubleClickResult::Opened) Open();
            },
            AsciiEqualNoCase);
    }
};

TreeOwner MakeTree(const std::string& rootText)
{
    TreeOwner owner;
    // DOCS comes before DOC to show that the model does the sorting; the rows end up as root 0,
    // DOC 1, DOCS 2 and SRC 3. DOC being the beginning of DOCS also tests whole-name matching.
    owner.children[rootText] = {{"DOCS", true}, {"DOC", false}, {"SRC", true}};
    owner.children["SRC"] = {{"CORE", true}, {"UI", false}};
    owner.children["CORE"] = {{"DEEP", false}};
    owner.children["DOCS"] = {{"CORE", false}};
    owner.model.AddItemSorted(Folder(rootText, 0, true, true));
    // Has to come before Open, which adds the children under the caret row.
    owner.model.SetCurrentRow(0);
    owner.Open();
    return owner;
}

TEST(HierListModelSelectPath, OpensFoldersOnTheWay)
{
    TreeOwner owner = MakeTree("ARCHIVE.ZIP");
    // Both kinds of slash separate components, and the returned path uses backslashes. Without
    // fullPath the root's name is in neither the argument nor the result.
    EXPECT_EQ(owner.Select("src\\core/deep", false), "\\src\\core\\deep");
    EXPECT_EQ(owner.model.GetSelectedItem()->text, "DEEP");
    EXPECT_TRUE(owner.model.GetItem(3)->isOpen);  // SRC
}

TEST(HierListModelSelectPath, StopsAtAMissingComponent)
{
    TreeOwner owner = MakeTree("ARCHIVE.ZIP");
    // The result is the part of the path that was found, and the selection stays on its last
    // folder; callers can compare it with the request to detect a partial match.
    EXPECT_EQ(owner.Select("src\\missing\\deep", false), "\\src");
    EXPECT_EQ(owner.model.GetSelectedItem()->text, "SRC");
    // A name that only begins a sibling's name does not match it.
    TreeOwner other = MakeTree("ARCHIVE.ZIP");
    EXPECT_EQ(other.Select("do", false), "");
    EXPECT_EQ(other.model.currentRow(), 0);
    // A folder without sub-folders ends the walk.
    EXPECT_EQ(other.Select("doc\\core", false), "\\doc");
    EXPECT_EQ(other.model.GetSelectedItem()->text, "DOC");
    // A component is looked for among the children only, not in another open folder.
    EXPECT_EQ(other.Select("src\\core", false), "\\src\\core");
    EXPECT_EQ(other.Select("docs\\deep", false), "\\docs");
    EXPECT_EQ(other.model.GetSelectedItem()->text, "DOCS");
}

TEST(HierListModelSelectPath, FullPathStartsWithTheRootRow)
{
    TreeOwner owner = MakeTree("C:\\");
    // The root's text already ends in a backslash, so none is added before "src". The root appears
    // as its row has it, with a capital C, although the request had a small one.
    EXPECT_EQ(owner.Select("c:\\src\\ui", true), "C:\\src\\ui");
    EXPECT_EQ(owner.model.GetSelectedItem()->text, "UI");
    EXPECT_EQ(owner.Select("c:\\", true), "C:\\");
    EXPECT_EQ(owner.model.currentRow(), 0);
}

TEST(HierListModelScroll, ChildrenOfTheCurrentFolderComeIntoView)
{
    HierListModel model;
    for (int i = 0; i < 30; ++i) model.AddItem(Folder("F" + std::to_string(i), 0, false));
    model.AddItem(Folder("OPEN", 0, true, true));
    for (int i = 0; i < 5; ++i) model.AddItem(Folder("C" + std::to_string(i), 1, false));
    model.SetCurrentRow(30);
    // 10 visible from row 25: rows 25..34 show the folder and four children; the fifth is hidden.
    EXPECT_EQ(model.ChildrenScrollTop(25, 10), 26);
    EXPECT_EQ(model.ChildrenScrollTop(26, 10), 26);
    // More children than fit: the folder itself goes to the top.
    EXPECT_EQ(model.ChildrenScrollTop(20, 4), 30);
    model.SetCurrentRow(3);
    // Row 3 has no children to show, so the given top comes back unchanged, even though row 3
    // itself lies below the two visible rows.
    EXPECT_EQ(model.ChildrenScrollTop(0, 2), 0);
}

// A fixed 6 pixels per character replaces a real font, so the expected widths can be worked out by
// hand.
int SixPerChar(std::string_view text)
{
    return 6 * static_cast<int>(text.size());
}

TEST(HierListModelColumns, HeaderWiderThanEveryRowSetsTheWidths)
{
    HierListModel model;
    model.AddItem(Leaf("|a|1"));
    model.AddItem(Leaf("|bb|22"));
    model.SetColumns({{10, 0}, {5, 1}});
    const std::string header = "|Filename|Size";
    // The header sets both widths: 8 * 6 = 48 and 4 * 6 = 24, against at most 12 for the rows and
    // minimums of 10 and 5. The text height 13 grows by 2 to 15, and the row height is the larger
    // of that and 16.
    model.Relayout(model.count(), &header, SixPerChar, 13, 16);
    EXPECT_EQ(model.columns()[0].width, 48);
    EXPECT_EQ(model.columns()[1].width, 24);
    // Column 1 was at 10 + 11 = 21; "Filename" + the gap reaches 58: pushed right by 37.
    EXPECT_EQ(model.columnX(), (std::vector<int>{0, 58}));
    EXPECT_EQ(model.textHeight(), 15);
    EXPECT_EQ(model.rowHeight(), 16);
    const HierHeaderLayout layout = model.GetHeaderLayout(16);
    // Both columns move right by the same 18 pixels, 0 to 18 and 58 to 76; lastWidth is the width
    // of column 1.
    EXPECT_EQ(layout.x, (std::vector<int>{18, 76}));
    EXPECT_EQ(layout.lastWidth, 24);
    EXPECT_EQ(layout.gap, 10);
}

TEST(HierListModelColumns, MinimumWidthsHoldAndOverflowAccumulates)
{
    HierListModel model;
    model.AddItem(Leaf("|aaaaaaaaaa|b|c"));  // 60 px in column 0
    model.AddItem(Leaf("|x|bbbbbbbbbb|c"));  // 60 px in column 1
    model.SetColumns({{40, 0}, {40, 1}, {40, 0}});
    // Row 1 needs 60 + 10 = 70 where column 1 stood at 51. Row 2 then starts from the moved
    // column: 70 + 60 + 10 = 140 where column 2 stood at 121. Here 20 + 2 = 22 exceeds 16 and sets
    // the row height.
    model.Relayout(model.count(), nullptr, SixPerChar, 20, 16);
    EXPECT_EQ(model.columns()[0].width, 60);
    EXPECT_EQ(model.columns()[1].width, 60);
    EXPECT_EQ(model.columns()[2].width, 40);
    // 0, 51, 102 at first; row 1 pushes 1 and 2 by 19; row 2 pushes 2 by 19 more.
    EXPECT_EQ(model.columnX(), (std::vector<int>{0, 70, 140}));
    EXPECT_EQ(model.rowHeight(), 22);
    // Only the first rowCount rows are measured; the widths start again from the minimums.
    model.Relayout(0, nullptr, SixPerChar, 20, 16);
    EXPECT_EQ(model.columns()[0].width, 40);
    EXPECT_EQ(model.columnX(), (std::vector<int>{0, 51, 102}));
}

TEST(HierListFields, SeparatorRunsCountOnce)
{
    struct Case {
        const char* text;
        std::vector<std::string_view> fields;
    };
    // Empty fields vanish, so a field's index does not always tell its column: in "||name|||12|"
    // the 12 is field 1.
    const Case cases[] = {
        {"|name|12|34", {"name", "12", "34"}},
        {"||name|||12|", {"name", "12"}},
        {"plain", {"plain"}},
        {"", {}},
        {"|||", {}},
        {"|01/02/1995|10:30", {"01/02/1995", "10:30"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitHierFields(c.text), c.fields) << c.text;
}

TEST(HierListIcons, KindFollowsTheFolderFlags)
{
    struct Case {
        bool isFolder, hasChildren, isOpen, isEncrypted;
        HierIconKind kind;
    };
    // The open flag matters only for folders with sub-folders; an open folder without any keeps
    // the plain folder icon. The locked icon is shown here for a row that is not a folder.
    const Case cases[] = {
        {true, true, false, false, kHierIconFolderPlus}, {true, true, true, false, kHierIconFolderOpen},
        {true, false, true, false, kHierIconFolder},     {false, false, false, false, kHierIconDocument},
        {false, false, false, true, kHierIconLocked},
    };
    for (const Case& c : cases) {
        HIERITEM item("x", 0, nullptr, c.isFolder, c.hasChildren, c.isOpen, false, c.isEncrypted);
        EXPECT_EQ(IconKindOf(item), c.kind);
    }
}

}  // namespace
}  // namespace kelmar
