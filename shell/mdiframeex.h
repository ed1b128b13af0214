#pragma once

// CMDIFrameWndEx: a multiple-document frame whose status bar shows only the first line of a
// command's string, "For Help, press F1" when idle, and the CAP, NUM and SCRL indicators.

#include "shell/bubble.h"

#include <QMainWindow>

class QLabel;

namespace kelmar {

class CMDIFrameWndEx : public QMainWindow, public StatusPromptSink {
    Q_OBJECT
public:
    explicit CMDIFrameWndEx(QWidget* parent = nullptr);

    // String id: its part before the line feed (57345 is the idle message).
    void SetStatusMessage(int stringId) override;
    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The indicator panes, in order CAP, NUM, SCRL.
    QLabel* Indicator(int index) const;
    void SetKeyboardIndicators(bool caps, bool num, bool scroll);

protected:
    void CreateStatusBar();
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_message = nullptr;
    QLabel* m_indicators[3] = {};
};

}  // namespace kelmar
