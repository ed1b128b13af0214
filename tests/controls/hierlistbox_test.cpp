/*
 * Drives HIERLISTBOX with mouse and key events and checks the rows selected, the signals sent to
 * the owner, the painted pixels and what assistive tools are told. The widget serves both as a
 * flat list, whose row texts are cut into columns at the bars, and as a folder tree, whose rows
 * carry a level. It does not fill folders itself: opening a closed one emits doubleClicked, and
 * the connected handler inserts the children under the current row. Letter search depends on the
 * application-wide keyboard input interval, which the tests that change it put back.
 */
#include "controls/widgets/hierlistbox.h"
#include "controls/widgets/hierlistaccessible.h"

#include "appcore/settings.h"
#include "tests/appcore/scopedsettings.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelmar {
namespace {

// Replaces the audible beep with a counter, so tests can tell a failed letter search from a
// successful one.
class CountingList : public HIERLISTBOX {
public:
    using HIERLISTBOX::HIERLISTBOX;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

class HierListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<CountingList>(kHierIconsArchive, true);
        list->resize(300, 200);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    void TearDown() override { list.reset(); }

    void AddLeaves(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) list->AddItem(std::make_unique<HIERITEM>(text, 0, nullptr));
    }
    // Centre of a row in viewport coordinates, valid while the list is scrolled to the top: at a
    // row height of 16, row 2 gives y = 40. An x of 40 lies right of the icon of a level 0 row.
    QPoint RowPoint(int row) const { return QPoint(40, row * list->rowHeight() + list->rowHeight() / 2); }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        // Sends both halves of a keystroke, straight to the list and not to whatever has the
        // focus. Enter needs the pair: a release without its press does nothing.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(list.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(list.get(), &release);
    }
    QImage Grab() { return list->viewport()->grab().toImage(); }

    std::unique_ptr<CountingList> list;

private:
    kelmar::testing::ScopedSettings m_settings;
};

TEST_F(HierListBoxTest, AssistiveTechnologySeesTheRowsTheSelectionAndTheFocus)
{
    AddLeaves({"|README.TXT|5|12/22/2026|09:41", "|notes.txt|12", "|zeta.zip|999"});
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    ASSERT_EQ(face->childCount(), 3);
    QAccessibleInterface* first = face->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    // The bar at the front adds nothing to the name, and each later one becomes a comma and a
    // space.
    EXPECT_EQ(first->text(QAccessible::Name).toStdString(), "README.TXT, 5, 12/22/2026, 09:41");
    EXPECT_EQ(face->indexOfChild(face->child(2)), 2);
    EXPECT_EQ(face->child(1), face->child(1)) << "one interface per row";
    EXPECT_EQ(first->parent(), face);
    EXPECT_TRUE(first->state().multiSelectable);

    list->setFocus();
    Click(1);
    // Row 1 is the anchor from the click, so Shift+Down extends the selection to row 2 and moves
    // the caret, which is reported as the focused child.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(face->child(0)->state().selected);
    EXPECT_TRUE(face->child(1)->state().selected);
    EXPECT_TRUE(face->child(2)->state().selected);
    ASSERT_NE(face->focusChild(), nullptr);
    EXPECT_EQ(face->indexOfChild(face->focusChild()), 2);
    EXPECT_TRUE(face->child(2)->state().focused);
    const QRect second = face->child(1)->rect();
    EXPECT_EQ(second.height(), list->rowHeight());
    EXPECT_EQ(face->indexOfChild(face->childAt(second.center().x(), second.center().y())), 1);

    // The pointer first is still held here while its row is deleted. The interface has to outlive
    // the row and report itself invalid.
    list->ResetContent();
    EXPECT_EQ(face->childCount(), 0);
    EXPECT_TRUE(first->state().invalid) << "a row that went says so instead of reading freed data";

    // Passing false as the second argument gives the tree role where the fixture's true gives a
    // list. The item's three flags are folder, has sub-folders and open, hence expandable and
    // collapsed.
    HIERLISTBOX tree(kHierIconsArchive, false);
    tree.AddItem(std::make_unique<HIERITEM>("docs", 0, nullptr, true, true, false));
    QAccessibleInterface* treeFace = QAccessible::queryAccessibleInterface(&tree);
    EXPECT_EQ(treeFace->role(), QAccessible::Tree);
    EXPECT_EQ(treeFace->child(0)->role(), QAccessible::TreeItem);
    EXPECT_TRUE(treeFace->child(0)->state().expandable);
    EXPECT_TRUE(treeFace->child(0)->state().collapsed);
}

TEST(DialogControlNames, EveryInputControlIsNamedFromWhatLabelsIt)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox("&Decryption password", &dialog);
    auto* inGroup = new QLineEdit(group);
    (new QVBoxLayout(group))->addWidget(inGroup);
    layout->addWidget(group);
    // This label has no buddy; the field that follows it in the layout takes its text, with the
    // ampersand dropped.
    layout->addWidget(new QLabel("Extract &Path:", &dialog));
    auto* path = new QLineEdit(&dialog);
    layout->addWidget(path);
    auto* buddyLabel = new QLabel("Dri&ves:", &dialog);
    auto* drives = new QComboBox(&dialog);
    drives->setEditable(true);
    buddyLabel->setBuddy(drives);
    layout->addWidget(buddyLabel);
    layout->addWidget(drives);
    auto* named = new QLineEdit(&dialog);
    named->setAccessibleName("Password");
    layout->addWidget(named);

    // Names are given when a dialog is shown, so the namer has to be in place before show().
    QObject* namer = InstallDialogControlNaming(qApp);
    dialog.show();
    EXPECT_EQ(inGroup->accessibleName().toStdString(), "Decryption password");
    EXPECT_EQ(path->accessibleName().toStdString(), "Extract Path:");
    EXPECT_TRUE(drives->accessibleName().isEmpty()) << "Qt names it from its buddy";
    EXPECT_TRUE(drives->lineEdit()->accessibleName().isEmpty()) << "an inner part is left to its control";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(drives)->text(QAccessible::Name).toStdString(), "Drives:");
    EXPECT_EQ(named->accessibleName().toStdString(), "Password");
    // Ends the naming, which was installed on the application and would go on into later tests.
    delete namer;
}

TEST_F(HierListBoxTest, ClickBelowTheLastRowSendsNothing)
{
    AddLeaves({"|one", "|two"});
    list->SetCurrentRow(1);
    QSignalSpy buttonDown(list.get(), &HIERLISTBOX::buttonDown);
    QSignalSpy selChanged(list.get(), &HIERLISTBOX::selChanged);
    QSignalSpy selection(list.get(), &HIERLISTBOX::selectionChanged);
    Click(5);
    EXPECT_EQ(buttonDown.count(), 0);
    EXPECT_EQ(selChanged.count(), 0);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(list->ItemFromPoint(RowPoint(5)), -1);
    EXPECT_EQ(list->ItemFromPoint(RowPoint(1)), 1);
}

TEST_F(HierListBoxTest, ButtonDownAsksTheOwnerWhoMayKeepTheSelectionByDragging)
{
    AddLeaves({"|a", "|b", "|c", "|d"});
    for (int row : {0, 1, 2}) list->SetSelected(row, true);
    bool drag = true;
    QPoint seen;
    // The owner answers through the pointer. A true means that it dragged the rows, so the click
    // must not reduce the selection to the row under the mouse.
    QObject::connect(list.get(), &HIERLISTBOX::buttonDown, [&](Qt::KeyboardModifiers, QPoint pos, bool* dragged) {
        seen = pos;
        *dragged = drag;
    });
    QSignalSpy selChanged(list.get(), &HIERLISTBOX::selChanged);
    Click(1);
    EXPECT_EQ(seen, RowPoint(1));
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_GE(selChanged.count(), 1);
    drag = false;
    Click(1);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{1});
    // The click before made row 1 the anchor, so the range runs from there to row 3.
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{1, 2, 3}));
}

TEST_F(HierListBoxTest, DraggingFromAnUnselectedRowSelectsTheRowsPassed)
{
    AddLeaves({"|a", "|b", "|c", "|d", "|e", "|f"});
    QSignalSpy selection(list.get(), &HIERLISTBOX::selectionChanged);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(1));
    // Built by hand because a move carries no button of its own; the held one is in the second
    // button argument, which tells a drag from a hover. One jump from row 1 to row 4 must also
    // take in rows 2 and 3.
    QMouseEvent move(QEvent::MouseMove, QPointF(RowPoint(4)), list->viewport()->mapToGlobal(QPointF(RowPoint(4))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(4));
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->caretRow(), 4);
    EXPECT_GE(selection.count(), 2);
    // Moving without the button held after the release selects nothing more.
    QMouseEvent hover(QEvent::MouseMove, QPointF(RowPoint(5)), list->viewport()->mapToGlobal(QPointF(RowPoint(5))),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &hover);
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(HierListBoxTest, DoubleClickAndEnterOpenFoldersOrActivate)
{
    list->AddItem(std::make_unique<HIERITEM>("ROOT", 0, nullptr, true, true, false));
    list->AddItem(std::make_unique<HIERITEM>("EMPTY", 0, nullptr, true, false, false));
    int filled = 0;
    // Plays the owner: the signal asks it for the children of the current row, which go in one
    // level deeper.
    QObject::connect(list.get(), &HIERLISTBOX::doubleClicked, [&] {
        ++filled;
        const int row = list->currentRow();
        list->InsertChildSorted(std::make_unique<HIERITEM>("CHILD", 1, nullptr, true, false), row);
        list->ScrollChildrenIntoView();
    });
    QSignalSpy activate(list.get(), &HIERLISTBOX::activate);

    Click(0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(0));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(list->GetItem(0)->isOpen);

    // Enter on the open folder collapses it; on a folder without sub-folders it activates.
    Key(Qt::Key_Return);
    // Closing removes the child rows from the list, so EMPTY is back at row 1 for the click below.
    EXPECT_EQ(list->count(), 2);
    EXPECT_FALSE(list->GetItem(0)->isOpen);
    EXPECT_EQ(activate.count(), 0);
    Click(1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(1));
    EXPECT_EQ(activate.count(), 1);
    EXPECT_FALSE(list->GetItem(1)->isOpen);
    // EMPTY has nothing to open, so the owner was told to activate it and not asked to fill it.
    EXPECT_EQ(filled, 1);
}

TEST_F(HierListBoxTest, EnterNeedsItsOwnPress)
{
    list->AddItem(std::make_unique<HIERITEM>("FILE", 0, nullptr));
    list->SetCurrentRow(0);
    QSignalSpy activate(list.get(), &HIERLISTBOX::activate);
    // A release of Enter whose press went elsewhere does nothing.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list.get(), &release);
    EXPECT_EQ(activate.count(), 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(activate.count(), 1);
}

TEST_F(HierListBoxTest, LetterSearchUsesDisplayCaseAndBeeps)
{
    // Each letter on its own (no type-ahead prefix).
    const int interval = QApplication::keyboardInputInterval();
    // The interval belongs to the whole application, so it is put back at the end. With 0 a second
    // letter starts a new search.
    QApplication::setKeyboardInputInterval(0);
    AddLeaves({"|APPLE", "|BANANA", "|apple", "|banana"});
    CurrentSettings().General.NameCase = host::LetterCase::Upper;
    list->SetCurrentRow(0);
    Key(Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(list->beeps, 0);
    CurrentSettings().General.NameCase = host::LetterCase::Lower;
    // The search goes on from the current row 1, so A finds row 2 and does not return to row 0.
    Key(Qt::Key_A, Qt::NoModifier, "A");
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
    Key(Qt::Key_Z, Qt::NoModifier, "z");
    EXPECT_EQ(list->beeps, 1);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
    // Punctuation is not searched.
    Key(Qt::Key_Period, Qt::NoModifier, ".");
    EXPECT_EQ(list->beeps, 1);
    list->ResetContent();
    // An empty list beeps too, without looking at a row that is not there.
    Key(Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(list->beeps, 2);
    QApplication::setKeyboardInputInterval(interval);
}

// Letters typed in quick succession make one prefix; the owner hears of each new selection (its
// status bar shows the found row, not the one before).
TEST_F(HierListBoxTest, TypedLettersRefineTheSearchAndTellTheOwner)
{
    const int interval = QApplication::keyboardInputInterval();
    // One minute in milliseconds, so that a slow run cannot split the letters into separate
    // searches.
    QApplication::setKeyboardInputInterval(60000);
    AddLeaves({"|read.me", "|readme.txt", "|report.doc", "|zeta"});
    list->SetCurrentRow(3);
    QSignalSpy changed(list.get(), &HIERLISTBOX::selectionChanged);
    // Starts from the last row, so the search has to wrap round to reach row 0.
    Key(Qt::Key_R, Qt::NoModifier, "r");
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{0});
    Key(Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{0}) << "\"re\" still fits the row found";
    // The prefix is now rep. It no longer fits read.me, and readme.txt fails too, so the search
    // moves on to report.doc.
    Key(Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(list->beeps, 0);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(list->beeps, 1);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
    QApplication::setKeyboardInputInterval(interval);
}

// In a tree Right opens a folder and then goes to its first child, Left goes back to the parent
// and then closes it; in a flat list they move as Up and Down.
TEST_F(HierListBoxTest, LeftAndRightWalkATreeAndMoveInAList)
{
    CountingList tree(kHierIconsArchive, false);
    tree.resize(300, 200);
    tree.show();
    tree.AddItem(std::make_unique<HIERITEM>("ROOT", 0, nullptr, true, true, false));
    tree.AddItem(std::make_unique<HIERITEM>("OTHER", 0, nullptr, true, false, false));
    // Opening ROOT with Right goes through the same signal as a double click, so the child must be
    // supplied here.
    QObject::connect(&tree, &HIERLISTBOX::doubleClicked, [&] {
        tree.InsertChildSorted(std::make_unique<HIERITEM>("CHILD", 1, nullptr, true, false), tree.currentRow());
    });
    tree.SetCurrentRow(0);
    auto press = [&tree](int key) { QTest::keyClick(&tree, static_cast<Qt::Key>(key)); };
    press(Qt::Key_Right);
    ASSERT_EQ(tree.count(), 3);
    EXPECT_TRUE(tree.GetItem(0)->isOpen);
    EXPECT_EQ(tree.currentRow(), 0);
    press(Qt::Key_Right);
    EXPECT_EQ(tree.currentRow(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(tree.currentRow(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(tree.count(), 2);
    EXPECT_FALSE(tree.GetItem(0)->isOpen);

    AddLeaves({"|a", "|b", "|c"});
    list->SetCurrentRow(0);
    Key(Qt::Key_Right);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{1});
    Key(Qt::Key_Left);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{0});
}

TEST_F(HierListBoxTest, PageDownMovesByTheVisibleRowsAndNotifies)
{
    for (int i = 0; i < 50; ++i) list->AddItem(std::make_unique<HIERITEM>("|r" + std::to_string(i), 0, nullptr));
    list->SetCurrentRow(0);
    const int visible = list->visibleRows();
    ASSERT_GT(visible, 1);
    QSignalSpy selChanged(list.get(), &HIERLISTBOX::selChanged);
    Key(Qt::Key_PageDown);
    // The caret lands on the last visible row, so a page is one row less than the view. With 12
    // visible rows it goes to 11, then to 22, and Shift selects 11 to 22, which is 12 rows.
    EXPECT_EQ(list->caretRow(), visible - 1);
    EXPECT_EQ(selChanged.count(), 1);
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(list->caretRow(), 2 * visible - 2);
    EXPECT_EQ(list->SelectedCount(), visible);
    // The caret was scrolled into view.
    EXPECT_LE(list->topIndex(), list->caretRow());
    EXPECT_GT(list->topIndex() + visible, list->caretRow());
}

TEST_F(HierListBoxTest, SelectPathOpensFoldersThroughTheOwner)
{
    list->AddItemSorted(std::make_unique<HIERITEM>("ARCHIVE.ZIP", 0, nullptr, true, true, true));
    // SRC has sub-folders but is not open, so SelectPath has to ask the owner for CORE; the
    // handler inserts it at level 2.
    list->InsertChildSorted(std::make_unique<HIERITEM>("SRC", 1, nullptr, true, true), 0);
    list->InsertChildSorted(std::make_unique<HIERITEM>("DOC", 1, nullptr, true, false), 0);
    QObject::connect(list.get(), &HIERLISTBOX::doubleClicked, [&] {
        list->InsertChildSorted(std::make_unique<HIERITEM>("CORE", 2, nullptr, true, false), list->currentRow());
    });
    // Matching ignores case. The result is the path actually reached, with a leading backslash.
    EXPECT_EQ(list->SelectPath("src\\core", false), "\\src\\core");
    EXPECT_EQ(list->GetSelectedItem()->text, "CORE");
    // There is no such folder below SRC, so the walk stops at SRC, selects it and returns the
    // shorter path.
    EXPECT_EQ(list->SelectPath("src\\nothing", false), "\\src");
    EXPECT_EQ(list->GetSelectedItem()->text, "SRC");
}

TEST_F(HierListBoxTest, HeaderLayoutFollowsTheIconWidth)
{
    AddLeaves({"|a|1", "|bb|22"});
    const std::string header = "|Filename|Size";
    list->SetColumns({{10, 0}, {5, 1}}, &header);
    const HierHeaderLayout layout = list->GetHeaderLayout();
    ASSERT_EQ(layout.x.size(), 2u);
    // Columns are measured from the characters' advances, so a pixel of kerning may differ.
    const int nameWidth = list->fontMetrics().horizontalAdvance("Filename");
    EXPECT_EQ(layout.x[0], 16 + 2);
    // The column is as wide as the larger of its content and its title plus the gap of 10. A title
    // 56 wide gives max(21, 66) = 66, so the second column starts at 84.
    EXPECT_NEAR(layout.x[1], 16 + 2 + std::max(21, nameWidth + 10), 1);
    EXPECT_NEAR(layout.lastWidth, std::max(5, list->fontMetrics().horizontalAdvance("Size")), 1);
    EXPECT_EQ(layout.gap, 10);
    // The icon sets the minimum: a font height of 13 gives max(16, 15) = 16, and one of 17 gives
    // 19.
    EXPECT_EQ(list->rowHeight(), std::max(16, list->fontMetrics().height() + 2));
}

TEST(HierListIconBitmap, FiveKindsByFourSetsOnTheGivenBackground)
{
    const QColor background(10, 20, 30);
    const QImage bitmap = HIERLISTBOX::IconBitmap(background);
    // Five icons of 16 pixels side by side. Four sets stacked take 64 rows, and 2 more lie below
    // them.
    EXPECT_EQ(bitmap.width(), 80);
    EXPECT_EQ(bitmap.height(), 66);
    EXPECT_EQ(bitmap.pixelColor(0, 65), background);
    EXPECT_EQ(bitmap.pixelColor(0, 0), background);
    // The folder of each set in its own colour: yellow, red, green, cyan.
    const QColor sets[] = {QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 255, 255)};
    for (int set = 0; set < 4; ++set)
        EXPECT_EQ(bitmap.pixelColor(kHierIconFolder * 16 + 6, set * 16 + 8), sets[set]) << set;
    // The plus mark is black on the closed folder only.
    EXPECT_EQ(bitmap.pixelColor(kHierIconFolderPlus * 16 + 8, 8), QColor(Qt::black));
    EXPECT_NE(bitmap.pixelColor(kHierIconFolder * 16 + 8, 8), QColor(Qt::black));
}

TEST_F(HierListBoxTest, PaintsLinesIconsSelectionAndDropTarget)
{
    list->AddItem(std::make_unique<HIERITEM>("ROOT", 0, nullptr, true, true, true));
    list->AddItem(std::make_unique<HIERITEM>("A", 1, nullptr, true, true, true));
    list->AddItem(std::make_unique<HIERITEM>("A1", 2, nullptr, true, false));
    list->AddItem(std::make_unique<HIERITEM>("B", 1, nullptr, true, false));
    // A has B after it on the same level. The mask of 1 on A1 below makes the line from A to B run
    // through A1's row.
    list->GetItem(1)->hasNextSibling = true;
    list->GetItem(2)->lineMask = 1;
    list->setFocus();
    list->SetCurrentRow(3);
    list->SetDropTarget(2);
    QApplication::processEvents();
    const QImage image = Grab();
    const int h = list->rowHeight();
    const QColor text = list->palette().color(QPalette::Text);
    const QColor base = list->palette().color(QPalette::Base);
    // Row 2 (level 2): the level-1 column line at x = 8 + 2 over the full row, its own connector at
    // x = 8 + 16 + 2 down to the middle only, then the stub to the right.
    EXPECT_EQ(image.pixelColor(10, 2 * h), text);
    EXPECT_EQ(image.pixelColor(10, 3 * h - 1), text);
    EXPECT_EQ(image.pixelColor(26, 2 * h), text);
    EXPECT_EQ(image.pixelColor(26, 3 * h - 1), base);
    EXPECT_EQ(image.pixelColor(30, 3 * h - h / 2), text);
    // Row 1 has a next sibling: its connector runs to the bottom.
    EXPECT_EQ(image.pixelColor(10, 2 * h - 1), text);
    // Icon of row 0 at x = 2: the open folder's yellow.
    bool yellow = false;
    for (int x = 2; x < 18; ++x) yellow = yellow || image.pixelColor(x, h / 2) == QColor(255, 255, 0);
    EXPECT_TRUE(yellow);
    // The selected row with focus is highlighted; the drop-target row has red text.
    const QColor highlight = list->palette().color(QPalette::Highlight);
    // A point 20 pixels from the right edge is clear of the short texts, so the background of the
    // row is what gets read.
    EXPECT_EQ(image.pixelColor(image.width() - 20, 3 * h + h / 2), highlight);
    // Smoothing can blend glyph edges, so one pure red pixel in the text area is enough. Level 2
    // text is searched from three 16-pixel steps plus 2, at x = 50.
    bool red = false;
    for (int y = 2 * h; y < 3 * h; ++y)
        for (int x = 3 * 16 + 2; x < 3 * 16 + 40; ++x) red = red || image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    // Without the focus the selection is only outlined.
    list->SetFocusFlag(false);
    QApplication::processEvents();
    const QImage unfocused = Grab();
    // The middle of the row shows the plain background, and its top edge the outline in the text
    // colour.
    EXPECT_EQ(unfocused.pixelColor(image.width() - 20, 3 * h + h / 2), base);
    EXPECT_EQ(unfocused.pixelColor(image.width() - 20, 3 * h), text);
}

TEST_F(HierListBoxTest, ManyRowsAppendAndScroll)
{
    list->SetRedraw(false);
    for (int i = 0; i < 100000; ++i)
        list->AddItem(
            std::make_unique<HIERITEM>("|file" + std::to_string(i) + ".txt|" + std::to_string(i), 0, nullptr));
    list->SetRedraw(true);
    EXPECT_EQ(list->count(), 100000);
    list->SetCurrentRow(99999);
    // The last row ends up at the bottom of the view: with 12 visible rows the top one is 99988.
    EXPECT_EQ(list->topIndex(), 100000 - list->visibleRows());
    EXPECT_EQ(list->GetSelectedItem()->text, "|file99999.txt|99999");
}

}  // namespace
}  // namespace kelmar
