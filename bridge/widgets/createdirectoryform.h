#pragma once
// Dialog 166 "Create Directory" as both window kinds show it: the directory it is made in, the
// new name, and OK, Cancel and Help in a row below. The archive's and the file manager's dialogs
// differ only in the check that runs on OK.

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;

namespace kelmar {

class CreateDirectoryForm : public QDialog {
    Q_OBJECT
public:
    // check: runs on OK with the typed name (it tells the user why a name is refused); true
    // closes the dialog.
    CreateDirectoryForm(const QString& currentText, std::function<bool(const std::string&)> check, QWidget* parent);

    std::string NewName() const;
    QLineEdit* NameEdit() const { return m_name; }
    QLabel* CurrentLabel() const { return m_current; }
    void accept() override;

private:
    std::function<bool(const std::string&)> m_check;
    QLabel* m_current;
    QLineEdit* m_name;
};

}  // namespace kelmar
