/*
 * Shows one tooltip at a time and passes its command prompt to the owner's status display. ShowTip
 * places the window, then shows it at once if m_shownFlag is set, or else starts the one-shot
 * timer whose end calls TimerFired. HideTip cancels a waiting tip but keeps m_shownFlag, so the
 * next tip appears without the tooltip delay until Reset clears the flag. Waits and timers go
 * through the replaceable BubbleClock.
 */
#include "shell/bubble.h"

#include "appcore/settings.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QThread>
#include <QTimer>

namespace kelmar {
namespace {

bool g_toolTipsEnabled = true;

class RealBubbleClock : public BubbleClock {
public:
    // The timer is both a member here and a Qt child of the bubble. CBubble destroys m_clock
    // before its QWidget base deletes the children, so the timer has left the child list by then
    // and is not deleted twice.
    explicit RealBubbleClock(CBubble* bubble) : m_timer(bubble)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, bubble, &CBubble::TimerFired);
    }

    void Wait(int milliseconds) override
    {
        // A plain pause, as the tick-count polling of the original: the bubble must not move
        // while the mouse only passes over a button.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) QThread::msleep(5);
    }

    bool StartTimer(int milliseconds) override
    {
        m_timer.start(milliseconds);
        return m_timer.isActive();
    }

    void StopTimer() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

QFont BubbleFont()
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(QString());
    font.setPointSize(8);
    return font;
}

constexpr int kBorder = 1;

}  // namespace

int TooltipTimerInterval(int delayTenths)
{
    const int interval = 100 * delayTenths;
    // The floor matters for a delay of zero or less: 0 tenths gives 0 and becomes 60, while 1
    // tenth already gives 100.
    return interval < 60 ? 60 : interval;
}

bool ToolTipsEnabled()
{
    return g_toolTipsEnabled;
}

void SetToolTipsEnabled(bool enabled)
{
    g_toolTipsEnabled = enabled;
}

CBubble::CBubble() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("CBubble"));
    setFont(BubbleFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 112));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    const QFontMetrics metrics(font());
    // Six borders leave three pixels above and below, as paintEvent centres the text.
    m_height = metrics.height() + metrics.leading() + 6 * kBorder;
    m_clock = std::make_unique<RealBubbleClock>(this);
}

CBubble::~CBubble() = default;

void CBubble::SetClock(std::unique_ptr<BubbleClock> clock)
{
    // A tip waiting on the old clock is dropped with it, so m_timerPending cannot stay set without
    // a timer behind it.
    if (m_clock) m_clock->StopTimer();
    m_timerPending = false;
    m_clock = clock ? std::move(clock) : std::make_unique<RealBubbleClock>(this);
}

void CBubble::ShowTip(QPoint position, const QString& text, int command)
{
    hide();
    m_text = text;
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text) + 6 * kBorder;
    resize(width, m_height);

    m_clock->Wait(kFixedWaitMs);

    int x = position.x();
    // With x = -200 and a width of 60 the left edge is 200 - 30 = 170.
    if (x < 0) x = -x - width / 2;
    move(x, position.y());
    m_command = command;

    if (m_shownFlag) {
        Appear();
        return;
    }
    // A running wait is not restarted: its timer will show the text, position and command just
    // stored.
    if (m_timerPending || !ToolTipsEnabled()) return;
    if (m_clock->StartTimer(TooltipTimerInterval(ToolTipDelayMirror()))) {
        m_timerPending = true;
    } else {
        // Without a timer the tip appears at once rather than not at all.
        Appear();
        m_shownFlag = true;
    }
}

void CBubble::TimerFired()
{
    m_clock->StopTimer();
    // A timeout that arrives after HideTip or SetClock has cancelled the wait must not bring the
    // tip back.
    if (!m_timerPending) return;
    m_timerPending = false;
    Appear();
    m_shownFlag = true;
}

void CBubble::Appear()
{
    show();
    raise();
    ReportStatus(m_command);
}

void CBubble::HideTip()
{
    hide();
    if (m_timerPending) {
        m_clock->StopTimer();
        m_timerPending = false;
    }
    ReportStatus(57345);
}

void CBubble::Reset()
{
    HideTip();
    m_shownFlag = false;
}

void CBubble::ReportStatus(int stringId)
{
    // The cast gives null for a missing owner and for one that is no StatusPromptSink; the prompt
    // is then dropped.
    if (auto* sink = dynamic_cast<StatusPromptSink*>(m_owner)) sink->SetStatusMessage(stringId);
}

void CBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one-pixel outline extends one pixel past the rectangle's width and height, so it is shrunk
    // to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

}  // namespace kelmar
