/*
 * Keeps the rows in one flat vector, where the descendants of a row are the deeper rows that
 * follow it directly. Insertions go through Insert, which finds the place, shifts the caret and
 * click anchor and applies the neighbour rules; removals other than Clear go through EraseRows.
 * Mouse and keyboard input ends in the selected flags, the caret and the two Shift anchors.
 * Opening a folder only marks it and the owner then adds its children, so SelectPath calls back to
 * the owner between levels. Column positions are rebuilt by Relayout, which has to run again after
 * columns or texts change.
 */
#include "controls/hierlistmodel.h"

#include "host/textcase.h"

#include <algorithm>

namespace kelmar {

namespace {

// Gap after a column at its minimum width; a column that pushes the next one aside keeps kFieldGap
// instead.
constexpr int kColumnSpacing = 11;
constexpr int kFieldGap = 10;

// Letter search ignores case, whatever case the names are shown in.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix compares unequal.
    return !prefix.empty() && host::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

unsigned char FoldedLetter(char c)
{
    // Folds ASCII letters only. The cast keeps bytes above 127 positive, so they sort after the
    // letters.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The sort order of row texts: letters without regard to case first, as the platform's string
// comparison orders them, so that names shown as stored still sort alphabetically; texts that
// differ only in case keep a fixed order by their bytes.
bool SortsAfter(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldedLetter(a[i]);
        const unsigned char y = FoldedLetter(b[i]);
        if (x != y) return x > y;
    }
    // The common part is equal here, so the shorter text goes first: "ab" before "ABC".
    if (a.size() != b.size()) return a.size() > b.size();
    // Reached only by texts that differ at most in case: "README" goes before "readme". Equal
    // texts give false both ways, which the binary search needs of its ordering.
    return a > b;
}

std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find_first_of("\\/", pos);
        if (end == std::string_view::npos) end = path.size();
        // Empty parts are dropped, so leading, doubled and trailing separators make no difference:
        // "\a//b\" gives "a" and "b".
        if (end > pos) parts.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

}  // namespace

HierListModel::HierListModel(bool multiSelect) : m_multiSelect(multiSelect) {}

HierListModel::~HierListModel() = default;

int HierListModel::AddItem(std::unique_ptr<HIERITEM> item)
{
    return Insert(std::move(item), -1, false);
}

int HierListModel::AddItemSorted(std::unique_ptr<HIERITEM> item)
{
    return Insert(std::move(item), -1, true);
}

int HierListModel::InsertChildSorted(std::unique_ptr<HIERITEM> item, int parent)
{
    if (!ValidRow(parent)) return -1;
    return Insert(std::move(item), parent, true);
}

// The scan from the row after the parent stops at the first row whose text is greater or whose
// level is smaller; over a block of rows of the new row's level in order that is a binary search.
int HierListModel::SortedPosition(const HIERITEM& item, int parent)
{
    const int n = count();
    // Nothing follows the parent, so the row goes to the end. With parent -1 this is the empty
    // list.
    if (n - parent - 1 == 0) return n;
    if (m_childBlock && m_childBlock->parent == parent && m_childBlock->level == item.level) {
        const auto first = m_rows.begin() + parent + 1;
        const auto last = m_rows.begin() + m_childBlock->end;
        // upper_bound finds the first row that sorts after the new text, so a duplicate lands
        // below its equals, as in the scan that follows. If none sorts after it, the result is the
        // end of the block.
        return static_cast<int>(
            std::upper_bound(first, last, item.text,
                             [](const std::string& text, const Row& row) { return SortsAfter(row.item->text, text); }) -
            m_rows.begin());
    }
    int pos = parent + 1;
    while (pos < n) {
        const HIERITEM& other = *m_rows[pos].item;
        if (SortsAfter(other.text, item.text) || other.level < item.level) break;
        ++pos;
    }
    return pos;
}

void HierListModel::RememberChildBlock(int parent)
{
    m_childBlock.reset();
    if (!ValidRow(parent + 1)) return;
    const int level = m_rows[parent + 1].item->level;
    int end = parent + 1;
    while (end < count() && m_rows[end].item->level == level) {
        // One pair out of order leaves no block, and the next insertion under this parent uses the
        // linear scan.
        if (end > parent + 1 && SortsAfter(m_rows[end - 1].item->text, m_rows[end].item->text)) return;
        ++end;
    }
    // A deeper row inside would end the scan differently: only a flat block is remembered.
    if (end < count() && m_rows[end].item->level > level) return;
    // `end` is one past the last child: parent 0 with rows 1 to 4 at level 2 and row 5 at level 1
    // gives {0, 5, 2}.
    m_childBlock = ChildBlock{parent, end, level};
}

int HierListModel::Insert(std::unique_ptr<HIERITEM> item, int parent, bool sorted)
{
    if (!item) return -1;
    m_insertLevel = item->level;
    const bool childOfRow = sorted && parent >= 0;
    // The block holds row indices, which an insertion elsewhere would make stale, so it is dropped
    // before the position is looked up.
    if (!childOfRow || !m_childBlock || m_childBlock->parent != parent) m_childBlock.reset();
    const int pos = sorted ? SortedPosition(*item, parent) : count();
    // `item` is empty after this, so the code below reads the row through m_rows. The items sit
    // behind unique_ptr, so pointers from GetItem survive the growth of the vector.
    m_rows.insert(m_rows.begin() + pos, Row{std::move(item), false});
    // Indices from `pos` on move with their rows: inserting at 3 turns caret 3 into 4.
    if (m_caret >= pos) ++m_caret;
    if (m_clickAnchor >= pos) ++m_clickAnchor;
    ApplyNeighbourRules(pos);
    if (childOfRow) {
        // A row that joined the block in order moves its end by one without a rescan; `pos` equal
        // to the end means it was appended. Otherwise, as for the first child or another level,
        // the rows are scanned anew.
        if (m_childBlock && pos <= m_childBlock->end && m_rows[pos].item->level == m_childBlock->level)
            ++m_childBlock->end;
        else
            RememberChildBlock(parent);
    }
    return pos;
}

// Only the rows directly above and below are consulted; no other row is revised.
void HierListModel::ApplyNeighbourRules(int row)
{
    HIERITEM& item = *m_rows[row].item;
    if (row > 0) {
        HIERITEM& above = *m_rows[row - 1].item;
        if (above.level == m_insertLevel) above.hasNextSibling = true;
    }
    if (row + 1 < count()) {
        const HIERITEM& below = *m_rows[row + 1].item;
        // The new row continues the lines through the row below and adds the line of that row's
        // own level: level 3 with mask 0b001 gives 0b101. The level check keeps the shift within
        // 32 bits.
        item.lineMask = below.lineMask;
        if (below.level >= 1 && below.level <= 32) item.lineMask |= 1u << (below.level - 1);
        if (below.level == item.level) item.hasNextSibling = true;
    }
}

bool HierListModel::DeleteItem(int row)
{
    HIERITEM* item = GetItem(row);
    if (!item) return false;
    // The children must go with their folder, or they would end up under the row above. `item`
    // stays valid, as only later rows are erased here.
    if (item->isFolder && item->isOpen) {
        DeleteChildren(row);
        item->isOpen = false;
    }
    if (row > 0) {
        HIERITEM& above = *m_rows[row - 1].item;
        // The deleted row was the last sibling, so the row above becomes the last one.
        if (above.hasNextSibling && !item->hasNextSibling && above.level == item->level) above.hasNextSibling = false;
    }
    EraseRows(row, row + 1);
    return true;
}

// The rows below `row` deeper than it form one block; the sibling rule of DeleteItem never applies
// inside it (the row above each of them is `row` itself once the earlier ones are gone), so the
// block is removed at once.
void HierListModel::DeleteChildren(int row)
{
    const HIERITEM* item = GetItem(row);
    if (!item) return;
    int end = row + 1;
    while (end < count() && m_rows[end].item->level > item->level) ++end;
    EraseRows(row + 1, end);
}

void HierListModel::EraseRows(int first, int last)
{
    if (first >= last) return;
    m_childBlock.reset();
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last);
    const int removed = last - first;
    // Runs after the erase, so count() is the new count. Erasing rows 3 to 5 turns index 8 into 5;
    // index 4 becomes 3 if kept in range, otherwise -1. When the tail is erased, a kept index
    // moves to the new last row, or to -1 in an emptied list.
    auto shift = [&](int& index, bool keepInRange) {
        if (index >= last) {
            index -= removed;
        } else if (index >= first) {
            index = keepInRange ? std::min(first, count() - 1) : -1;
        }
    };
    // A single-selection list loses its selection with its row; an extended one keeps a caret.
    shift(m_caret, m_multiSelect);
    shift(m_clickAnchor, false);
    // A mark at or after the first erased row is dropped, not shifted.
    if (m_dropTarget >= first) m_dropTarget = -1;
}

void HierListModel::Clear()
{
    m_childBlock.reset();
    m_rows.clear();
    m_caret = -1;
    m_anchor = -1;
    m_clickAnchor = -1;
    m_dropTarget = -1;
}

HIERITEM* HierListModel::GetItem(int row) const
{
    return ValidRow(row) ? m_rows[row].item.get() : nullptr;
}

int HierListModel::currentRow() const
{
    if (!ValidRow(m_caret)) return -1;
    return m_caret;
}

HIERITEM* HierListModel::GetSelectedItem() const
{
    return GetItem(currentRow());
}

std::vector<HIERITEM*> HierListModel::GetSelectedItems() const
{
    std::vector<HIERITEM*> items;
    for (const Row& row : m_rows)
        if (row.selected) items.push_back(row.item.get());
    return items;
}

std::vector<int> HierListModel::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (m_rows[i].selected) rows.push_back(i);
    return rows;
}

int HierListModel::SelectedCount() const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected; }));
}

void HierListModel::SetCurrentRow(int row)
{
    DeselectAll();
    // An invalid row clears the selection and the caret but keeps the click anchor.
    if (!ValidRow(row)) {
        m_caret = -1;
        return;
    }
    m_rows[row].selected = true;
    m_caret = row;
    m_clickAnchor = row;
}

void HierListModel::SetCaret(int row)
{
    // Caret and selected row are one here, so the selection moves along and an invalid row clears
    // it; an extended list ignores an invalid row.
    if (!m_multiSelect) {
        SetCurrentRow(row);
        return;
    }
    if (ValidRow(row)) m_caret = row;
}

bool HierListModel::IsSelected(int row) const
{
    return ValidRow(row) && m_rows[row].selected;
}

void HierListModel::SetSelected(int row, bool selected)
{
    if (!ValidRow(row)) return;
    // Goes through SetCurrentRow to keep caret and selected row the same; deselecting a row other
    // than the caret changes nothing.
    if (!m_multiSelect) {
        if (selected)
            SetCurrentRow(row);
        else if (row == m_caret)
            SetCurrentRow(-1);
        return;
    }
    m_rows[row].selected = selected;
}

void HierListModel::SelectAll()
{
    if (!m_multiSelect) return;
    for (Row& row : m_rows) row.selected = true;
}

void HierListModel::DeselectAll()
{
    for (Row& row : m_rows) row.selected = false;
}

void HierListModel::SelectRange(int from, int to)
{
    if (from > to) std::swap(from, to);
    // Replaces the selection: rows outside the range are deselected.
    for (int i = 0; i < count(); ++i) m_rows[i].selected = i >= from && i <= to;
}

void HierListModel::DefaultClick(int row, bool shift, bool ctrl)
{
    if (!ValidRow(row)) return;
    if (!m_multiSelect) {
        SetCurrentRow(row);
        return;
    }
    if (shift) {
        // The anchor stays put on Shift clicks: with anchor 2, a Shift click on 5 selects 2 to 5
        // and the next on 3 selects 2 to 3. With Ctrl the range is added to the rows already
        // selected.
        const int from = ValidRow(m_clickAnchor) ? m_clickAnchor : row;
        if (ctrl) {
            for (int i = std::min(from, row); i <= std::max(from, row); ++i) m_rows[i].selected = true;
        } else {
            SelectRange(from, row);
        }
    } else if (ctrl) {
        m_rows[row].selected = !m_rows[row].selected;
        m_clickAnchor = row;
    } else {
        SetCurrentRow(row);
    }
    m_caret = row;
}

bool HierListModel::ButtonDown(int row, bool shift, bool ctrl, const std::function<bool()>& askOwner)
{
    if (!ValidRow(row)) return false;
    // A plain press on a selected row leaves the selection alone, so a drag can take all selected
    // rows; FinishClick reduces it to this row when no drag took place.
    if (!IsSelected(row) || shift || ctrl) DefaultClick(row, shift, ctrl);
    const bool dragged = askOwner ? askOwner() : false;
    if (!dragged) FinishClick(row, shift, ctrl);
    return true;
}

void HierListModel::FinishClick(int row, bool shift, bool ctrl)
{
    // Checked again because the owner's callback runs between the press and this call and may have
    // changed the rows.
    if (!ValidRow(row)) return;
    // With Ctrl held the press may just have deselected the row, and SetCurrentRow would select it
    // again.
    if ((SelectedCount() == 1 && IsSelected(row)) || shift || ctrl)
        SetCaret(row);
    else
        SetCurrentRow(row);
}

void HierListModel::TrackTo(int row)
{
    if (count() == 0) return;
    row = std::clamp(row, 0, count() - 1);
    if (!m_multiSelect) {
        SetCurrentRow(row);
        return;
    }
    SelectRange(ValidRow(m_clickAnchor) ? m_clickAnchor : row, row);
    m_caret = row;
}

HierListModel::DoubleClickResult HierListModel::DoubleClick()
{
    HIERITEM* item = GetItem(m_caret);
    if (!item) return DoubleClickResult::None;
    // Only the flag is set and no row is inserted; the owner answers Opened by adding the
    // children. Collapsing removes the deeper rows, so the next opening needs them added again.
    if (item->isFolder && item->hasChildren && !item->isOpen) {
        item->isOpen = true;
        return DoubleClickResult::Opened;
    }
    if (item->isFolder && item->isOpen) {
        item->isOpen = false;
        DeleteChildren(m_caret);
        return DoubleClickResult::Collapsed;
    }
    // Reached by rows that are not folders and by closed folders without children.
    return DoubleClickResult::Activate;
}

void HierListModel::PageDown(bool shift, int visibleRows)
{
    const int n = count();
    if (n == 0) return;
    const int caret = ValidRow(m_caret) ? m_caret : 0;
    // Caret 5 with 10 visible rows goes to 14, the last row of a page that starts at the caret, or
    // to 11 in a list of 12 rows.
    const int target = std::max(0, std::min(caret + visibleRows, n) - 1);
    if (!m_multiSelect) {
        SetCurrentRow(target);
        return;
    }
    if (shift) {
        // The first Shift page sets the anchor at the caret and later ones keep it, so the range
        // grows from one fixed end until a page without Shift drops it.
        if (m_anchor == -1) m_anchor = caret;
        SelectRange(std::min(m_anchor, target), std::max(m_anchor, target));
    } else {
        SetCurrentRow(target);
        m_anchor = -1;
    }
    m_caret = target;
}

int HierListModel::PageUpTarget(int visibleRows) const
{
    const int caret = ValidRow(m_caret) ? m_caret : 0;
    // Mirrors PageDown: caret 14 with 10 visible rows gives 5. A count below 1 is taken as 1 and
    // leaves the caret in place.
    return std::max(0, caret - std::max(visibleRows, 1) + 1);
}

void HierListModel::MoveKey(int target, bool shift)
{
    const int n = count();
    if (n == 0) return;
    target = std::clamp(target, 0, n - 1);
    if (shift) {
        if (m_anchor == -1) m_anchor = ValidRow(m_caret) ? m_caret : target;
    } else {
        m_anchor = -1;
    }
    if (m_multiSelect && shift) {
        // Uses the click anchor, so Shift with a key continues a range begun with the mouse. A
        // plain move to row 4 puts the anchor there, and Shift moves to 5 and 6 then select 4 to
        // 6.
        const int from = ValidRow(m_clickAnchor) ? m_clickAnchor : (ValidRow(m_caret) ? m_caret : target);
        SelectRange(from, target);
        m_clickAnchor = from;
        m_caret = target;
    } else {
        SetCurrentRow(target);
    }
}

int HierListModel::FindByLetter(std::string_view letter) const
{
    const int n = count();
    if (n == 0) return -1;
    const bool haveCaret = ValidRow(m_caret);
    const int start = haveCaret ? m_caret + 1 : 0;
    // The caret's own row is left out, so typing a letter again steps on: in 5 rows with caret 3
    // the order is 4, 0, 1, 2.
    const int examined = haveCaret ? n - 1 : n;
    for (int k = 0; k < examined; ++k) {
        const int row = (start + k) % n;
        std::string_view text = m_rows[row].item->text;
        if (text.empty()) return -1;
        if (StartsWithNoCase(text, letter) || (text[0] == '|' && StartsWithNoCase(text.substr(1), letter))) return row;
    }
    return -1;
}

int HierListModel::FindByPrefix(std::string_view prefix) const
{
    if (prefix.empty()) return -1;
    if (prefix.size() == 1 || prefix.find_first_not_of(prefix[0]) == std::string_view::npos)
        return FindByLetter(prefix.substr(0, 1));
    const int n = count();
    // Here the caret row comes first: in 5 rows with caret 3 the order is 3, 4, 0, 1, 2.
    const int start = ValidRow(m_caret) ? m_caret : 0;
    for (int k = 0; k < n; ++k) {
        const int row = (start + k) % n;
        std::string_view text = m_rows[row].item->text;
        if (text.empty()) return -1;
        if (StartsWithNoCase(text, prefix) || (text[0] == '|' && StartsWithNoCase(text.substr(1), prefix))) return row;
    }
    return -1;
}

int HierListModel::ParentRow(int row) const
{
    if (!ValidRow(row)) return -1;
    // Descendants follow their ancestor, so the nearest row above with a smaller level is the
    // parent.
    const int level = m_rows[row].item->level;
    for (int r = row - 1; r >= 0; --r)
        if (m_rows[r].item->level < level) return r;
    return -1;
}

int HierListModel::FirstChildRow(int row) const
{
    if (!ValidRow(row) || !ValidRow(row + 1)) return -1;
    // Judged by the next row's level alone, so an open folder whose children are not filled in yet
    // gives -1.
    return m_rows[row + 1].item->level > m_rows[row].item->level ? row + 1 : -1;
}

void HierListModel::SelectFound(int row)
{
    // A failed search gives -1 and leaves the selection alone; SetCurrentRow would clear it.
    if (!ValidRow(row)) return;
    SetCurrentRow(row);
}

int HierListModel::FindChild(int parent, std::string_view component, const NamesEqual& equal) const
{
    // `parent` must be a valid row; it is not checked here.
    const int parentLevel = m_rows[parent].item->level;
    for (int row = parent + 1; row < count(); ++row) {
        const HIERITEM& item = *m_rows[row].item;
        // A row no deeper than the parent ends its subtree. Grandchildren are passed over, since a
        // component names a row exactly one level down.
        if (item.level <= parentLevel) break;
        if (item.level == parentLevel + 1 && equal(component, item)) return row;
    }
    return -1;
}

std::string HierListModel::SelectPath(const std::string& path, bool fullPath, const std::function<void()>& openCurrent,
                                      const NamesEqual& equal)
{
    std::string result;
    std::string_view rest = path;
    if (fullPath) {
        // Drops the drive, colon and backslash, which row 0 stands for; a shorter path leaves
        // nothing to look up.
        rest = rest.size() >= 3 ? rest.substr(3) : std::string_view();
        if (count() > 0) result = m_rows[0].item->text;
    }
    if (count() == 0) return result;
    SetCurrentRow(0);
    auto append = [&](std::string_view component) {
        // A root text such as "C:\" already ends in a separator, so the result grows from "C:\" to
        // "C:\DOS" to "C:\DOS\BIN". Without `fullPath` it begins with a backslash.
        if (!(fullPath && result.size() <= 3)) result += '\\';
        result += component;
    };
    int start = 0;
    for (std::string_view component : SplitPath(rest)) {
        const int row = FindChild(start, component, equal);
        if (row < 0) break;
        // Must come before openCurrent, which works on the current row.
        SetCurrentRow(row);
        HIERITEM& item = *m_rows[row].item;
        // A matched row that is not a folder is selected but left out of the returned path.
        if (!item.isFolder) break;
        if (!item.hasChildren) {
            append(component);
            break;
        }
        // An open folder must not be sent there, as the double-click processing would collapse it.
        if (!item.isOpen && openCurrent) openCurrent();
        // Filling in the children may have shifted the row; the caret follows such shifts, so the
        // search goes on from it.
        start = ValidRow(m_caret) ? m_caret : row;
        append(component);
    }
    return result;
}

int HierListModel::ChildrenScrollTop(int top, int visibleRows) const
{
    const HIERITEM* item = GetItem(m_caret);
    if (!item || !item->isFolder || !item->isOpen || !item->hasChildren) return top;
    int k = 0;
    while (m_caret + 1 + k < count() && m_rows[m_caret + 1 + k].item->level > item->level) ++k;
    // Scrolls just far enough to show the last descendant, but not past the folder itself. With
    // top 0, caret 5 and 10 visible rows, 8 descendants give min(5, 4) = 4 and 20 give min(5, 16)
    // = 5.
    if (visibleRows < (m_caret - top) + k + 1) return std::min(m_caret, m_caret + k - visibleRows + 1);
    return top;
}

void HierListModel::SetColumns(const std::vector<HierColumn>& columns)
{
    m_columns.clear();
    m_columnX.clear();
    // Widths start at the minimum and positions at 0 until Relayout computes them.
    for (const HierColumn& c : columns) m_columns.push_back({c.minWidth, c.minWidth, c.align});
    m_columnX.assign(m_columns.size(), 0);
}

void HierListModel::MeasureFields(std::string_view text, const MeasureText& measure)
{
    const int columns = columnCount();
    const std::vector<std::string_view> fields = SplitHierFields(text);
    for (int i = 0; i < columns && i < static_cast<int>(fields.size()); ++i) {
        const int w = measure(fields[i]);
        if (w > m_columns[i].width) m_columns[i].width = w;
        if (i + 1 < columns) {
            // Later columns move together, which keeps their distances. With the next column at
            // 51, a first field 60 wide gives 60 + 10 + 0 - 51 = 19 and moves it to 70; a field of
            // 50 then changes nothing.
            const int overflow = w + kFieldGap + m_columnX[i] - m_columnX[i + 1];
            if (overflow > 0)
                for (int j = i + 1; j < columns; ++j) m_columnX[j] += overflow;
        }
    }
}

void HierListModel::Relayout(int rowCount, const std::string* headerText, const MeasureText& measure, int fontHeight,
                             int iconHeight)
{
    // Starts again from the minimum widths, so columns shrink once long texts are gone. Minimum
    // widths 40 and 30 put the second column at 0 + 40 + 11 = 51.
    for (int i = 0; i < columnCount(); ++i) {
        m_columns[i].width = m_columns[i].minWidth;
        m_columnX[i] = i == 0 ? 0 : m_columnX[i - 1] + m_columns[i - 1].minWidth + kColumnSpacing;
    }
    if (columnCount() > 0 && measure) {
        if (headerText) MeasureFields(*headerText, measure);
        const int rows = std::min(rowCount, count());
        for (int row = 0; row < rows; ++row) MeasureFields(m_rows[row].item->text, measure);
    }
    m_textHeight = fontHeight + 2;
    // The taller of text and icon decides: font height 13 gives 15 for the text, and a 16 pixel
    // icon makes the row 16.
    m_rowHeight = std::max(m_textHeight, iconHeight);
}

void HierListModel::EnsureRowHeight(int fontHeight, int iconHeight)
{
    // A height that is already set stays, so this cannot undo Relayout.
    if (m_rowHeight > 0) return;
    m_textHeight = fontHeight + 2;
    m_rowHeight = std::max(m_textHeight, iconHeight);
}

HierHeaderLayout HierListModel::GetHeaderLayout(int iconWidth) const
{
    HierHeaderLayout layout;
    // m_columnX counts from the text start of a row, after the icon and 2 pixels: 70 with a 16
    // pixel icon gives 88.
    for (int x : m_columnX) layout.x.push_back(x + iconWidth + 2);
    layout.lastWidth = m_columns.empty() ? 0 : m_columns.back().width;
    layout.gap = kFieldGap;
    return layout;
}

int HierListModel::SetDropTarget(int row)
{
    const int old = m_dropTarget;
    m_dropTarget = ValidRow(row) ? row : -1;
    return old;
}

}  // namespace kelmar
