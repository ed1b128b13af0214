/*
 * Keeps the scroll position, repainting and icons of an owner-drawn list in step with the
 * HierListModel that holds its rows. An edit goes to the model first; then, unless redrawing is
 * switched off, SetRedraw(true) recomputes the scroll range and repaints. The vertical scroll bar
 * counts rows, not pixels, and its value is the top row. Opening, collapsing and activating all
 * pass through RunDoubleClick, which path selection and the arrow keys use too, so the owner gets
 * the same signals from each.
 */
#include "controls/widgets/hierlistbox.h"

#include "controls/widgets/hierlistaccessible.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <array>

namespace kelmar {

namespace {

constexpr int kIconColumns = 5;
constexpr int kIconRows = 4;

// The icon bitmap shared by every live list, drawn again on the current window colour when a list
// is created while none exists and whenever a list's window is made.
struct SharedIcons {
    // Number of live lists; the pixmap is drawn when it leaves 0 and dropped when it returns to 0.
    int users = 0;
    QPixmap pixmap;
};

SharedIcons& Icons()
{
    static SharedIcons icons;
    return icons;
}

QString FromUtf8(std::string_view text)
{
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool NamesEqualNoCase(std::string_view component, const HIERITEM& row)
{
    return FromUtf8(component).compare(FromUtf8(row.text), Qt::CaseInsensitive) == 0;
}

}  // namespace

HIERLISTBOX::HIERLISTBOX(int iconSet, bool multiSelect, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(multiSelect), m_iconSet(std::clamp(iconSet, 0, kIconRows - 1))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One step is one row, because the bar's value is a row index.
    verticalScrollBar()->setSingleStep(1);
    viewport()->setAutoFillBackground(false);
    if (Icons().users++ == 0) ReloadIcons();
    m_icons = Icons().pixmap;
    m_hasFocus = hasFocus();
    InstallHierListAccessibility();
    // Both signals feed assistive technology, so a selection change that emits neither goes
    // unannounced.
    connect(this, &HIERLISTBOX::selChanged, this, [this] { NotifyHierListFocus(this); });
    connect(this, &HIERLISTBOX::selectionChanged, this, [this] { NotifyHierListFocus(this); });
}

HIERLISTBOX::~HIERLISTBOX()
{
    // This list's share is let go first, so that clearing the shared pixmap for the last list
    // really frees the image.
    m_icons = QPixmap();
    if (--Icons().users == 0) Icons().pixmap = QPixmap();
}

void HIERLISTBOX::ReloadIcons()
{
    // The background comes from this list's palette. Other lists keep the pixmap they hold, while
    // lists created later take the new one.
    Icons().pixmap = QPixmap::fromImage(IconBitmap(palette().color(QPalette::Base)));
    m_icons = Icons().pixmap;
}

int HIERLISTBOX::IconWidth() const
{
    return m_icons.isNull() ? 16 : m_icons.width() / kIconColumns;
}

int HIERLISTBOX::IconHeight() const
{
    // The bitmap is 66 pixels high, so 66 / 4 gives 16 and the two bottom pixel rows belong to no
    // icon.
    return m_icons.isNull() ? 16 : m_icons.height() / kIconRows;
}

int HIERLISTBOX::rowHeight() const
{
    // The first measurement before any Relayout fixes the row height.
    auto* self = const_cast<HIERLISTBOX*>(this);
    // Asking for the height may store it in the model, hence the cast in a const method.
    self->m_model.EnsureRowHeight(fontMetrics().height(), IconHeight());
    return m_model.rowHeight();
}

int HIERLISTBOX::visibleRows() const
{
    // A partly shown last row is not counted: 100 pixels at 16 per row give 6.
    return viewport()->height() / std::max(1, rowHeight());
}

int HIERLISTBOX::topIndex() const
{
    return verticalScrollBar()->value();
}

void HIERLISTBOX::SetTopIndex(int row)
{
    // The scroll bar clamps values to its range, so a range left over from before an insertion
    // would cut the new position short.
    UpdateScrollRange();
    verticalScrollBar()->setValue(row);
    viewport()->update();
}

void HIERLISTBOX::UpdateScrollRange()
{
    const int visible = visibleRows();
    verticalScrollBar()->setPageStep(std::max(1, visible));
    // With 100 rows and 6 visible the last top row is 94. When all rows fit the range is 0 to 0,
    // which hides the bar and pulls the value back to 0.
    verticalScrollBar()->setRange(0, std::max(0, count() - visible));
}

void HIERLISTBOX::SetRedraw(bool on)
{
    // Switching off only sets the flag; switching on also does the postponed work, so the edit
    // methods call this with true as their refresh.
    m_redraw = on;
    if (on) {
        UpdateScrollRange();
        viewport()->update();
    }
}

void HIERLISTBOX::RepaintRow(int row)
{
    // Negative rows, such as an absent drop target, are ignored here so that callers need not test
    // for them.
    if (!m_redraw || row < 0) return;
    const int y = (row - topIndex()) * rowHeight();
    if (y + rowHeight() <= 0 || y >= viewport()->height()) return;
    viewport()->update(0, y, viewport()->width(), rowHeight());
}

int HIERLISTBOX::AddItem(std::unique_ptr<HIERITEM> item)
{
    const int row = m_model.AddItem(std::move(item));
    // The m_redraw test matters: without it, SetRedraw(true) would end a caller's bulk change at
    // its first insertion. A failed insertion returns -1 and leaves the view alone.
    if (row >= 0 && m_redraw) SetRedraw(true);
    return row;
}

int HIERLISTBOX::AddItemSorted(std::unique_ptr<HIERITEM> item)
{
    const int row = m_model.AddItemSorted(std::move(item));
    if (row >= 0 && m_redraw) SetRedraw(true);
    return row;
}

int HIERLISTBOX::InsertChildSorted(std::unique_ptr<HIERITEM> item, int parentRow)
{
    const int row = m_model.InsertChildSorted(std::move(item), parentRow);
    if (row >= 0 && m_redraw) SetRedraw(true);
    return row;
}

bool HIERLISTBOX::DeleteItem(int row)
{
    const bool deleted = m_model.DeleteItem(row);
    if (deleted && m_redraw) SetRedraw(true);
    return deleted;
}

void HIERLISTBOX::DeleteChildren(int row)
{
    m_model.DeleteChildren(row);
    if (m_redraw) SetRedraw(true);
}

void HIERLISTBOX::ResetContent()
{
    m_model.Clear();
    // Done even while redrawing is off, so that a refill starts from the first row.
    verticalScrollBar()->setValue(0);
    if (m_redraw) SetRedraw(true);
}

int HIERLISTBOX::ItemFromPoint(QPoint point) const
{
    // Needed because integer division rounds toward zero: y -5 with 16-pixel rows would otherwise
    // count as the top row.
    if (point.y() < 0) return -1;
    const int row = topIndex() + point.y() / std::max(1, rowHeight());
    return row < count() ? row : -1;
}

void HIERLISTBOX::SetDropTarget(int row)
{
    const int old = m_model.SetDropTarget(row);
    // Both the old and the new target change their look, so both are repainted.
    RepaintRow(old);
    RepaintRow(m_model.dropTarget());
}

void HIERLISTBOX::SetColumns(const std::vector<HierColumn>& columns, const std::string* headerText)
{
    m_model.SetColumns(columns);
    Relayout(count(), headerText);
}

namespace {

// Measures texts in the list's font. Plain ASCII adds up the characters' advances from a table
// (shaping 100,000 rows one by one takes seconds, and kerning moves a short field by a pixel at
// most); anything else is measured whole.
class TextMeasurer {
public:
    explicit TextMeasurer(const QFont& font) : m_metrics(font)
    {
        for (int c = 0; c < 128; ++c) m_advance[c] = m_metrics.horizontalAdvance(QChar(c));
    }
    int operator()(std::string_view text) const
    {
        qreal width = 0;
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            // One such byte discards the partial sum and has the whole text shaped. Every byte of
            // a multi-byte UTF-8 character is at least 128, so none is measured in pieces.
            if (byte >= 128 || byte < 32) return qRound(m_metrics.horizontalAdvance(FromUtf8(text)));
            width += m_advance[byte];
        }
        // Rounding waits for the total: three characters of 6.4 pixels make 19, where rounding
        // each would make 18.
        return qRound(width);
    }

private:
    QFontMetricsF m_metrics;
    std::array<qreal, 128> m_advance{};
};

}  // namespace

void HIERLISTBOX::Relayout(int rowCount, const std::string* headerText)
{
    const QFontMetrics metrics = fontMetrics();
    // Built anew for each layout, so the advances match the current font. The lambda below refers
    // to this local and is valid only during the call.
    const TextMeasurer measurer(font());
    auto measure = [&measurer](std::string_view text) { return measurer(text); };
    m_model.Relayout(rowCount, headerText, measure, metrics.height(), IconHeight());
    if (m_redraw) SetRedraw(true);
}

HierHeaderLayout HIERLISTBOX::GetHeaderLayout() const
{
    return m_model.GetHeaderLayout(IconWidth());
}

void HIERLISTBOX::SetIconSet(int iconSet)
{
    m_iconSet = std::clamp(iconSet, 0, kIconRows - 1);
    viewport()->update();
}

void HIERLISTBOX::RedrawSelection()
{
    viewport()->update();
}

void HIERLISTBOX::SetFocusFlag(bool focused)
{
    m_hasFocus = focused;
    RedrawSelection();
}

void HIERLISTBOX::SetCurrentRow(int row)
{
    // No signal is emitted here or in the selection setters below, so a caller that changes the
    // selection must inform its owner itself.
    m_model.SetCurrentRow(row);
    EnsureVisible(row);
    viewport()->update();
}

void HIERLISTBOX::SetSelected(int row, bool selected)
{
    m_model.SetSelected(row, selected);
    viewport()->update();
}

void HIERLISTBOX::SelectAll()
{
    m_model.SelectAll();
    viewport()->update();
}

void HIERLISTBOX::DeselectAll()
{
    m_model.DeselectAll();
    viewport()->update();
}

void HIERLISTBOX::EnsureVisible(int row)
{
    if (row < 0 || row >= count()) return;
    UpdateScrollRange();
    const int top = topIndex();
    // Scrolls no further than needed: with top row 10 and 6 visible rows, row 18 moves the top to
    // 13, making 18 the last whole row. At least one row is assumed so that a tiny viewport still
    // works.
    const int visible = std::max(1, visibleRows());
    if (row < top)
        verticalScrollBar()->setValue(row);
    else if (row >= top + visible)
        verticalScrollBar()->setValue(row - visible + 1);
}

std::string HIERLISTBOX::SelectPath(const std::string& path, bool fullPath)
{
    return SelectPath(path, fullPath, NamesEqualNoCase);
}

std::string HIERLISTBOX::SelectPath(const std::string& path, bool fullPath, const HierListModel::NamesEqual& equal)
{
    // Opening folders on the way emits doubleClicked, and the owner's handler may move the focus;
    // it is put back afterwards.
    QWidget* focused = QApplication::focusWidget();
    auto open = [this] { RunDoubleClick(Qt::NoModifier, QPoint(0, 0)); };
    std::string result = m_model.SelectPath(path, fullPath, open, equal);
    if (focused && focused != QApplication::focusWidget()) focused->setFocus();
    EnsureVisible(currentRow());
    viewport()->update();
    return result;
}

void HIERLISTBOX::ScrollChildrenIntoView()
{
    UpdateScrollRange();
    const int top = topIndex();
    const int wanted = m_model.ChildrenScrollTop(top, visibleRows());
    if (wanted != top) SetTopIndex(wanted);
}

void HIERLISTBOX::RunDoubleClick(Qt::KeyboardModifiers modifiers, QPoint pos)
{
    switch (m_model.DoubleClick()) {
        case HierListModel::DoubleClickResult::None:
            return;
        case HierListModel::DoubleClickResult::Opened:
            // The row is repainted before the signal; the children appear when the owner inserts
            // them in response.
            RepaintRow(currentRow());
            emit doubleClicked();
            return;
        case HierListModel::DoubleClickResult::Collapsed:
            // Rows have gone, so the scroll range has to be recomputed as well as the paint.
            if (m_redraw) SetRedraw(true);
            return;
        case HierListModel::DoubleClickResult::Activate:
            emit activate(modifiers, pos);
            return;
    }
}

void HIERLISTBOX::Beep()
{
    QApplication::beep();
}

// Letters typed within the keyboard input interval make one prefix ("rea" finds README). The
// owner hears of the new selection, so that its status bar follows.
void HIERLISTBOX::SearchLetter(const QString& typed)
{
    if (count() == 0) {
        Beep();
        return;
    }
    // The timer is invalid before the first letter, which therefore starts a new prefix.
    const bool goesOn = m_sinceTyped.isValid() && m_sinceTyped.elapsed() < QApplication::keyboardInputInterval();
    m_typed = goesOn ? m_typed + typed : typed;
    // Restarted before the search, so a letter without a match stays in the prefix: after "rex"
    // fails, a quick "y" looks for "rexy".
    m_sinceTyped.start();
    const int row = m_model.FindByPrefix(m_typed.toStdString());
    if (row < 0) {
        Beep();
        return;
    }
    const std::vector<int> before = m_model.SelectedRows();
    m_model.SelectFound(row);
    EnsureVisible(row);
    viewport()->update();
    // Typing "re" after "r" may find the same row again; the comparison then keeps the owner from
    // hearing of a change that did not happen.
    if (m_model.SelectedRows() != before) emit selectionChanged();
}

// Left and Right: in a tree, Right opens a closed folder (as a double-click does) or goes to its
// first child, Left closes an open folder or goes to the parent; in a flat list they move as Up
// and Down, as in a list box. Returns the row to move to, -1 when done or nothing to do.
int HIERLISTBOX::ArrowTarget(bool right)
{
    const int caret = m_model.caret();
    // Right on the last row returns count(), one past the end, so the caller has to check the
    // upper bound; Left stops at 0.
    if (m_model.multiSelect()) return right ? caret + 1 : std::max(0, caret - 1);
    const HIERITEM* item = m_model.GetItem(caret);
    if (item == nullptr) return -1;
    const bool opens = right && item->isFolder && item->hasChildren && !item->isOpen;
    // An open folder without child rows has nothing to close, so Left goes to its parent instead.
    const bool closes = !right && item->isFolder && item->isOpen && m_model.FirstChildRow(caret) >= 0;
    if (opens || closes) {
        RunDoubleClick(Qt::NoModifier, QPoint(0, 0));
        UpdateScrollRange();
        EnsureVisible(m_model.caret());
        viewport()->update();
        return -1;
    }
    return right ? m_model.FirstChildRow(caret) : m_model.ParentRow(caret);
}

}  // namespace kelmar
