/*
 * Presents the painted rows of a HIERLISTBOX to Qt's accessibility layer and gives unnamed dialog
 * inputs a name taken from nearby text. The factory wraps a list in one interface, which creates a
 * row interface when a row is first asked for and keeps its id until the list's interface is
 * destroyed. Rows are known by index alone and read the list on each query, so the same interface
 * describes whatever item now stands at that index. Separately, an event filter on the application
 * reacts to a dialog's Show event and searches group titles and labels for names.
 */
#include "controls/widgets/hierlistaccessible.h"

#include "controls/widgets/hierlistbox.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QWindow>

namespace kelmar {

namespace {

// One painted row; it reads the list each time, so it never holds a stale text.
class HierRowAccessible : public QAccessibleInterface {
public:
    HierRowAccessible(HIERLISTBOX* list, int row) : m_list(list), m_row(row) {}

    // A row interface can outlive its row: once the list shrinks below m_row it turns invalid, and
    // it is valid again if the list grows back.
    bool isValid() const override { return m_list && m_row < m_list->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        // Only the name is answered; a description, value or help request gets an empty string.
        if (t != QAccessible::Name || !isValid()) return {};
        const HIERITEM* item = m_list->GetItem(m_row);
        return item ? AccessibleRowText(item->text) : QString();
    }

    QRect rect() const override
    {
        if (!isValid()) return {};
        // Rows scrolled off above get a negative y. With top row 5 and 16-pixel rows, row 7 starts
        // at y 32 and row 4 at -16.
        const int y = (m_row - m_list->topIndex()) * m_list->rowHeight();
        const QRect local(0, y, m_list->viewport()->width(), m_list->rowHeight());
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        // Must agree with the role that HierListAccessible passes for the container, list items in
        // a list and tree items in a tree.
        return m_list && m_list->model().multiSelect() ? QAccessible::ListItem : QAccessible::TreeItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = m_list->IsSelected(m_row);
        s.focused = m_list->hasFocus() && m_list->caretRow() == m_row;
        s.multiSelectable = m_list->model().multiSelect();
        const int top = m_list->topIndex();
        // visibleRows counts whole rows only, so with top row 10 and 5 visible rows, 10 to 14 are
        // on screen and a partly shown row 15 is reported as offscreen.
        s.offscreen = m_row < top || m_row >= top + m_list->visibleRows();
        if (const HIERITEM* item = m_list->GetItem(m_row); item && item->hasChildren) {
            s.expandable = true;
            s.expanded = item->isOpen;
            s.collapsed = !item->isOpen;
        }
        return s;
    }

    int Row() const { return m_row; }

private:
    // Becomes null by itself when the list is destroyed, which is what the null checks above rely
    // on.
    QPointer<HIERLISTBOX> m_list;
    int m_row;
};

// Qt calls this with a class name as key; returning null for other keys lets it go on to its other
// factories.
QAccessibleInterface* HierListFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("kelmar::HIERLISTBOX"))
        if (auto* list = qobject_cast<HIERLISTBOX*>(object)) return new HierListAccessible(list);
    return nullptr;
}

}  // namespace

QString AccessibleRowText(const std::string& rowText)
{
    // Blank columns are dropped so that no empty pause is read: "A.TXT| |5" becomes "A.TXT, 5".
    QStringList parts;
    for (const QString& part : QString::fromStdString(rowText).split(QLatin1Char('|')))
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    return parts.join(QLatin1String(", "));
}

HierListAccessible::HierListAccessible(HIERLISTBOX* list)
    : QAccessibleWidget(list, list->model().multiSelect() ? QAccessible::List : QAccessible::Tree)
{
}

HierListAccessible::~HierListAccessible()
{
    // Rows have no QObject whose destruction would make Qt release them, so each registered id
    // must be given back here.
    for (const auto& [row, id] : m_rows) QAccessible::deleteAccessibleInterface(id);
}

HIERLISTBOX* HierListAccessible::List() const
{
    // The cast holds because the constructor accepts only a HIERLISTBOX.
    return static_cast<HIERLISTBOX*>(widget());
}

int HierListAccessible::childCount() const
{
    return List()->count();
}

QAccessibleInterface* HierListAccessible::child(int index) const
{
    // Repeated calls for one index return the same registered interface. Registration hands the
    // object to Qt's cache and m_rows keeps just the id; entries beyond the end of a shortened
    // list stay for later use.
    if (index < 0 || index >= childCount()) return nullptr;
    const auto it = m_rows.find(index);
    if (it != m_rows.end()) return QAccessible::accessibleInterface(it->second);
    auto* row = new HierRowAccessible(List(), index);
    m_rows[index] = QAccessible::registerAccessibleInterface(row);
    return row;
}

int HierListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // An interface of another type fails the cast and gives -1, as does a row that no longer
    // exists.
    const auto* row = dynamic_cast<const HierRowAccessible*>(child);
    return row && row->isValid() ? row->Row() : -1;
}

QAccessibleInterface* HierListAccessible::focusChild() const
{
    const int caret = List()->caretRow();
    return List()->hasFocus() && caret >= 0 ? child(caret) : nullptr;
}

QAccessibleInterface* HierListAccessible::childAt(int x, int y) const
{
    // The point arrives in screen coordinates. Testing the viewport excludes the scroll bar, and
    // child() turns a row past the end into null. With top row 10 and 16-pixel rows, local y 40
    // gives row 12.
    const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!List()->viewport()->rect().contains(local)) return nullptr;
    const int row = List()->topIndex() + local.y() / std::max(1, List()->rowHeight());
    return child(row);
}

void InstallHierListAccessibility()
{
    // The static's initialiser runs once, so each list's constructor may call this without
    // installing a second factory.
    static const bool installed = [] {
        QAccessible::installFactory(HierListFactory);
        return true;
    }();
    (void)installed;
}

void NotifyHierListFocus(HIERLISTBOX* list)
{
    if (!QAccessible::isActive()) return;
    const int caret = list->caretRow();
    QAccessibleEvent selection(list, QAccessible::Selection);
    // With no caret row the child stays -1, which makes the event speak of the list itself.
    selection.setChild(caret);
    QAccessible::updateAccessibility(&selection);
    if (list->hasFocus() && caret >= 0) {
        QAccessibleEvent focus(list, QAccessible::Focus);
        focus.setChild(caret);
        QAccessible::updateAccessibility(&focus);
    }
}

}  // namespace kelmar

namespace kelmar {

namespace {

// The inner parts of a combo box, a list or a spin box are named by their control.
bool IsInnerPart(const QWidget* widget, const QWidget* dialog)
{
    // The walk stops before the dialog, so only ancestors inside it count; the line edit of an
    // editable combo box is found to be inner this way.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != dialog; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractItemView*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up))
            return true;
    return false;
}

bool NeedsName(const QWidget* widget)
{
    // A name that is already set wins, so showing a dialog again does not overwrite it.
    return widget->accessibleName().isEmpty() &&
           (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
            qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
            qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget));
}

bool HasBuddyLabel(const QWidget* widget, const QWidget* dialog)
{
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == widget) return true;
    return false;
}

QString Stripped(QString text)
{
    // Removes each ampersand not followed by another: "&Name" becomes "Name" and "A && B" becomes
    // "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.simplified();
}

// The title of the group box the control sits in alone, or the nearest label above or left of it.
QString LabelFor(const QWidget* widget, const QWidget* dialog)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(widget->parentWidget());
        group && !group->title().isEmpty()) {
        int inputs = 0;
        // Only direct children count. Two unnamed inputs in the group give 2, and the label search
        // below decides instead.
        for (const QWidget* sibling : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            inputs += NeedsName(sibling) || sibling == widget ? 1 : 0;
        if (inputs == 1) return Stripped(group->title());
    }
    // Both positions are mapped to the window, since control and label may have different parents.
    const QPoint at = widget->mapTo(dialog->window(), QPoint(0, 0));
    const QLabel* best = nullptr;
    int bestDistance = 0;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        // A label with a buddy already belongs to another control, and a hidden one would name
        // something the user can't see.
        if (label->text().isEmpty() || label->buddy() != nullptr || !label->isVisibleTo(dialog)) continue;
        const QPoint labelAt = label->mapTo(dialog->window(), QPoint(0, 0));
        const bool above = labelAt.y() <= at.y() && labelAt.y() + label->height() <= at.y() + widget->height();
        if (!above || labelAt.x() > at.x() + widget->width()) continue;
        // Distance between the top left corners, across plus down. For a control at (100, 50), a
        // label at (10, 50) scores 90 and one at (100, 30) scores 20, so the upper one wins; on a
        // tie the first found stays.
        const int distance = (at.y() - labelAt.y()) + std::abs(at.x() - labelAt.x());
        if (best == nullptr || distance < bestDistance) {
            best = label;
            bestDistance = distance;
        }
    }
    return best ? Stripped(best->text()) : QString();
}

class DialogNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched)) NameControlsFromLabels(dialog);
        // False lets the event travel on to its receiver.
        return false;
    }
};

}  // namespace

void NameControlsFromLabels(QWidget* dialog)
{
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!NeedsName(widget) || IsInnerPart(widget, dialog) || HasBuddyLabel(widget, dialog)) continue;
        const QString name = LabelFor(widget, dialog);
        if (!name.isEmpty()) widget->setAccessibleName(name);
    }
}

QObject* InstallDialogControlNaming(QObject* application)
{
    // The application is the parent and so deletes the filter.
    auto* namer = new DialogNamer(application);
    application->installEventFilter(namer);
    return namer;
}

}  // namespace kelmar
