#pragma once
// The self-extractor's window: the menu (File: Exit; Help: About) over the main dialog with the
// Extract-to-Path and password edits, two status lines, and Extract, Browse and Cancel.

#include "sfx/stubsession.h"

#include <QFrame>
#include <QMainWindow>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kelmar::sfx {

// A status line of the main dialog (the window class "SEPStatusDisplay"): sunken, one line, a
// text too long for it shortened in the middle.
class SEPStatusDisplay : public QFrame {
    Q_OBJECT
public:
    explicit SEPStatusDisplay(QWidget* parent = nullptr);
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The questions asked with the stub's own dialogs.
class QtStubQuestions : public StubQuestions {
public:
    explicit QtStubQuestions(QWidget* parent) : m_parent(parent) {}
    OverwriteAnswer AskOverwrite(const std::string& hostPath) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> BrowseForDirectory(const std::string& start) override;

private:
    QWidget* m_parent;
};

class StubWindow : public QMainWindow, private ExtractionListener {
    Q_OBJECT
public:
    // questions may be null: the window then asks with its own dialogs.
    StubWindow(SfxArchive& archive, std::string proposedDestination, StubQuestions* questions = nullptr);
    ~StubWindow() override;

    QLineEdit* DestinationEdit() const { return m_destination; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QGroupBox* PasswordGroup() const { return m_passwordGroup; }
    SEPStatusDisplay* StatusLine(int index) const { return index == 0 ? m_status1 : m_status2; }
    QPushButton* ExtractButton() const { return m_extract; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The outcome of the last extraction, if one ran.
    std::optional<Outcome> LastOutcome() const { return m_lastOutcome; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildDialog();
    void BuildMenu();
    void ShowState();
    void OnExtract();
    void OnBrowse();
    void OnCancel();

    bool Progress(const std::string& entry, int percent) override;
    bool Poll() override;
    OverwriteAnswer AskOverwrite(const std::string& hostPath) override;
    void Report(const std::string& text) override;

    ExtractSession m_session;
    std::unique_ptr<StubQuestions> m_ownQuestions;
    StubQuestions* m_questions;
    QLineEdit* m_destination = nullptr;
    QLineEdit* m_password = nullptr;
    QGroupBox* m_passwordGroup = nullptr;
    SEPStatusDisplay* m_status1 = nullptr;
    SEPStatusDisplay* m_status2 = nullptr;
    QPushButton* m_extract = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_cancel = nullptr;
    std::optional<Outcome> m_lastOutcome;
    bool m_stopRequested = false;
    bool m_closeAfterRun = false;
    qint64 m_lastEvents = 0;
};

}  // namespace kelmar::sfx
