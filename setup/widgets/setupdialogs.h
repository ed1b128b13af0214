#pragma once
// The three dialogs of setup: Welcome, Destination Directory and Installing Files, and the
// installer's dialogs as InstallerUi.

#include "setup/installer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>

class QLabel;
class QLineEdit;

namespace setup {

// The icon "Setup" of the dialogs and the backdrop.
QIcon SetupIcon();

// Continue and Exit; Exit asks the exit question and leaves on Yes.
class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    WelcomeDialog(const QString& productName, QWidget* parent);

protected:
    void reject() override;

private:
    QString m_productName;
};

class DestinationDialog : public QDialog {
    Q_OBJECT
public:
    using Accept = std::function<std::optional<std::string>(const std::string&)>;
    DestinationDialog(const QString& productName, const QString& proposed, Accept accept, QWidget* parent);

    // The directory accepted by Continue.
    const std::string& Destination() const { return m_destination; }

protected:
    void reject() override;

private:
    void Continue();

    QString m_productName;
    Accept m_accept;
    QLineEdit* m_path;
    std::string m_destination;
};

// The progress bar: 300 × 20 pixels at the top-left of control 201, 3 pixels per percent blue.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent);
    void SetPercentage(int percentage);
    int Percentage() const { return m_percentage; }
    // Width of the blue part: 3 × percentage, at most the bar.
    static int BlueWidth(int percentage);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percentage = 0;
};

// Modeless; Cancel asks the exit question and on Yes sets the cancel flag and closes.
class InstallingDialog : public QDialog {
    Q_OBJECT
public:
    InstallingDialog(const QString& productName, QWidget* parent);
    void ShowFile(const QString& description, const QString& from, const QString& to);
    void SetPercentage(int percentage) { m_bar->SetPercentage(percentage); }
    bool Cancelled() const { return m_cancelled; }

protected:
    void reject() override;

private:
    QString m_productName;
    QLabel* m_description;
    QLabel* m_from;
    QLabel* m_to;
    ProgressBar* m_bar;
    bool m_cancelled = false;
};

class QtInstallerUi : public InstallerUi {
public:
    QtInstallerUi(const QString& productName, QWidget* backdrop) : m_productName(productName), m_backdrop(backdrop) {}
    ~QtInstallerUi() override;

    bool RunWelcome() override;
    std::optional<std::string> RunDestination(
        const std::string& proposed,
        const std::function<std::optional<std::string>(const std::string&)>& accept) override;
    void OpenInstalling() override;
    void CloseInstalling() override;
    void ShowFile(const std::string& description, const std::string& from, const std::string& to) override;
    void ShowPercentage(int percentage) override;
    bool DispatchOneMessage() override;

    InstallingDialog* Installing() const { return m_installing; }

private:
    QString m_productName;
    QWidget* m_backdrop;
    InstallingDialog* m_installing = nullptr;
    QElapsedTimer m_sinceDispatch;
};

}  // namespace setup
