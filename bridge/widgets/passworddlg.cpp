/*
 * Asks for an entry's password in a dialog built from the question and turns the result into an
 * optional answer. The constructor reads everything it needs from the question, and Answer() reads
 * the widgets, so it can be called only while the dialog exists.
 */
#include "bridge/widgets/passworddlg.h"

#include "strings/stringtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelmar {

namespace {

QString Text(int id)
{
    return QString::fromUtf8(ResourceString(id));
}

}  // namespace

PasswordDlg::PasswordDlg(const PasswordQuestion& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(Text(IDS_PASSWORD_CAPTION));
    auto* layout = new QVBoxLayout(this);
    // A repeated question for the same entry says that the last password was wrong instead of just
    // asking for one.
    const int textId = question.triedBefore ? IDS_PASSWORD_WRONG : IDS_PASSWORD_NEEDED;
    m_text = new QLabel(Text(textId).arg(QString::fromStdString(question.entryName)), this);
    m_text->setObjectName("text");
    // The entry name comes from the archive and is shown literally, even if it looks like markup.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    m_password = new QLineEdit(QString::fromStdString(question.prefill), this);
    m_password->setObjectName("password");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(Text(IDS_PASSWORD_CAPTION));
    // The prefilled password is selected, so typing replaces it and OK accepts it unchanged.
    m_password->selectAll();
    m_text->setBuddy(m_password);
    layout->addWidget(m_password);
    m_useForAll = new QCheckBox(Text(IDS_PASSWORD_USE_FOR_ALL), this);
    m_useForAll->setObjectName("useForAll");
    m_useForAll->setChecked(true);
    layout->addWidget(m_useForAll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_password->setFocus();
}

PasswordAnswer PasswordDlg::Answer() const
{
    return {m_password->text().toStdString(), m_useForAll->isChecked()};
}

std::optional<PasswordAnswer> QtPasswordAsker::Ask(const PasswordQuestion& question)
{
    PasswordDlg dialog(question, QApplication::activeWindow());
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    QApplication::restoreOverrideCursor();
    // No value means that the user cancelled. OK with an empty field still returns an answer,
    // holding an empty password.
    if (result != QDialog::Accepted) return std::nullopt;
    return dialog.Answer();
}

}  // namespace kelmar
