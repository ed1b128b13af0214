/*
 * Lets the user pick an extraction directory by list, by drive or by typing. Each move in the
 * lists ends in Browse, which records the directory in m_browsed and refreshes the path field, the
 * list and the drive together. The path field is what counts in the end: accept checks its text
 * and writes the checked form back, and Choice reads it from there.
 */
#include "archive/widgets/extractdirdialog.h"

#include "archive/widgets/simpledialogs.h"
#include "host/dirsearch.h"
#include "host/drives.h"
#include "strings/stringtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace kelmar {

namespace {

// Works on the last backslash: "c:\out\sub" has it at 6 and gives "c:\out"; "c:\out" has it at 2
// and gives "c:\", keeping the root's backslash. Text without a backslash comes back unchanged.
std::string Parent(const std::string& dos)
{
    std::size_t sep = dos.find_last_of('\\');
    if (sep == std::string::npos) return dos;
    if (sep <= 2) return dos.substr(0, 3);
    return dos.substr(0, sep);
}

}  // namespace

ExtractDirectoryDialog::ExtractDirectoryDialog(const std::string& caption, const std::string& initialDirectory,
                                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(caption));
    auto* grid = new QGridLayout(this);
    auto* pathLabel = new QLabel("Extract &Path:", this);
    m_path = new QLineEdit(this);
    pathLabel->setBuddy(m_path);
    // The buttons have the right-hand column to themselves; the path stays left of them.
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(m_path, 1, 0);
    auto* dirLabel = new QLabel("&Directories:", this);
    m_directories = new QListWidget(this);
    dirLabel->setBuddy(m_directories);
    grid->addWidget(dirLabel, 2, 0);
    // The list spans rows 3 to 5, which is why the drive label continues at row 6.
    grid->addWidget(m_directories, 3, 0, 3, 1);
    auto* driveLabel = new QLabel("Dri&ves:", this);
    m_drives = new QComboBox(this);
    driveLabel->setBuddy(m_drives);
    grid->addWidget(driveLabel, 6, 0);
    grid->addWidget(m_drives, 7, 0);
    m_deleteOriginals = new QCheckBox("&Delete Originals", this);
    grid->addWidget(m_deleteOriginals, 8, 0);
    m_intoNewFolder = new QCheckBox(QString::fromUtf8(ResourceString(IDS_EXTRACT_INTO_NEW_FOLDER)), this);
    m_intoNewFolder->setObjectName("intoNewFolder");
    grid->addWidget(m_intoNewFolder, 9, 0, 1, 2);
    m_openWhenDone = new QCheckBox(QString::fromUtf8(ResourceString(IDS_EXTRACT_OPEN_FOLDER)), this);
    m_openWhenDone->setObjectName("openWhenDone");
    grid->addWidget(m_openWhenDone, 10, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->addButton(MakeHelpButton(this, 110), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Spans rows 0 to 8 of the second column; the two folder boxes in rows 9 and 10 run across
    // both columns below it.
    grid->addWidget(buttons, 0, 1, 9, 1, Qt::AlignTop | Qt::AlignRight);

    // Filled before Browse runs, which looks its drive up here. The form "c:" in lower case must
    // match the text Browse searches for.
    for (const host::Drive& d : host::CurrentDrives()->Drives())
        m_drives->addItem(QString("%1:").arg(QChar(d.letter).toLower()));
    connect(m_directories, &QListWidget::itemActivated, this, &ExtractDirectoryDialog::EnterDirectory);
    // activated reports the user's choices and not setCurrentIndex, so Browse can move the drive
    // list without starting ChooseDrive again.
    connect(m_drives, qOverload<int>(&QComboBox::activated), this, &ExtractDirectoryDialog::ChooseDrive);
    Browse(initialDirectory.empty() ? "c:\\" : initialDirectory);
}

void ExtractDirectoryDialog::Browse(const std::string& dosDirectory)
{
    m_browsed = dosDirectory;
    m_path->setText(QString::fromStdString(dosDirectory));
    m_directories->clear();
    // A root such as "c:\" has three characters and no parent, so it gets no ".." entry.
    if (dosDirectory.size() > 3) m_directories->addItem("..");
    // When the search yields nothing, the path is still shown, with no subdirectories listed.
    if (auto found = host::FindFiles(host::JoinDos(dosDirectory, "*.*"), host::kAttrDirectory)) {
        std::vector<std::string> names;
        for (const host::DirEntry& e : *found)
            if (e.attributes & host::kAttrDirectory) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) m_directories->addItem(QString::fromStdString(n));
    }
    const char letter = host::DriveLetterOf(dosDirectory);
    const int index = m_drives->findText(QString("%1:").arg(QChar(letter).toLower()));
    // A drive missing from the list leaves the previous selection standing.
    if (index >= 0) m_drives->setCurrentIndex(index);
}

// Starts from m_browsed and not from the path field, so text typed there does not affect where the
// list leads.
void ExtractDirectoryDialog::EnterDirectory(QListWidgetItem* item)
{
    const std::string name = item->text().toStdString();
    Browse(name == ".." ? Parent(m_browsed) : host::JoinDos(m_browsed, name));
}

void ExtractDirectoryDialog::ChooseDrive(int index)
{
    // The item "d:" becomes the root "d:\".
    Browse(m_drives->itemText(index).toStdString() + "\\");
}

ExtractDirectoryChoice ExtractDirectoryDialog::Choice() const
{
    return {m_path->text().toStdString(),
            m_deleteOriginals->isChecked(),
            {m_intoNewFolder->isChecked(), m_openWhenDone->isChecked()}};
}

void ExtractDirectoryDialog::SetFolderOptions(const ExtractFolderOptions& options)
{
    m_intoNewFolder->setChecked(options.intoNewFolder);
    m_openWhenDone->setChecked(options.openWhenDone);
}

void ExtractDirectoryDialog::accept()
{
    std::string path = m_path->text().toStdString();
    const bool ok = CheckExtractPath(path, m_drives->currentText().toStdString());
    // Written back even when the check refuses, so the user goes on from the path as
    // CheckExtractPath left it.
    m_path->setText(QString::fromStdString(path));
    if (ok) QDialog::accept();
}

}  // namespace kelmar
