#pragma once
// STATUSDLG: the modeless "Kelmar Status" dialog of long operations, shown on template 127's
// geometry. The state and the cancel logic are StatusDialogCore's; this class shows them.

#include "bridge/statusdialogcore.h"

#include <QDialog>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace kelmar {

class GaugeWidget;

class STATUSDLG : public QDialog, public StatusDialogCore {
    Q_OBJECT
public:
    // The engine reports every entry; the texts change on the screen at most this often.
    static constexpr std::chrono::milliseconds kTextInterval{50};

    // Shows the dialog at once, centred over the main window (or the screen without one).
    STATUSDLG(QWidget* parentWindow, const std::string& caption, const std::string& operationText);
    ~STATUSDLG() override;

    WindowHandle Window() const override;

    GaugeWidget* GaugeBar() const { return m_gauge; }
    QLabel* OperationLabel() const { return m_operationLabel; }
    QLabel* ItemLabel() const { return m_itemLabel; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // Esc and the close request run the cancel logic; the dialog stays until it is destroyed.
    void reject() override;
    void accept() override;

protected:
    void ShowTexts() override;
    void ShowGauge() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void CentreOverMainWindow();
    void PutTexts();

    QLabel* m_operationLabel = nullptr;
    QLabel* m_itemLabel = nullptr;
    GaugeWidget* m_gauge = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_textTimer = nullptr;  // shows the latest texts once kTextInterval has passed
    std::optional<std::chrono::steady_clock::time_point> m_textsShownAt;
};

// The window the status dialogs disable and centre over (not owned; null: none).
void SetStatusDialogMainWindow(QWidget* mainWindow);
QWidget* StatusDialogMainWindow();

}  // namespace kelmar
