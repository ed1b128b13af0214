/*
 * Runs the frame's status bar: a stretching message pane and three fixed-width lock key panes.
 * Status tips arrive in event(), which puts their first line in the message pane, while a filter
 * on the application object watches key events and refreshes the lock panes. CreateStatusBar makes
 * the panes and installs the filter; until it has run the pane pointers are null, and the setters
 * and getters cope with that.
 */
#include "shell/mdiframeex.h"

#include "strings/stringtable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace kelmar {
namespace {

// The position here is the index into m_indicators and into the on[] array of
// SetKeyboardIndicators, so all three must keep the same order.
constexpr int kIndicatorIds[] = {IDS_INDICATOR_CAPS, IDS_INDICATOR_NUM, IDS_INDICATOR_SCRL};

// X11 modifier state bits of the key events (xcb): Lock is Caps Lock, Mod2 is usually Num Lock.
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11Mod2Mask = 0x10;

}  // namespace

CMDIFrameWndEx::CMDIFrameWndEx(QWidget* parent) : QMainWindow(parent) {}

void CMDIFrameWndEx::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(m_message, 1);
    for (int i = 0; i < 3; ++i) {
        m_indicators[i] = new QLabel(this);
        m_indicators[i]->setObjectName(QString::fromStdString(ResourceString(kIndicatorIds[i])));
        m_indicators[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_indicators[i]->setAlignment(Qt::AlignCenter);
        // The width is measured from the indicator's own text plus 10 pixels and then fixed, so a
        // pane keeps its place when SetKeyboardIndicators blanks it.
        const int width =
            m_indicators[i]->fontMetrics().horizontalAdvance(QString::fromStdString(ResourceString(kIndicatorIds[i]))) +
            10;
        m_indicators[i]->setFixedWidth(width);
        bar->addPermanentWidget(m_indicators[i]);
    }
    SetStatusMessage(IDS_IDLE_MESSAGE);
    // Key events go to the focused widget, not to the frame, so the filter sits on the application
    // object to see them wherever the focus is.
    qApp->installEventFilter(this);
}

void CMDIFrameWndEx::SetStatusMessage(int stringId)
{
    SetStatusText(QString::fromStdString(PromptText(stringId)));
}

void CMDIFrameWndEx::SetStatusText(const QString& text)
{
    if (m_message != nullptr) m_message->setText(text);
}

QString CMDIFrameWndEx::StatusText() const
{
    return m_message != nullptr ? m_message->text() : QString();
}

QLabel* CMDIFrameWndEx::Indicator(int index) const
{
    return index >= 0 && index < 3 ? m_indicators[index] : nullptr;
}

// A pane that is off stays in the bar with empty text; eventFilter relies on this, as it reads the
// scroll state back from the text.
void CMDIFrameWndEx::SetKeyboardIndicators(bool caps, bool num, bool scroll)
{
    const bool on[] = {caps, num, scroll};
    for (int i = 0; i < 3; ++i) {
        if (m_indicators[i] != nullptr)
            m_indicators[i]->setText(on[i] ? QString::fromStdString(ResourceString(kIndicatorIds[i])) : QString());
    }
}

bool CMDIFrameWndEx::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Qt sends an empty tip when the pointer leaves a menu entry or button, which is the
        // moment to go back to the idle message.
        if (tip.isEmpty())
            SetStatusMessage(IDS_IDLE_MESSAGE);
        else
            SetStatusText(tip.section(QLatin1Char('\n'), 0, 0));
        // Handled here for good: QMainWindow would show the whole tip as a temporary message,
        // which hides the message pane.
        return true;
    }
    return QMainWindow::event(event);
}

bool CMDIFrameWndEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const quint32 mods = key->nativeModifiers();
        // No separate flag holds the scroll state; text in the third pane means on.
        bool scroll = m_indicators[2] != nullptr && !m_indicators[2]->text().isEmpty();
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_ScrollLock && !key->isAutoRepeat())
            scroll = !scroll;
        SetKeyboardIndicators((mods & kX11LockMask) != 0, (mods & kX11Mod2Mask) != 0, scroll);
    }
    // The filter only observes, and the base class result lets the key go on to its widget.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kelmar
