#pragma once
// The password question for an encrypted entry, and the PasswordAsker that runs it.

#include "bridge/passwordquestion.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kelmar {

class PasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDlg(const PasswordQuestion& question, QWidget* parent = nullptr);

    PasswordAnswer Answer() const;
    QLineEdit* PasswordEdit() const { return m_password; }
    QCheckBox* UseForAllBox() const { return m_useForAll; }
    QLabel* TextLabel() const { return m_text; }

private:
    QLabel* m_text = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_useForAll = nullptr;
};

// Asks with PasswordDlg over the active window, the arrow cursor up while it is shown.
class QtPasswordAsker : public PasswordAsker {
public:
    std::optional<PasswordAnswer> Ask(const PasswordQuestion& question) override;
};

}  // namespace kelmar
