#pragma once

// CBubble: the one tooltip window of the process, light yellow, shared by every toolbar.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;

namespace kelmar {

// Where the bubble's waits come from; tests put a fake here to check the timings.
class BubbleClock {
public:
    virtual ~BubbleClock() = default;
    // The fixed wait before the bubble moves, in milliseconds (the UI thread is held).
    virtual void Wait(int milliseconds) = 0;
    // Starts the one-shot tooltip timer; false when no timer can be had. The bubble's
    // TimerFired() must be called when it fires.
    virtual bool StartTimer(int milliseconds) = 0;
    virtual void StopTimer() = 0;
};

// Receives the command prompts the bubble shows with its tooltips (CMDIFrameWndEx does).
class StatusPromptSink {
public:
    virtual ~StatusPromptSink() = default;
    // Shows the prompt of string id (the part before its line feed).
    virtual void SetStatusMessage(int stringId) = 0;
};

// The tooltip delay in milliseconds for a delay in tenths of a second: 100 x tenths, at least 60.
int TooltipTimerInterval(int delayTenths);

class CBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFixedWaitMs = 100;
    static constexpr int kTimerId = 2010;

    CBubble();
    ~CBubble() override;

    // Replaces the clock (the bubble owns it); nullptr restores the real one.
    void SetClock(std::unique_ptr<BubbleClock> clock);

    // The frame whose status bar shows the prompts; may be null.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    QWidget* Owner() const { return m_owner; }

    // Position: top-left in screen coordinates; a negative x centres the bubble on |x|.
    void ShowTip(QPoint position, const QString& text, int command);
    void HideTip();
    // Hides and clears the shown flag, so that the next tooltip waits again.
    void Reset();
    void TimerFired();

    bool TipShown() const { return m_shownFlag; }
    bool TimerPending() const { return m_timerPending; }
    int Command() const { return m_command; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Appear();
    void ReportStatus(int stringId);

    std::unique_ptr<BubbleClock> m_clock;
    QWidget* m_owner = nullptr;
    QString m_text;
    int m_command = 0;
    bool m_timerPending = false;
    bool m_shownFlag = false;
    int m_height = 0;
};

// Process-wide tooltip switch and the bubble, alive while at least one toolbar exists.
bool ToolTipsEnabled();
void SetToolTipsEnabled(bool enabled);

}  // namespace kelmar
