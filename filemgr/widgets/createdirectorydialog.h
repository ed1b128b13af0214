#pragma once

#include "bridge/widgets/createdirectoryform.h"
#include "filemgr/diskcommands.h"

namespace kelmar {

// Dialog 166 "Create Directory" of the file manager: the shared form, checking the name as a disk directory (up to the host's limit for one name).
class NewDirectoryDialog : public CreateDirectoryForm {
    Q_OBJECT
public:
    NewDirectoryDialog(const QString& currentText, QWidget* parent);
    QString newName() const;
    QLineEdit* nameEdit() const { return NameEdit(); }
};

// Asks with NewDirectoryDialog over the active window.
class QtCreateDirectoryAsker : public CreateDirectoryAsker {
public:
    std::optional<std::string> Ask(const std::string& currentText) override;
};

// Installs the Qt dialogs of the file manager unless others are installed (tests).
void InstallFileManagerDialogs();

}  // namespace kelmar
