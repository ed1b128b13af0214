#pragma once
// The status dialog's state and cancel logic without a window. The Qt dialog derives from it and
// shows what it holds; on its own it is the dialog of a program without windows (and of tests).

#include "bridge/statusdialog.h"

namespace kelmar {

class StatusDialogCore : public StatusDialog {
public:
    // Disables the main window; the last dialog destroyed re-enables it.
    StatusDialogCore(WindowHandle parentWindow, const std::string& caption, const std::string& operationText);
    ~StatusDialogCore() override;
    StatusDialogCore(const StatusDialogCore&) = delete;
    StatusDialogCore& operator=(const StatusDialogCore&) = delete;

    void SetOperationText(const std::string& text) override;
    void SetItemText(const std::string& text) override;
    const std::string& OperationText() const override { return m_operationText; }
    const std::string& ItemText() const override { return m_itemText; }

    void SetGauge(int value) override;
    int Gauge() const override { return m_gauge; }

    bool IsCancelled() const override { return m_cancelled; }
    bool Cancel() override;

    const std::string& Caption() const { return m_caption; }

protected:
    // Called after a text or the gauge changed, so that a window can show it.
    virtual void ShowTexts() {}
    virtual void ShowGauge() {}

private:
    void ReleaseMainWindow();

    std::string m_caption;
    std::string m_operationText;
    std::string m_itemText;
    int m_gauge = 0;
    bool m_cancelled = false;
    bool m_holdsMainWindow = true;
};

using HeadlessStatusDialog = StatusDialogCore;

}  // namespace kelmar
