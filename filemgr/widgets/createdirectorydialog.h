#pragma once

#include "filemgr/diskcommands.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kelmar {

// Dialog 166 "Create Directory": the directory it is made in, the new name, OK, Cancel, Help.
class NewDirectoryDialog : public QDialog {
    Q_OBJECT
public:
    NewDirectoryDialog(const QString& currentText, QWidget* parent);
    QString newName() const;
    QLineEdit* nameEdit() const { return m_name; }

    void accept() override;

private:
    QLabel* m_current;
    QLineEdit* m_name;
};

// Asks with NewDirectoryDialog over the active window.
class QtCreateDirectoryAsker : public CreateDirectoryAsker {
public:
    std::optional<std::string> Ask(const std::string& currentText) override;
};

// Installs the Qt dialogs of the file manager unless others are installed (tests).
void InstallFileManagerDialogs();

}  // namespace kelmar
