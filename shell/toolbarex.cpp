/*
 * Turns mouse moves over toolbar buttons and controls into tips in one shared bubble. Moves arrive
 * through event() for the bar itself and through eventFilter() for the widgets placed on it, and
 * go on to TrackMouse or, for controls, TrackControl. Whichever runs first claims the mouse by
 * setting holder; while another toolbar holds it, TrackMouse shows nothing until that tracking is
 * cleared. The first toolbar constructed creates the bubble and the keyboard watch and the last
 * one destroyed deletes them, so the bubble pointer is usable only while a toolbar exists.
 */
#include "shell/toolbarex.h"

#include "strings/stringtable.h"
#include "shell/bubble.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace kelmar {
namespace {

struct TooltipState {
    bool tracking = false;
    // An index as ButtonIndexAt counts, so 0 is a real button and -1 means none.
    int currentButton = -1;
    // The controlId given to AddControl, not a position on the toolbar; -1 means none.
    int currentControl = -1;
    int toolbarCount = 0;
    CToolBarEx* holder = nullptr;  // the toolbar that holds the mouse
    CBubble* bubble = nullptr;
    QObject* keyboardWatch = nullptr;
};

TooltipState& State()
{
    static TooltipState state;
    return state;
}

constexpr char kControlIdProperty[] = "kelmarControlId";

// Stands in for the keyboard hook: every key event while tracking cancels it; none is consumed.
class KeyboardWatch : public QObject {
public:
    using QObject::QObject;
    // The tracking test keeps ordinary typing from resetting the bubble on each key.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && State().tracking) CToolBarEx::CancelTracking();
        return false;
    }
};

// Leaves the bubble as it is: callers choose between HideTip and Reset afterwards.
void ClearTracking()
{
    auto& s = State();
    s.tracking = false;
    s.holder = nullptr;
    s.currentButton = -1;
    s.currentControl = -1;
}

// Stops tracking but keeps the bubble's shown flag, for moving onto another toolbar.
void StopTrackingWithHiding()
{
    ClearTracking();
    if (State().bubble) State().bubble->HideTip();
}

// Walks up the parents because the widget under the mouse is usually a button or a control's inner
// part; null gives nullptr.
CToolBarEx* ToolbarContaining(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* bar = qobject_cast<CToolBarEx*>(w)) return bar;
    }
    return nullptr;
}

int CursorHalfHeight()
{
    return 16;  // half of the 32-pixel system cursor
}

}  // namespace

CToolBarEx::CToolBarEx(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    auto& s = State();
    if (s.toolbarCount == 0 && qApp != nullptr) {
        s.keyboardWatch = new KeyboardWatch(qApp);
        qApp->installEventFilter(s.keyboardWatch);
    }
    ++s.toolbarCount;
    if (s.bubble == nullptr) s.bubble = new CBubble();
    setMouseTracking(true);
    setMovable(false);
    setFloatable(false);
}

CToolBarEx::~CToolBarEx()
{
    auto& s = State();
    // Has to come before the bubble is deleted, and keeps holder from pointing at a destroyed
    // toolbar.
    if (s.holder == this) StopTrackingWithHiding();
    if (--s.toolbarCount == 0) {
        delete s.keyboardWatch;
        s.keyboardWatch = nullptr;
        delete s.bubble;
        s.bubble = nullptr;
        s.tracking = false;
        s.holder = nullptr;
    }
}

QAction* CToolBarEx::AddCommandButton(int command, const QIcon& icon)
{
    if (command == 0) {
        addSeparator();
        return nullptr;
    }
    QAction* action = addAction(icon, QString::fromStdString(TooltipText(command)));
    // The data is also what marks the action as a button: ButtonIndexAt and CommandOfButton pass
    // over actions without it.
    action->setData(command);
    // An action without a tooltip falls back to its text, so clearing it is not enough;
    // eventFilter swallows the ToolTip events as well.
    action->setToolTip(QString());
    if (QWidget* button = widgetForAction(action)) {
        // The button receives the moves above it in place of the toolbar, and without mouse
        // tracking only while a mouse button is down; the filter brings them back here.
        button->setMouseTracking(true);
        button->installEventFilter(this);
        button->setToolTip(QString());
    }
    return action;
}

void CToolBarEx::AddControl(QWidget* control, int controlId)
{
    control->setProperty(kControlIdProperty, controlId);
    control->setMouseTracking(true);
    control->installEventFilter(this);
    addWidget(control);
}

// Counts command buttons only, so separators and controls take no index: with button, separator,
// control, button, the last one is 1. CommandOfButton must skip exactly the same actions, or tips
// would show another button's text.
int CToolBarEx::ButtonIndexAt(QPoint local) const
{
    int index = 0;
    for (QAction* action : actions()) {
        if (action->isSeparator() || !action->data().isValid()) continue;
        if (actionGeometry(action).contains(local)) return index;
        ++index;
    }
    return -1;
}

int CToolBarEx::CommandOfButton(int index) const
{
    int i = 0;
    for (QAction* action : actions()) {
        if (action->isSeparator() || !action->data().isValid()) continue;
        if (i++ == index) return action->data().toInt();
    }
    // Reached for -1 or an index past the last button; 0 is never a button's command, since
    // AddCommandButton makes a separator of it.
    return 0;
}

CBubble* CToolBarEx::Bubble()
{
    return State().bubble;
}

bool CToolBarEx::Tracking()
{
    return State().tracking;
}

int CToolBarEx::CurrentButton()
{
    return State().currentButton;
}

int CToolBarEx::CurrentControl()
{
    return State().currentControl;
}

int CToolBarEx::ToolbarCount()
{
    return State().toolbarCount;
}

void CToolBarEx::CancelTracking()
{
    ClearTracking();
    if (State().bubble) State().bubble->Reset();
}

QWidget* CToolBarEx::ParentFrame() const
{
    return window();
}

// Tips are held back while another window of the application is active or while the focus is
// inside this toolbar, as when the user types in one of its controls. With no active window or no
// focus widget the respective test passes.
bool CToolBarEx::MayTrack() const
{
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != window()) return false;
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr || !isAncestorOf(focus);
}

void CToolBarEx::TrackMouse(QPoint global)
{
    auto& s = State();
    if (!MayTrack()) {
        CancelTracking();
        return;
    }
    if (s.tracking && s.holder == this) {
        QWidget* under = QApplication::widgetAt(global);
        CToolBarEx* bar = ToolbarContaining(under);
        // widgetAt can find no widget at all; the toolbar's own rectangle then decides whether the
        // mouse is still here.
        if (bar == this || (under == nullptr && rect().contains(mapFromGlobal(global)))) {
            const int index = ButtonIndexAt(mapFromGlobal(global));
            // Acts only on a change of button, so moves within one button do not show the tip
            // again.
            if (index != s.currentButton) {
                s.currentButton = index;
                if (index == -1)
                    s.bubble->HideTip();
                else
                    ShowTooltipForButton(index);
            }
        } else if (bar != nullptr) {
            // Gives up the claim, so that the next move on the other toolbar can start tracking
            // there.
            StopTrackingWithHiding();
        } else if (under == s.bubble) {
            // The pointer is on the bubble itself: the tip goes, but this toolbar keeps tracking,
            // and resetting the button lets the same one show its tip again.
            s.bubble->HideTip();
            s.currentButton = -1;
            s.currentControl = -1;
        } else {
            CancelTracking();
        }
        return;
    }
    if (!s.tracking) {
        s.tracking = true;
        s.holder = this;
        s.bubble->SetOwner(ParentFrame());
        s.currentButton = ButtonIndexAt(mapFromGlobal(global));
        if (s.currentButton != -1) ShowTooltipForButton(s.currentButton);
    }
}

void CToolBarEx::ShowTooltipForButton(int index)
{
    const int command = CommandOfButton(index);
    // Puts the tip below the pointer: with the cursor at (300, 100) it is anchored at (300, 116).
    const QPoint at = QCursor::pos() + QPoint(0, CursorHalfHeight());
    State().bubble->ShowTip(at, QString::fromStdString(TooltipText(command)), command);
}

void CToolBarEx::TrackControl(QWidget* control, int controlId)
{
    auto& s = State();
    if (!s.tracking) {
        s.tracking = true;
        s.holder = this;
        s.bubble->SetOwner(ParentFrame());
    }
    // Moves within the same control end here and leave its tip alone.
    if (s.currentControl == controlId) return;
    s.currentControl = controlId;
    s.currentButton = -1;
    const QRect frame = control->frameGeometry();
    const QPoint topLeft = control->parentWidget()->mapToGlobal(frame.topLeft());
    // The middle of the control's bottom edge, with x negated: a control at global (200, 50), 80
    // wide and 22 high, gives (-240, 72).
    const QPoint at(-(topLeft.x() + frame.width() / 2), topLeft.y() + frame.height());
    s.bubble->ShowTip(at, QString::fromStdString(TooltipText(controlId)), controlId);
}

bool CToolBarEx::event(QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseMove:
            TrackMouse(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonPress:
            CancelTracking();
            break;
        case QEvent::Leave:
            CancelWhenLeft();
            break;
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            // Hiding or deactivating one toolbar must not end the tracking another one holds.
            if (State().holder == this) CancelTracking();
            break;
        default:
            break;
    }
    return QToolBar::event(event);
}

bool CToolBarEx::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    if (event->type() == QEvent::ToolTip) return true;  // the bubble stands in for Qt's own tooltips
    const QVariant controlId = widget->property(kControlIdProperty);
    switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // A control that may not track falls to TrackMouse, whose own MayTrack test then
            // cancels.
            if (controlId.isValid() && MayTrack())
                TrackControl(widget, controlId.toInt());
            else
                TrackMouse(global);
            break;
        }
        case QEvent::MouseButtonPress:
            if (State().tracking) CancelTracking();
            break;
        case QEvent::Leave:
            CancelWhenLeft();
            break;
        default:
            break;
    }
    return false;
}

// Moving from one button to its neighbour also sends a Leave, so the cursor position decides, and
// only for the holder.
void CToolBarEx::CancelWhenLeft()
{
    if (State().holder == this && !rect().contains(mapFromGlobal(QCursor::pos()))) CancelTracking();
}

}  // namespace kelmar
