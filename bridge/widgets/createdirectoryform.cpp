/*
 * Builds a small modal-style form with the current directory, a field for the new name and OK,
 * Cancel and Help. The name goes through a callback given by the caller before the form may close,
 * and the caller reads it back with NewName.
 */
#include "bridge/widgets/createdirectoryform.h"

#include "appcore/appservices.h"
#include "bridge/widgets/dialogunits.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kelmar {
namespace {

constexpr unsigned kHelpTopic = 0x20000 + 166;

}  // namespace

CreateDirectoryForm::CreateDirectoryForm(const QString& currentText, std::function<bool(const std::string&)> check,
                                         QWidget* parent)
    : QDialog(parent), m_check(std::move(check)), m_current(new QLabel(currentText, this)), m_name(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Create Directory"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Current:"), this), 0, 0);
    grid->addWidget(m_current, 0, 1);
    auto* newLabel = new QLabel(QStringLiteral("&New:"), this);
    // The buddy makes the label's Alt+N shortcut move the focus to the name field.
    newLabel->setBuddy(m_name);
    grid->addWidget(newLabel, 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // Keeps Help from becoming the button that Enter presses.
    help->setAutoDefault(false);
    // QDialog::accept is virtual, so OK reaches the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        // Without application services the Help button and F1 do nothing.
        if (AppServices* services = GetAppServices()) services->ShowHelpTopic(kHelpTopic);
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);
    layout->addWidget(buttons);
    // The dialog unit size follows the font; expanding to the size hint keeps the contents from
    // being cut off when the layout needs more room.
    resize(DialogUnitsToPixels(BaseUnitsOf(font()), 187, 83).expandedTo(sizeHint()));
    m_name->setFocus();
}

std::string CreateDirectoryForm::NewName() const
{
    return m_name->text().toStdString();
}

void CreateDirectoryForm::accept()
{
    // A check that returns false leaves the form open with the typed name intact; an empty
    // callback accepts any name.
    if (!m_check || m_check(NewName())) QDialog::accept();
}

}  // namespace kelmar
