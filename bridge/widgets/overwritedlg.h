#pragma once
// OVERWRITEDLG: the Yes / Yes to All / No / Cancel question on template 139, and the
// OverwriteAsker that runs it.

#include "bridge/overwritequestion.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelmar {

class OVERWRITEDLG : public QDialog {
    Q_OBJECT
public:
    explicit OVERWRITEDLG(QWidget* parent = nullptr);

    // details: lines under the text (sizes and dates), none when empty. A text longer than the
    // template's two lines makes the dialog taller, so that nothing is cut.
    void Set(bool defaultYes, bool yesToAllEnabled, const std::string& text, const std::string& caption,
             const std::string& details = {});
    // Runs modally; the id of the button pressed (kAnswerCancel for Esc).
    int Run();

    QLabel* TextLabel() const { return m_text; }
    QLabel* DetailsLabel() const { return m_details; }
    QPushButton* Button(int id) const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* AddButton(int id, const char* text, int x);
    void FitText();

    QLabel* m_text = nullptr;
    QLabel* m_details = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_yesToAll = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_cancel = nullptr;
    std::string m_caption = "Query";
    bool m_yesToAllEnabled = false;
    bool m_defaultYes = true;
};

// Asks with OVERWRITEDLG, the arrow cursor up while it is shown.
class QtOverwriteAsker : public OverwriteAsker {
public:
    int Ask(const OverwriteQuestion& question) override;
};

}  // namespace kelmar
