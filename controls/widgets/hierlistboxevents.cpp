/*
 * Paints the rows of a hierarchical list box and turns mouse, keyboard and focus events into
 * changes of m_model. Handlers that move or select take the selected rows before calling the model
 * and compare them afterwards, so selectionChanged means the rows really differ; Page Down is
 * handled apart and emits selChanged instead. Drawing depends on the model and m_hasFocus, so
 * state is changed before a repaint is requested. m_tracking links a mouse press to the moves
 * after it, and m_lastKey links a key press to its release.
 */
#include "controls/widgets/hierlistbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace kelmar {

namespace {

const QColor kDropTargetText(255, 0, 0);

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void HIERLISTBOX::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const int height = rowHeight();
    if (height <= 0) return;
    const int width = viewport()->width();
    const int top = topIndex();
    // Only rows touched by the damaged rectangle are drawn. With rows 16 high, row 10 on top and a
    // rectangle from y 20 to 50, first is 10 + 1 = 11 and last is 10 + 3 = 13.
    const int first = top + std::max(0, event->rect().top()) / height;
    const int last = std::min(count() - 1, top + event->rect().bottom() / height);
    for (int row = first; row <= last; ++row) DrawRow(painter, row, QRect(0, (row - top) * height, width, height));
}

// Draws tree lines, icon, text background, text and focus frame in that order, since later parts
// cover earlier ones. With icons 16 wide and level 2, the row's own connector stands at x 26, its
// icon at 34 and its text area at 50.
void HIERLISTBOX::DrawRow(QPainter& painter, int row, const QRect& rect)
{
    const HIERITEM* item = m_model.GetItem(row);
    if (!item) return;
    const int w = IconWidth();
    const int h = IconHeight();
    const int height = rowHeight();
    const int level = item->level;
    const int bottom = rect.top() + height;
    const QRect textRect(rect.left() + (level + 1) * w + 2, rect.top(),
                         std::max(0, rect.right() - ((level + 1) * w + 2) + 1), height);
    const QPalette& pal = palette();

    if (level >= 1) {
        const QColor lineColour = pal.color(QPalette::Text);
        // Bit i of lineMask keeps the vertical line of an outer level running through this row;
        // the row's own connector is drawn after the loop. The limit of 32 is needed because
        // shifting 1u by 32 or more is undefined.
        for (int i = 0; i <= level - 2 && i < 32; ++i)
            if (item->lineMask & (1u << i))
                painter.fillRect(rect.left() + w / 2 + 2 + i * w, rect.top(), 1, height, lineColour);
        const int x = rect.left() + w / 2 + (level - 1) * w + 2;
        const int midY = bottom - height / 2;
        // The last sibling's line stops at the middle of the row, giving a corner instead of a
        // tee.
        const int lineEnd = item->hasNextSibling ? bottom : midY;
        painter.fillRect(x, rect.top(), 1, lineEnd - rect.top(), lineColour);
        painter.fillRect(x, midY, w / 2, 1, lineColour);
    }
    // m_icons is a sheet with one column per icon kind and one row per icon set, so kind 3 of set
    // 1 is cut out at 3 * w, h.
    painter.drawPixmap(rect.left() + level * w + 2, rect.top() + (height - h) / 2, m_icons, IconKindOf(*item) * w,
                       m_iconSet * h, w, h);

    const bool selected = m_model.IsSelected(row);
    const bool highlighted = selected && m_hasFocus;
    const QColor background = highlighted ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    QColor foreground = highlighted ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    // The order decides the colour: a custom text colour gives way to the highlight, while the
    // drop target's colour overrides both.
    if (!highlighted && m_textColour.isValid()) foreground = m_textColour;
    if (row == m_model.dropTarget()) foreground = kDropTargetText;

    painter.fillRect(textRect, background);
    if (selected && !m_hasFocus) {
        painter.setPen(pal.color(QPalette::Text));
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen draws the outline one pixel beyond the given width and height, so the
        // rectangle is shrunk to stay inside the text area.
        painter.drawRect(textRect.adjusted(0, 0, -1, -1));
    }

    painter.setPen(foreground);
    const QFontMetrics metrics = fontMetrics();
    const int textTop = rect.top() + (height - m_model.textHeight()) / 2 + 1;
    const int baseline = textTop + metrics.ascent();
    if (m_model.columnCount() == 0) {
        painter.drawText(textRect.left() + 1, baseline, FromUtf8(item->text));
    } else {
        const std::vector<std::string_view> fields = SplitHierFields(item->text);
        const auto& columns = m_model.columns();
        const auto& columnX = m_model.columnX();
        const int columnCount = std::min<int>(m_model.columnCount(), static_cast<int>(fields.size()));
        for (int i = 0; i < columnCount; ++i) {
            const QString field = FromUtf8(fields[i]);
            int x = rect.left() + (level + 1) * w + 2 + columnX[i];
            // Align 1 ends the text at the column's right edge: a 22 pixel text in a 60 pixel
            // column moves right by 38. A text wider than its column starts left of it.
            if (columns[i].align == 1) x += columns[i].width - metrics.horizontalAdvance(field);
            painter.drawText(x, baseline, field);
        }
    }

    if (row == m_model.caret() && m_hasFocus) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = textRect;
        option.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void HIERLISTBOX::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void HIERLISTBOX::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int row = ItemFromPoint(pos);
    if (row < 0) return;
    setFocus(Qt::MouseFocusReason);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const std::vector<int> before = m_model.SelectedRows();
    // After the list's own click processing (a row not yet selected, or Shift) the selection
    // follows the mouse while the button stays down.
    m_tracking = !ctrl && (!m_model.IsSelected(row) || shift);
    // Passed to ButtonDown as a callback. The answer comes back through a pointer to a local, so
    // the slot must run directly; a queued one would write after the local is gone.
    auto askOwner = [&] {
        // The owner may run a drag loop of its own: show the selection that it drags first.
        viewport()->update();
        bool dragged = false;
        emit buttonDown(modifiers, pos, &dragged);
        return dragged;
    };
    m_model.ButtonDown(row, shift, ctrl, askOwner);
    EnsureVisible(row);
    viewport()->update();
    if (m_model.SelectedRows() != before) emit selectionChanged();
    emit selChanged();
}

void HIERLISTBOX::FinishClick(int row, Qt::KeyboardModifiers modifiers)
{
    const std::vector<int> before = m_model.SelectedRows();
    m_model.FinishClick(row, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
    viewport()->update();
    if (m_model.SelectedRows() != before) emit selectionChanged();
}

void HIERLISTBOX::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking || !(event->buttons() & Qt::LeftButton) || count() == 0) return;
    const int height = std::max(1, rowHeight());
    const int y = static_cast<int>(event->position().y());
    // Division rounds towards zero, so y -5 with rows 16 high would give offset 0; the extra -1
    // makes it the row above the top, which EnsureVisible then brings into view. The clamp needs
    // count() above 0, hence the test at the start.
    const int row = std::clamp(topIndex() + (y < 0 ? y / height - 1 : y / height), 0, count() - 1);
    const std::vector<int> before = m_model.SelectedRows();
    m_model.TrackTo(row);
    EnsureVisible(row);
    viewport()->update();
    if (m_model.SelectedRows() != before) emit selectionChanged();
}

void HIERLISTBOX::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_tracking = false;
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HIERLISTBOX::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (ItemFromPoint(pos) < 0) return;
    RunDoubleClick(event->modifiers(), pos);
}

// Keys that move the caret set target and share the MoveKey step after the switch; -1 means no
// move. A single letter or digit goes to SearchLetter, and what is left goes to the base class.
void HIERLISTBOX::keyPressEvent(QKeyEvent* event)
{
    m_lastKey = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int caret = m_model.caret();
    const int visible = visibleRows();
    int target = -1;
    switch (event->key()) {
        case Qt::Key_PageDown:
            m_model.PageDown(shift, visible);
            EnsureVisible(m_model.caret());
            viewport()->update();
            emit selChanged();
            return;
        case Qt::Key_PageUp:
            target = m_model.PageUpTarget(visible);
            break;
        case Qt::Key_Up:
            target = std::max(0, caret - 1);
            break;
        case Qt::Key_Down:
            target = caret + 1;
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            target = ArrowTarget(event->key() == Qt::Key_Right);
            if (target < 0) return;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count() - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter acts on release, in keyReleaseEvent; returning here keeps the press from the
            // base class.
            return;
        default:
            break;
    }
    if (target >= 0) {
        if (count() == 0) return;
        const std::vector<int> before = m_model.SelectedRows();
        m_model.MoveKey(target, shift);
        EnsureVisible(m_model.caret());
        viewport()->update();
        if (m_model.SelectedRows() != before) emit selectionChanged();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].isLetterOrNumber()) {
        SearchLetter(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void HIERLISTBOX::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) return;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter counts when its press also arrived here, so an Enter pressed in another window, such
    // as a dialog that just closed, and released in this list does nothing. The widget must
    // survive RunDoubleClick, as m_lastKey is written afterwards.
    if (enter && m_lastKey == key && m_model.currentRow() >= 0) RunDoubleClick(event->modifiers(), QPoint(0, 0));
    const bool swallow = key == Qt::Key_PageDown && m_lastKey == Qt::Key_PageDown;
    m_lastKey = 0;
    if (!swallow) QAbstractScrollArea::keyReleaseEvent(event);
}

void HIERLISTBOX::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Set before the signal and the redraw, because DrawRow chooses between highlight and outline
    // by it.
    m_hasFocus = true;
    emit selChanged();
    RedrawSelection();
}

void HIERLISTBOX::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_hasFocus = false;
    RedrawSelection();
}

void HIERLISTBOX::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) ReloadIcons();
    if (event->type() == QEvent::FontChange) viewport()->update();
}

// Making the window draws the icons again on the current window colour.
bool HIERLISTBOX::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) ReloadIcons();
    return QAbstractScrollArea::event(event);
}

}  // namespace kelmar
