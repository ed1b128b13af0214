/*
 * Asks for the name of a new directory with a modal Qt dialog and makes that dialog available to
 * the file manager through the asker interface.
 */
#include "filemgr/widgets/createdirectorydialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <climits>

namespace kelmar {

NewDirectoryDialog::NewDirectoryDialog(const QString& currentText, QWidget* parent)
    : CreateDirectoryForm(currentText, CheckDirectoryName, parent)
{
    CurrentLabel()->setObjectName(QStringLiteral("currentText"));
    NameEdit()->setObjectName(QStringLiteral("newName"));
    // The host's limit for one name replaces the 8.3 form.
    NameEdit()->setMaxLength(NAME_MAX);
}

QString NewDirectoryDialog::newName() const
{
    return NameEdit()->text();
}

std::optional<std::string> QtCreateDirectoryAsker::Ask(const std::string& currentText)
{
    NewDirectoryDialog dialog(QString::fromStdString(currentText), QApplication::activeWindow());
    // Nullopt stands for a dialog that was not accepted; its text is then dropped.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.newName().toStdString();
}

void InstallFileManagerDialogs()
{
    // Static, because the registered pointer is used after this function returns. An asker that is
    // already set is kept.
    static QtCreateDirectoryAsker asker;
    if (GetCreateDirectoryAsker() == nullptr) SetCreateDirectoryAsker(&asker);
}

}  // namespace kelmar
