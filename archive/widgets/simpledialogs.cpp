/*
 * Builds the archive document's small modal dialogs out of Qt widgets and turns their fields back
 * into plain strings and structs. The constructors share a few helpers for the button row, the
 * help button and the size, and each sizes itself last, when its contents are known. Archive
 * values reach Qt as UTF-8 and leave the same way. Limits are applied where text enters and, for
 * the comment, again where it leaves; the password check sits in accept, so a dialog that closes
 * with OK has passed it.
 */
#include "archive/widgets/simpledialogs.h"

#include "bridge/widgets/dialogunits.h"
#include "appcore/appservices.h"
#include "strings/stringtable.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kelmar {

namespace {

// A topic number is this base plus the template number: the Comment dialog passes 112 (0x70) and
// so opens topic 0x20070.
constexpr unsigned kHelpDialogBase = 0x20000;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QDialogButtonBox* MakeButtons(QDialog* dialog, QDialogButtonBox::StandardButtons buttons)
{
    auto* box = new QDialogButtonBox(buttons, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

}  // namespace

void ResizeToTemplate(QDialog* dialog, int widthUnits, int heightUnits)
{
    // The template size is only a lower bound. With a large font or long texts the layout's size
    // hint wins in each direction separately, so no widget is cut off.
    dialog->resize(
        DialogUnitsToPixels(BaseUnitsOf(dialog->font()), widthUnits, heightUnits).expandedTo(dialog->sizeHint()));
}

QPushButton* MakeHelpButton(QWidget* parent, int dialogNumber)
{
    auto* help = new QPushButton(QObject::tr("&Help"), parent);
    // An auto-default button in a dialog can become the default one and take the Enter key away
    // from OK.
    help->setAutoDefault(false);
    QObject::connect(help, &QPushButton::clicked, parent, [dialogNumber] {
        // The services are looked up at each click, not captured, so the button does nothing while
        // none are installed.
        if (AppServices* app = GetAppServices())
            app->ShowHelpTopic(kHelpDialogBase + static_cast<unsigned>(dialogNumber));
    });
    // F1 anywhere in the dialog does what the button does.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), parent);
    QObject::connect(f1, &QShortcut::activated, help, &QPushButton::click);
    return help;
}

ArchiveInformationDialog::ArchiveInformationDialog(const ArchiveInformationTexts& texts, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Archive Information");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    AddRow(grid, 0, "Archive:", texts.archive, 1202);
    AddRow(grid, 1, "Last Modified:", texts.lastModified, 1203);
    AddRow(grid, 2, "Total Files/Directories", texts.total, 1205);
    AddRow(grid, 3, "Compressed Size:", texts.compressedSize, 1207);
    AddRow(grid, 4, "Uncompressed Size", texts.uncompressedSize, 1209);
    AddRow(grid, 5, "Compression Ratio:", texts.ratio, 1211);
    layout->addLayout(grid);
    layout->addWidget(MakeButtons(this, QDialogButtonBox::Ok));
    ResizeToTemplate(this, 226, 110);
}

QLabel* ArchiveInformationDialog::AddRow(QGridLayout* grid, int row, const char* label, const std::string& value,
                                         int controlId)
{
    grid->addWidget(new QLabel(label, this), row, 0);
    auto* field = new QLabel(Q(value), this);
    // The object name is the key FieldText searches by, for example field1202 for the archive's
    // name, so both must build it alike.
    field->setObjectName(QString("field%1").arg(controlId));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(field, row, 1);
    return field;
}

QString ArchiveInformationDialog::FieldText(int controlId) const
{
    auto* field = findChild<QLabel*>(QString("field%1").arg(controlId));
    // An unknown id gives an empty text, which a caller cannot tell from a field whose value is
    // empty.
    return field != nullptr ? field->text() : QString();
}

CommentDialog::CommentDialog(const std::string& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Comment");
    auto* layout = new QVBoxLayout(this);
    // The text is cut before textChanged is connected, so LimitLength does not run for the initial
    // contents.
    m_edit = new QPlainTextEdit(Q(text).left(kMaxLength), this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CommentDialog::LimitLength);
    // As in a dialog's multi-line edit of the platform, Tab goes on to the buttons (Ctrl+Tab
    // inserts a tab), so that OK can be reached from the keyboard.
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit);
    auto* buttons = MakeButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* clear = buttons->addButton("&Clear", QDialogButtonBox::ActionRole);
    connect(clear, &QPushButton::clicked, this, &CommentDialog::Clear);
    buttons->addButton(MakeHelpButton(this, 112), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    ResizeToTemplate(this, 234, 89);
    m_edit->setFocus();
}

void CommentDialog::LimitLength()
{
    const QString text = m_edit->toPlainText();
    if (text.size() <= kMaxLength) return;
    // setPlainText emits textChanged and so enters this method a second time; that call finds
    // exactly kMaxLength characters and returns. It also puts the cursor at the start and resets
    // the undo history, hence the move to the end below.
    m_edit->setPlainText(text.left(kMaxLength));
    m_edit->moveCursor(QTextCursor::End);
}

void CommentDialog::Clear()
{
    m_edit->clear();
}

std::string CommentDialog::Text() const
{
    return m_edit->toPlainText().left(kMaxLength).toStdString();
}

PasswordsDialog::PasswordsDialog(const PasswordFields& fields, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Set Archive Passwords");
    auto* layout = new QVBoxLayout(this);
    // The edit is taken as a reference to the member pointer, so each call fills in one of the
    // three members. The label is the group box's title.
    auto addField = [&](const char* group, QLineEdit*& edit) {
        auto* box = new QGroupBox(group, this);
        auto* inner = new QVBoxLayout(box);
        edit = new QLineEdit(box);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kMaxLength);
        inner->addWidget(edit);
        layout->addWidget(box);
    };
    addField("&Enter encryption password", m_encryption);
    addField("&Confirm encryption password", m_confirmation);
    addField("&Decryption password", m_decryption);
    auto* kindRow = new QHBoxLayout;
    auto* kindLabel = new QLabel(QString::fromUtf8(ResourceString(IDS_ENCRYPTION_LABEL)), this);
    m_encryptionKind = new QComboBox(this);
    m_encryptionKind->setObjectName("encryptionKind");
    // Items are added in order of strength, so an item's index is the strength itself and Fields
    // can return the index unchanged. The string ids must therefore stay consecutive from
    // IDS_ENCRYPTION_FIRST.
    for (int strength = 0; strength <= kMaxAesStrength; ++strength)
        m_encryptionKind->addItem(QString::fromUtf8(ResourceString(IDS_ENCRYPTION_FIRST + strength)));
    kindLabel->setBuddy(m_encryptionKind);
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(m_encryptionKind, 1);
    layout->addLayout(kindRow);
    auto* buttons = MakeButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* clear = buttons->addButton("&Clear", QDialogButtonBox::ActionRole);
    connect(clear, &QPushButton::clicked, this, &PasswordsDialog::Clear);
    buttons->addButton(MakeHelpButton(this, 163), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    // SetFields touches all four widgets, so it can only run once they have all been created.
    SetFields(fields);
    ResizeToTemplate(this, 186, 130);
}

PasswordFields PasswordsDialog::Fields() const
{
    return {m_encryption->text().toStdString(), m_confirmation->text().toStdString(),
            m_decryption->text().toStdString(), static_cast<uint8_t>(m_encryptionKind->currentIndex())};
}

void PasswordsDialog::SetFields(const PasswordFields& fields)
{
    m_encryption->setText(Q(fields.encryption));
    m_confirmation->setText(Q(fields.confirmation));
    m_decryption->setText(Q(fields.decryption));
    // A strength above the list's end selects the last item; an index out of range would leave
    // nothing selected, and Fields would then cast -1.
    m_encryptionKind->setCurrentIndex(std::min<int>(fields.aesStrength, kMaxAesStrength));
}

void PasswordsDialog::Clear()
{
    // Going through SetFields with a default value resets the encryption kind together with the
    // three texts.
    SetFields({});
}

void PasswordsDialog::accept()
{
    // OK reaches this override because QDialog::accept is virtual. When the confirmation is
    // refused the base is not called, so the dialog stays open with its entries.
    if (CheckPasswordConfirmation(Fields())) QDialog::accept();
}

CreateDirectoryDialog::CreateDirectoryDialog(const std::string& currentText, QWidget* parent)
    : CreateDirectoryForm(Q(currentText), CheckNewDirectoryName, parent)
{
    // Gives the label the same kind of name as the fields of the other dialogs, so it can be found
    // with findChild.
    CurrentLabel()->setObjectName("field1091");
}

}  // namespace kelmar
