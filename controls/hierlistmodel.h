#pragma once

#include "controls/hieritem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

// The rows of a HIERLISTBOX and every rule that decides what they hold: insertion with the sibling
// and line-mask rules, deletion, selection (single or extended, as a list box keeps it), keyboard
// ranges, first-letter search, path selection and column layout. No Qt: the widget paints it and
// forwards input to it.
class HierListModel {
public:
    // Measures the pixel width of one text in the list's font.
    using MeasureText = std::function<int(std::string_view)>;

    // What a double-click (or Enter) on the current row does.
    enum class DoubleClickResult {
        None,       // no current row
        Opened,     // a closed folder with sub-folders was marked open: the owner fills in its children
        Collapsed,  // an open folder was closed and its descendants removed
        Activate,   // anything else: the owner is told HLN_ACTIVATE
    };

    explicit HierListModel(bool multiSelect = false);
    ~HierListModel();
    HierListModel(const HierListModel&) = delete;
    HierListModel& operator=(const HierListModel&) = delete;
    HierListModel(HierListModel&&) = default;
    HierListModel& operator=(HierListModel&&) = default;

    bool multiSelect() const { return m_multiSelect; }
    int count() const { return static_cast<int>(m_rows.size()); }

    // Insertion: each returns the new row's index, or -1 (and takes nothing) for a null item or a
    // bad parent index.
    int AddItem(std::unique_ptr<HIERITEM> item);
    int AddItemSorted(std::unique_ptr<HIERITEM> item);
    int InsertChildSorted(std::unique_ptr<HIERITEM> item, int parent);

    bool DeleteItem(int row);
    void DeleteChildren(int row);
    void Clear();

    HIERITEM* GetItem(int row) const;
    HIERITEM* GetSelectedItem() const;
    // Items of the selected rows in row order; empty when nothing is selected.
    std::vector<HIERITEM*> GetSelectedItems() const;
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;

    // List box selection state. The caret is the current row; in a single-selection list the
    // current row is the selected row.
    int caret() const { return m_caret; }
    int currentRow() const;
    void SetCurrentRow(int row);  // single: select it alone; extended: caret and selection on it alone
    void SetCaret(int row);       // moves the caret only
    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    void SelectAll();
    void DeselectAll();
    int anchor() const { return m_anchor; }
    void SetAnchor(int row) { m_anchor = row; }

    // The list box's own processing of a left-button press on a row (click, Shift range, Ctrl
    // toggle).
    void DefaultClick(int row, bool shift, bool ctrl);
    // A left-button press on `row` (-1: below the last row, ignored, returns false). `askOwner` is
    // HLN_BUTTONDOWN: it returns true when the owner ran a drag. Returns true when the press was
    // taken (HLN_SELCHANGED follows).
    bool ButtonDown(int row, bool shift, bool ctrl, const std::function<bool()>& askOwner);
    // What a press that did not become a drag does to the selection after the owner answered:
    // the row becomes current, or only the caret when it was the one selected row or a key was
    // held. ButtonDown runs it when the owner ran no drag; an owner that waited for the pointer
    // to move runs it when the button came up without a drag.
    void FinishClick(int row, bool shift, bool ctrl);

    // The list box's own tracking while the button stays down after its click processing: the
    // selection follows the row under the cursor (from the click anchor in an extended list).
    void TrackTo(int row);

    DoubleClickResult DoubleClick();

    // Keyboard. `visibleRows` is the number of whole rows that fit the client height.
    void PageDown(bool shift, int visibleRows);
    // Page Up, Up, Down, Home, End as the list box moves on them (including the anchor rule).
    void MoveKey(int target, bool shift);
    int PageUpTarget(int visibleRows) const;
    // First row, in cyclic order after the caret, whose text begins with `letter` (without regard
    // to case) or with '|' and `letter`; -1 when none or the list is empty.
    int FindByLetter(std::string_view letter) const;
    // The type-ahead search: a single letter as FindByLetter; a longer prefix (letters typed in
    // quick succession) also matches the caret row itself, so typing on refines the choice, and a
    // run of one letter ("ccc") steps through the rows of that letter.
    int FindByPrefix(std::string_view prefix) const;
    // Makes a found row current as the letter search does.
    void SelectFound(int row);
    // The rows Left and Right go to in a tree: the parent of a row, the first child of an open
    // folder; -1 when there is none.
    int ParentRow(int row) const;
    int FirstChildRow(int row) const;

    // Whether a path component names a row (by its text, or by what the owner keeps in `data`).
    using NamesEqual = std::function<bool(std::string_view component, const HIERITEM& row)>;

    // Selects the row of a folder path, opening folders on the way with `openCurrent` (which must
    // run the double-click processing on the current row so the owner fills in its children).
    // Each component is looked for among the children of the row matched so far.
    // `fullPath`: `path` is already absolute (drive, colon, backslash first) and the result starts
    // with the text of row 0. Returns the matched part of the path.
    std::string SelectPath(const std::string& path, bool fullPath, const std::function<void()>& openCurrent,
                           const NamesEqual& equal);

    // The top index that shows the children of the current open folder, given the current top
    // index and the whole rows visible.
    int ChildrenScrollTop(int top, int visibleRows) const;

    // Columns and row height.
    void SetColumns(const std::vector<HierColumn>& columns);
    // Measures the header text and the first `rowCount` rows.
    void Relayout(int rowCount, const std::string* headerText, const MeasureText& measure, int fontHeight,
                  int iconHeight);
    // Row height as first measured before any Relayout.
    void EnsureRowHeight(int fontHeight, int iconHeight);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<HierColumnState>& columns() const { return m_columns; }
    const std::vector<int>& columnX() const { return m_columnX; }
    int rowHeight() const { return m_rowHeight; }
    int textHeight() const { return m_textHeight; }
    HierHeaderLayout GetHeaderLayout(int iconWidth) const;

    int dropTarget() const { return m_dropTarget; }
    // Returns the old drop target; a row outside the list clears the mark.
    int SetDropTarget(int row);

private:
    struct Row {
        std::unique_ptr<HIERITEM> item;
        bool selected = false;
    };

    int Insert(std::unique_ptr<HIERITEM> item, int parent, bool sorted);
    int SortedPosition(const HIERITEM& item, int parent);
    void RememberChildBlock(int parent);
    void ApplyNeighbourRules(int row);
    void EraseRows(int first, int last);
    void SelectRange(int from, int to);
    bool ValidRow(int row) const { return row >= 0 && row < count(); }
    int FindChild(int parent, std::string_view component, const NamesEqual& equal) const;
    void MeasureFields(std::string_view text, const MeasureText& measure);

    bool m_multiSelect;
    std::vector<Row> m_rows;
    int m_caret = -1;
    int m_anchor = -1;       // keyboard Shift anchor
    int m_clickAnchor = -1;  // the list box's own anchor for Shift ranges
    int m_dropTarget = -1;
    int m_insertLevel = 0;
    // The rows below the last parent that children were inserted under, while they are all of one
    // level and in order: further children of it are placed by binary search.
    struct ChildBlock {
        int parent = -1;
        int end = 0;
        int level = 0;
    };
    std::optional<ChildBlock> m_childBlock;
    std::vector<HierColumnState> m_columns;
    std::vector<int> m_columnX;
    int m_rowHeight = 0;
    int m_textHeight = 0;
};

}  // namespace kelmar
