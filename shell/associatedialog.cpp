/*
 * Lets the user tie a file extension to a description and a program, beside a list of the existing
 * associations. The rules and the data live in m_form; the dialog copies text between it and the
 * widgets. ReadFields moves what was typed into the form, a form method then works on it, and
 * ShowFields and ShowSelection bring the result back. While they do so, m_showing keeps the list's
 * own signal from being taken for a user's choice.
 */
#include "shell/associatedialog.h"

#include "appcore/appservices.h"
#include "appcore/launching.h"
#include "bridge/widgets/dialogunits.h"
#include "host/inipath.h"
#include "host/prompter.h"
#include "strings/stringtable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmar {

namespace {

constexpr int kDialogHelp = 131072 + 137;

// The MIME types of a name with that extension, by name alone (the file need not exist).
std::vector<std::string> MimeTypesOfExtension(const std::string& extension)
{
    // For the extension txt the services are asked about /nonexistent/name.txt. An empty extension
    // or absent launch services give an empty list, and the program box then offers no choices.
    if (extension.empty()) return {};
    LaunchServices* services = GetLaunchServices();
    return services ? services->MimeTypesOf("/nonexistent/name." + extension) : std::vector<std::string>{};
}

}  // namespace

AssociateDialog::AssociateDialog(QWidget* parent, const std::string& presetExtension)
    : QDialog(parent), m_form(host::RegDatPath(), presetExtension)
{
    setWindowTitle(QStringLiteral("Associate"));
    const DialogBaseUnits units = BaseUnitsOf(font());

    m_extension = new QLineEdit(this);
    m_extension->setObjectName(QStringLiteral("1039"));
    // The field takes eight characters more than kMaxExtensionLength, so its own limit does not
    // enforce that length.
    m_extension->setMaxLength(kMaxExtensionLength + 8);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("1059"));
    m_program = new QComboBox(this);
    m_program->setObjectName(QStringLiteral("1042"));
    m_program->setEditable(true);
    // Text typed into the box stays in the edit field and is not added to the offered programs.
    m_program->setInsertPolicy(QComboBox::NoInsert);
    // Worked out once from the preset extension; editing the extension later does not refill the
    // box. Each item shows the program and carries the name as its data.
    const std::vector<DesktopChoice> choices = DesktopChoicesFor(MimeTypesOfExtension(presetExtension));
    for (const DesktopChoice& choice : choices)
        m_program->addItem(QString::fromStdString(choice.program), QString::fromStdString(choice.name));
    m_form.OfferDesktopChoices(choices);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1058"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->header()->resizeSection(0, DialogUnitsToPixels(units, 20, 0).width());
    // Items are added in the order of Rows and the list is not sorted, so an item's index is also
    // its row number in the form. Both directions of the selection rely on this.
    for (const AssociateRow& row : m_form.Rows())
        new QTreeWidgetItem(m_list, {QString::fromStdString(row.extension), QString::fromStdString(row.description)});

    auto* fields = new QGridLayout;
    auto addField = [&](int row, const char* label, QWidget* field) {
        auto* text = new QLabel(QString::fromLatin1(label), this);
        text->setBuddy(field);
        fields->addWidget(text, row, 0);
        fields->addWidget(field, row, 1);
    };
    addField(0, "&Extension:", m_extension);
    addField(1, "&Description:", m_description);
    addField(2, "&Program:", m_program);
    auto* listLabel = new QLabel(QStringLiteral("E&xisting Associations"), this);
    listLabel->setBuddy(m_list);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* browse = buttons->addButton(QStringLiteral("&Browse..."), QDialogButtonBox::ActionRole);
    browse->setObjectName(QStringLiteral("32783"));
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    resize(DialogUnitsToPixels(units, 260, 150));

    // QDialog::accept is virtual, so OK arrives at the override below, which may keep the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(help, &QPushButton::clicked, this, [] {
        if (AppServices* services = GetAppServices()) services->ShowHelpTopic(kDialogHelp);
    });
    // textEdited fires for typing but not for setText, so ShowFields cannot set this off again.
    connect(m_extension, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The form must have the current description and program before it handles the new
        // extension, as the fields may be rewritten from it right after.
        ReadFields();
        if (m_form.ExtensionEdited(text.toStdString())) {
            ShowFields();
            ShowSelection();
        }
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Ignores changes made by the dialog itself, and the null item reported when the list has
        // no current row.
        if (m_showing || item == nullptr) return;
        m_form.RowSelected(m_list->indexOfTopLevelItem(item));
        ShowFields();
    });

    ShowFields();
    m_list->clearSelection();
    ShowSelection();
    // With the extension given, what is left to type is the description.
    (m_form.extension.empty() || !m_form.description.empty() ? m_extension : m_description)->setFocus();
}

// The flag is simply set and cleared, not counted, so this must not be called while ShowSelection
// has it set: it would be cleared too early.
void AssociateDialog::ShowFields()
{
    m_showing = true;
    m_extension->setText(QString::fromStdString(m_form.extension));
    m_description->setText(QString::fromStdString(m_form.description));
    m_program->setEditText(QString::fromStdString(m_form.program));
    m_showing = false;
}

void AssociateDialog::ShowSelection()
{
    // A negative row means the form has none selected; the list is then left as it is.
    if (m_form.SelectedRow() < 0) return;
    m_showing = true;
    // Setting the current item emits currentItemChanged. Without the flag the handler would pass
    // the row to the form and rewrite the fields while the user is typing.
    m_list->setCurrentItem(m_list->topLevelItem(m_form.SelectedRow()));
    m_showing = false;
}

// The form does not follow the widgets by itself, so this has to run before a form method that
// depends on the typed text.
void AssociateDialog::ReadFields()
{
    m_form.extension = m_extension->text().toStdString();
    m_form.description = m_description->text().toStdString();
    m_form.program = m_program->currentText().toStdString();
}

// Changes only the program field; the form learns of it at the next ReadFields. A choice of
// /opt/my tools/run is entered with double quotes around it, /usr/bin/run as it stands, and
// cancelling keeps the old text.
void AssociateDialog::Browse()
{
    const QString path = QFileDialog::getOpenFileName(this, QString::fromLatin1(ResourceString(IDS_BROWSE_TITLE)),
                                                      QString(), QStringLiteral("All Files (*);;Executables (*.exe)"));
    if (path.isEmpty()) return;
    // A path with blanks is quoted so that the command splits back into the same program.
    m_program->setEditText(path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path);
}

void AssociateDialog::accept()
{
    ReadFields();
    const AssociateOutcome outcome = m_form.Accept();
    if (outcome.accepted) {
        // The base class is named explicitly, since a plain accept() would call this method again.
        QDialog::accept();
        return;
    }
    // A refusal may come without a message; the dialog then stays open and just moves the focus.
    if (!outcome.message.empty())
        host::MessageBox(outcome.message, "Kelmar", host::Buttons::Ok, host::Icon::Exclamation);
    switch (outcome.focus) {
        case AssociateField::Description:
            m_description->setFocus();
            break;
        case AssociateField::Program:
            m_program->setFocus();
            break;
        default:
            m_extension->setFocus();
            // The extension is selected as a whole so that typing replaces it.
            m_extension->selectAll();
    }
}

}  // namespace kelmar
