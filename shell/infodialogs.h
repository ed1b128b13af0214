#pragma once

// The welcome dialog (182) shown at start-up and the About box (102).

#include <QDialog>

class QCheckBox;

namespace kelmar {

class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    explicit WelcomeDialog(QWidget* parent = nullptr);
    // The state of "&Don't show this dialog at startup" (1200) when the dialog closed.
    bool DontShowAgain() const;

private:
    QCheckBox* m_dontShow;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

// Shows the welcome dialog when ShowWelcome [General] says so, and writes "FALSE" when its check
// box was ticked.
void RunWelcome(QWidget* mainWindow, const std::string& iniPath);

}  // namespace kelmar
