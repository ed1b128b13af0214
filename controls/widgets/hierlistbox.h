#pragma once

#include "controls/hieritem.h"
#include "controls/hierlistmodel.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPoint>

#include <memory>
#include <string>
#include <vector>

namespace kelmar {

// The one list control of every pane: an owner-drawn list of HIERITEM rows with tree lines,
// icons and '|'-separated columns. Rows are painted, never widgets, so it stays fast with
// 100,000 rows. The rules live in HierListModel; this widget paints and forwards input.
class HIERLISTBOX : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `multiSelect`: extended selection (the file lists) instead of single selection (the trees).
    explicit HIERLISTBOX(int iconSet, bool multiSelect, QWidget* parent = nullptr);
    ~HIERLISTBOX() override;

    // Rows. Insertions return the new row index or -1.
    int AddItem(std::unique_ptr<HIERITEM> item);
    int AddItemSorted(std::unique_ptr<HIERITEM> item);
    int InsertChildSorted(std::unique_ptr<HIERITEM> item, int parentRow);
    bool DeleteItem(int row);
    void DeleteChildren(int row);
    void ResetContent();
    int count() const { return m_model.count(); }

    HIERITEM* GetSelectedItem() const { return m_model.GetSelectedItem(); }
    std::vector<HIERITEM*> GetSelectedItems() const { return m_model.GetSelectedItems(); }
    HIERITEM* GetItem(int row) const { return m_model.GetItem(row); }
    int ItemFromPoint(QPoint point) const;

    void SetDropTarget(int row);
    // A press that the owner held back for a drag came up without one: the list's own click.
    void FinishClick(int row, Qt::KeyboardModifiers modifiers);
    int dropTarget() const { return m_model.dropTarget(); }

    // Replaces the columns (an empty list removes them) and runs Relayout over all rows.
    void SetColumns(const std::vector<HierColumn>& columns, const std::string* headerText);
    // Recomputes column widths, offsets and the row height from the header text and the rows.
    void Relayout(int rowCount, const std::string* headerText);
    HierHeaderLayout GetHeaderLayout() const;

    // Selects the row of a folder path (HierListModel::SelectPath); components name rows by their
    // text without regard to case unless `equal` is given.
    std::string SelectPath(const std::string& path, bool fullPath);
    std::string SelectPath(const std::string& path, bool fullPath, const HierListModel::NamesEqual& equal);
    void ScrollChildrenIntoView();

    void SetIconSet(int iconSet);
    int iconSet() const { return m_iconSet; }
    void SetTextColour(QColor colour) { m_textColour = colour; }
    QColor textColour() const { return m_textColour; }
    void RedrawSelection();

    // List box services the panes use.
    int currentRow() const { return m_model.currentRow(); }
    int caretRow() const { return m_model.caret(); }
    void SetCurrentRow(int row);
    bool IsSelected(int row) const { return m_model.IsSelected(row); }
    void SetSelected(int row, bool selected);
    void SelectAll();
    void DeselectAll();
    int SelectedCount() const { return m_model.SelectedCount(); }
    std::vector<int> SelectedRows() const { return m_model.SelectedRows(); }
    int topIndex() const;
    void SetTopIndex(int row);
    int rowHeight() const;
    int visibleRows() const;
    // Switches repainting off and on around bulk changes (scroll range and paint are deferred).
    void SetRedraw(bool on);
    bool hasFocusFlag() const { return m_hasFocus; }
    // Marks the list as focused (or not) and repaints the selection, as on a focus change.
    void SetFocusFlag(bool focused);
    const HierListModel& model() const { return m_model; }

    // The shared icon bitmap (80 by 66, five kinds by four sets) with its background in `background`.
    static QImage IconBitmap(QColor background);

signals:
    // HLN_BUTTONDOWN: left button pressed on a row. The owner sets *dragged when it ran a drag.
    void buttonDown(Qt::KeyboardModifiers modifiers, QPoint pos, bool* dragged);
    // HLN_ACTIVATE: double-click or Enter on a row that does not expand or collapse.
    void activate(Qt::KeyboardModifiers modifiers, QPoint pos);
    // HLN_SELCHANGED: after a button press, on gaining the focus, after Page Down.
    void selChanged();
    // The list box's own notifications: selection changed by clicks and arrow keys, and the
    // double-click that follows opening a folder (the owner inserts the children then).
    void selectionChanged();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    // The list's beep (no rows, or no row for the typed letter).
    virtual void Beep();

private:
    void DrawRow(QPainter& painter, int row, const QRect& rect);
    void RunDoubleClick(Qt::KeyboardModifiers modifiers, QPoint pos);
    void SearchLetter(const QString& typed);
    int ArrowTarget(bool right);
    void EnsureVisible(int row);
    void UpdateScrollRange();
    void RepaintRow(int row);
    void ReloadIcons();
    int IconWidth() const;
    int IconHeight() const;

    HierListModel m_model;
    int m_iconSet;
    bool m_hasFocus = false;
    bool m_redraw = true;
    int m_lastKey = 0;
    bool m_tracking = false;
    QString m_typed;
    QElapsedTimer m_sinceTyped;
    QColor m_textColour;
    QPixmap m_icons;
};

}  // namespace kelmar
