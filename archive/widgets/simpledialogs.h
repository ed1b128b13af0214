#pragma once
// The archive document's small dialogs: Archive Information, Comment, Set Archive Passwords and
// Create Directory. Each only shows its fields and runs the check of archive/archivedialogs.h on OK.

#include "archive/archivedialogs.h"
#include "bridge/widgets/createdirectoryform.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelmar {

// Size of a dialog template in dialog units, converted with the dialog's font.
void ResizeToTemplate(QDialog* dialog, int widthUnits, int heightUnits);
// A "&Help" button that opens the help topic of a dialog template, also on F1 in the dialog.
QPushButton* MakeHelpButton(QWidget* parent, int dialogNumber);

class ArchiveInformationDialog : public QDialog {
    Q_OBJECT
public:
    ArchiveInformationDialog(const ArchiveInformationTexts& texts, QWidget* parent = nullptr);
    QString FieldText(int controlId) const;

private:
    QLabel* AddRow(QGridLayout* grid, int row, const char* label, const std::string& value, int controlId);
};

class CommentDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 2048;
    explicit CommentDialog(const std::string& text, QWidget* parent = nullptr);
    std::string Text() const;
    QPlainTextEdit* Editor() const { return m_edit; }
    void Clear();

private:
    void LimitLength();
    QPlainTextEdit* m_edit;
};

class PasswordsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 65;
    explicit PasswordsDialog(const PasswordFields& fields, QWidget* parent = nullptr);
    PasswordFields Fields() const;
    void SetFields(const PasswordFields& fields);
    void Clear();
    void accept() override;

private:
    QLineEdit* m_encryption;
    QLineEdit* m_confirmation;
    QLineEdit* m_decryption;
    QComboBox* m_encryptionKind;
};

// The archive's Create Directory: the shared form, checking the name as an archive directory.
class CreateDirectoryDialog : public CreateDirectoryForm {
    Q_OBJECT
public:
    explicit CreateDirectoryDialog(const std::string& currentText, QWidget* parent = nullptr);
};

}  // namespace kelmar
