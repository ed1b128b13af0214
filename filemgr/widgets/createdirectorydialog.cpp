#include "filemgr/widgets/createdirectorydialog.h"

#include "appcore/appservices.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <climits>

namespace kelmar {

NewDirectoryDialog::NewDirectoryDialog(const QString& currentText, QWidget* parent)
    : QDialog(parent), m_current(new QLabel(currentText, this)), m_name(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Create Directory"));
    m_current->setObjectName(QStringLiteral("currentText"));
    m_name->setObjectName(QStringLiteral("newName"));
    // The host's limit for one name replaces the 8.3 form.
    m_name->setMaxLength(NAME_MAX);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Current:"), this), 0, 0);
    grid->addWidget(m_current, 0, 1);
    auto* newLabel = new QLabel(QStringLiteral("&New:"), this);
    newLabel->setBuddy(m_name);
    grid->addWidget(newLabel, 1, 0);
    grid->addWidget(m_name, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        if (AppServices* services = GetAppServices())
            services->ShowHelpTopic(0x20000 + 166);
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);
    grid->addWidget(buttons, 0, 2, 2, 1);
}

QString NewDirectoryDialog::newName() const
{
    return m_name->text();
}

void NewDirectoryDialog::accept()
{
    if (!CheckDirectoryName(newName().toStdString()))
        return;
    QDialog::accept();
}

std::optional<std::string> QtCreateDirectoryAsker::Ask(const std::string& currentText)
{
    NewDirectoryDialog dialog(QString::fromStdString(currentText), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.newName().toStdString();
}

void InstallFileManagerDialogs()
{
    static QtCreateDirectoryAsker asker;
    if (GetCreateDirectoryAsker() == nullptr)
        SetCreateDirectoryAsker(&asker);
}

}  // namespace kelmar
