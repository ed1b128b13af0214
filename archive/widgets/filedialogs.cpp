/*
 * Adapts Qt's file dialog to DOS paths for creating, renaming and adding to archives. Paths become
 * host paths on the way in through HostDirectoryOf and HostPathOfTypedDosName, and DOS paths on
 * the way out through DosOf. OK runs in a fixed order: a typed DOS name is resolved first, then
 * AcceptableName may refuse, then Qt's own accept decides. The subclasses add their controls and
 * filters in their constructors and gather the answers in Choice, which is meant for after the
 * dialog has closed.
 */
#include "archive/widgets/filedialogs.h"

#include "host/drives.h"
#include "strings/sfxmakertexts.h"
#include "strings/stringtable.h"

#include <algorithm>
#include <cctype>

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QFileSystemModel>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QDir>
#include <QGridLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelmar {

namespace {

// Falls back in steps: the directory itself if it exists, then the host directory of "c:\", then
// the host's root when that drive has no mapping.
QString HostDirectoryOf(const std::string& dosDirectory)
{
    auto host = host::DosToHost(dosDirectory);
    if (host && QDir(QString::fromStdString(*host)).exists()) return QString::fromStdString(*host);
    auto root = host::DosToHost("c:\\");
    return root ? QString::fromStdString(*root) : QDir::rootPath();
}

// The path is cleaned before the lookup, so "." and ".." parts do not reach the drive table. A
// path without a DOS form is returned as the host path.
std::string DosOf(const QString& hostPath)
{
    auto dos = host::HostToDos(QDir::cleanPath(hostPath).toStdString());
    return dos.value_or(hostPath.toStdString());
}

}  // namespace

ArchiveFileDialog::ArchiveFileDialog(QWidget* parent, const QString& caption, const std::string& initialDosDirectory)
    : QFileDialog(parent, caption, HostDirectoryOf(initialDosDirectory))
{
    // Must come before the lookups below: they search for Qt's own child widgets, which a native
    // dialog does not offer.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_directoryLabel = new QLabel(this);
    m_directoryLabel->setObjectName("directoryLabel");
    PlaceDirectoryLabel();
    connect(this, &QFileDialog::directoryEntered, this, &ArchiveFileDialog::ShowDirectory);
    // The signal reports later moves by the user; the starting directory has to be shown by hand.
    ShowDirectory(directory().absolutePath());
    WidenDetailColumns();
}

// The detail view's columns as wide as their widest texts: a whole date with its time, a size
// of gigabytes. Set after Qt has restored its own remembered widths.
void ArchiveFileDialog::WidenDetailColumns()
{
    // Qt's internal object name. If no such view is found, the layout stays as Qt made it.
    auto* view = findChild<QTreeView*>("treeView");
    if (view == nullptr) return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const int padding = 2 * metrics.averageCharWidth() + view->style()->pixelMetric(QStyle::PM_HeaderMargin) * 2;
    const QString widest[] = {QString(), QStringLiteral("999.99 GiB"), QStringLiteral("Directory"),
                              QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
    // Column 0, the name, is left alone, so its text in the array is empty. Columns 1 to 3 are
    // widened and not narrowed, which keeps a larger width already set.
    for (int column = 1; column < header->count() && column < 4; ++column) {
        const int text =
            std::max(metrics.horizontalAdvance(widest[column]),
                     metrics.horizontalAdvance(header->model()->headerData(column, Qt::Horizontal).toString()));
        if (header->sectionSize(column) < text + padding) header->resizeSection(column, text + padding);
    }
    // Wide enough to show every column beside the side bar, within the screen.
    int wanted = header->length() + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    if (auto* sidebar = findChild<QWidget*>("sidebar")) wanted += sidebar->sizeHint().width();
    wanted += 4 * metrics.averageCharWidth();
    // At most nine tenths of the available width: 1000 pixels allow 900. The cap comes before the
    // comparison, so a dialog that is already wider keeps its size.
    if (const QScreen* screen = this->screen()) wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
    if (width() < wanted) resize(wanted, height());
}

// The DOS form of the directory takes the place of Qt's host-path "Look in" box, which sits in a
// row layout of the dialog's grid.
void ArchiveFileDialog::PlaceDirectoryLabel()
{
    auto* lookIn = findChild<QComboBox*>("lookInCombo");
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (lookIn != nullptr && grid != nullptr)
        for (int i = 0; i < grid->count(); ++i) {
            // A grid item that is a plain widget has no layout; the cast then gives null and the
            // item is skipped.
            auto* row = qobject_cast<QBoxLayout*>(grid->itemAt(i)->layout());
            const int at = row != nullptr ? row->indexOf(lookIn) : -1;
            if (at < 0) continue;
            lookIn->hide();
            // Hiding the box leaves it in the row, so its index stays valid and the label lands in
            // the same place, with the stretch to fill it.
            row->insertWidget(at, m_directoryLabel, 1);
            return;
        }
    // Reached when the box or its row was not found; the label then gets a row of its own instead
    // of being lost.
    AddExtraWidget(m_directoryLabel);
}

// rowCount is the index of the first free row, so each call adds one below the last and the order
// of calls is the order on screen. The column span of -1 reaches to the right edge.
void ArchiveFileDialog::AddExtraWidget(QWidget* widget)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(widget, grid->rowCount(), 0, 1, -1);
    else if (layout() != nullptr)
        layout()->addWidget(widget);
}

void ArchiveFileDialog::ShowDirectory(const QString& hostDirectory)
{
    m_directoryLabel->setText(QString::fromStdString(DosOf(hostDirectory)));
}

// With "c:\work" as the directory, "sub\a.zip" becomes "c:\work\sub\a.zip" and "\top" becomes
// "c:\top". A drive without a backslash is taken from its root: "d:a.zip" becomes "d:\a.zip" and
// "d:" becomes "d:\". The result is also empty when the drive table cannot map the path.
std::optional<std::string> HostPathOfTypedDosName(const std::string& typed, const std::string& dosDirectory)
{
    if (typed.empty() || typed.find('"') != std::string::npos) return std::nullopt;
    const bool hasDrive = typed.size() >= 2 && typed[1] == ':' && std::isalpha(static_cast<unsigned char>(typed[0]));
    if (!hasDrive && typed.find('\\') == std::string::npos) return std::nullopt;
    std::string dos;
    // The length is tested first, so the third character is read only when there is one.
    if (hasDrive)
        dos = typed.size() == 2 || typed[2] != '\\' ? typed.substr(0, 2) + "\\" + typed.substr(2) : typed;
    else if (typed.front() == '\\')
        dos = dosDirectory.substr(0, 2) + typed;
    else
        dos = dosDirectory + (!dosDirectory.empty() && dosDirectory.back() == '\\' ? "" : "\\") + typed;
    return host::DosToHost(dos);
}

void ArchiveFileDialog::accept()
{
    // A directory was entered, so OK served as navigation and the dialog stays open.
    if (EnterTypedDosName()) return;
    const QStringList files = selectedFiles();
    // Subclasses get the DOS path of the first selected file, or "" when nothing is selected.
    const std::string typed = files.isEmpty() ? std::string() : DosOf(files.front());
    if (AcceptableName(typed)) QFileDialog::accept();
}

bool ArchiveFileDialog::AcceptableName(const std::string&) const
{
    return true;
}

// False lets accept go on, either because the text is no DOS name or because it has been rewritten
// into a form Qt can read. True is kept for an entered directory.
bool ArchiveFileDialog::EnterTypedDosName()
{
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr) return false;
    auto host = HostPathOfTypedDosName(edit->text().trimmed().toStdString(), DosDirectory());
    if (!host) return false;
    const QFileInfo info(QString::fromStdString(*host));
    if (info.isDir()) {
        setDirectory(info.absoluteFilePath());
        // The label is set by hand, since directoryEntered reports moves made by the user and not
        // setDirectory.
        ShowDirectory(info.absoluteFilePath());
        edit->clear();
        return true;
    }
    // The containing directory does not exist, so the dialog stays where it is and Qt receives the
    // full host path to judge.
    if (!QFileInfo(info.absolutePath()).isDir()) {
        edit->setText(info.absoluteFilePath());
        return false;
    }
    // The directory goes first, because the bare file name left in the field is read against it.
    setDirectory(info.absolutePath());
    ShowDirectory(info.absolutePath());
    edit->setText(info.fileName());
    return false;
}

std::string ArchiveFileDialog::DosDirectory() const
{
    return DosOf(directory().absolutePath());
}

std::string ArchiveFileDialog::DosSelectedPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : DosOf(files.front());
}

NewArchiveDialog::NewArchiveDialog(QWidget* parent, const std::string& initialDosDirectory)
    : ArchiveFileDialog(parent, "New Archive", initialDosDirectory)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setNameFilter("Zip Files (*.zip)");
    // A name typed without an extension gets this one: "a" becomes "a.zip".
    setDefaultSuffix("zip");
    // The New Archive template has no file type list.
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* widget = findChild<QWidget*>(name)) widget->hide();
    m_multiVolume = new QCheckBox("&Multi-volume archive", this);
    m_wipeDisks = new QCheckBox("&Wipe disks of all files", this);
    // Matches the unchecked multi-volume box; the connection below reports changes only, not the
    // starting state.
    m_wipeDisks->setEnabled(false);
    connect(m_multiVolume, &QCheckBox::toggled, m_wipeDisks, &QWidget::setEnabled);
    AddExtraWidget(m_multiVolume);
    AddExtraWidget(m_wipeDisks);
}

// An ordinary archive passes at once. The label's text serves as the directory because
// ShowDirectory keeps it in DOS form.
bool NewArchiveDialog::AcceptableName(const std::string& typedName) const
{
    return !m_multiVolume->isChecked() || CheckNewArchiveDrive(typedName, DirectoryLabel()->text().toStdString());
}

ArchiveNameChoice NewArchiveDialog::Choice() const
{
    ArchiveNameChoice c = NameChoiceOf(DosSelectedPath());
    c.multiVolume = m_multiVolume->isChecked();
    // Disabling the wipe box does not uncheck it. Both boxes checked and multi-volume then cleared
    // would otherwise still ask for a wipe.
    c.wipeDisks = c.multiVolume && m_wipeDisks->isChecked();
    return c;
}

RenameArchiveDialog::RenameArchiveDialog(QWidget* parent, const RenameDialogRequest& request)
    : ArchiveFileDialog(parent, QString::fromStdString(request.caption), request.initialDirectory)
{
    setAcceptMode(QFileDialog::AcceptSave);
    const QString zip = "Zip Files (*.zip)", exe = "Self-Extracting (*.exe)";
    // Qt starts with the first filter, so the archive's present kind leads, and the default suffix
    // agrees with it.
    setNameFilters(request.selfExtracting ? QStringList{exe, zip} : QStringList{zip, exe});
    setDefaultSuffix(request.selfExtracting ? "exe" : "zip");
    selectFile(QString::fromStdString(request.fileName));
}

ArchiveNameChoice RenameArchiveDialog::Choice() const
{
    return NameChoiceOf(DosSelectedPath());
}

SelfExtractingTargetDialog::SelfExtractingTargetDialog(QWidget* parent, const SelfExtractingTargetRequest& request)
    : ArchiveFileDialog(parent, kSfxDialogTitle, request.initialDirectory)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setNameFilter(QString::fromStdString(request.filterName));
    QString suffix = QString::fromStdString(request.extension);
    // An extension given with its dot, such as ".exe", is reduced to "exe".
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    setDefaultSuffix(suffix);
    selectFile(QString::fromStdString(request.fileName));
}

AddFilesDialog::AddFilesDialog(QWidget* parent, const AddDialogRequest& request)
    : ArchiveFileDialog(parent, "Select Files to Add", request.initialDirectory)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setNameFilter("All Files (*)");
    m_saveFullPath = new QCheckBox("&Save Full Path Information", this);
    m_saveFullPath->setChecked(request.saveFullPath);
    m_deleteAfter = new QCheckBox("De&lete Files After Adding", this);
    m_intoViewed = new QCheckBox(
        QString::fromUtf8(ResourceString(IDS_ADD_INTO_VIEWED)).arg(QString::fromStdString(request.viewedFolder)), this);
    m_intoViewed->setObjectName("intoViewed");
    m_intoViewed->setChecked(request.intoViewedFolder);
    m_addFolder = new QPushButton(QString::fromUtf8(ResourceString(IDS_ADD_FOLDER)), this);
    m_addFolder->setObjectName("addFolder");
    // Keeps Enter from pressing this button, which would close the dialog with folders instead of
    // the typed or selected files.
    m_addFolder->setAutoDefault(false);
    connect(m_addFolder, &QPushButton::clicked, this, &AddFilesDialog::AcceptFolders);
    AddExtraWidget(m_saveFullPath);
    AddExtraWidget(m_deleteAfter);
    AddExtraWidget(m_intoViewed);
    AddExtraWidget(m_addFolder);
}

void AddFilesDialog::AcceptFolders()
{
    // Choice prefers m_folders over the selected files whenever it is not empty, so it is filled
    // only on this path.
    m_folders.clear();
    if (auto* view = findChild<QAbstractItemView*>("listView"); view != nullptr && view->selectionModel() != nullptr)
        for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
            const QString path = index.data(QFileSystemModel::FilePathRole).toString();
            if (QFileInfo(path).isDir()) m_folders << path;
        }
    if (m_folders.isEmpty()) m_folders << directory().absolutePath();
    // Goes past ArchiveFileDialog::accept and Qt's file handling, which work from the file name
    // field and expect existing files here.
    QDialog::accept();
}

AddDialogChoice AddFilesDialog::Choice() const
{
    AddDialogChoice c;
    // A typed path may name a file outside the directory shown: the names are taken relative to
    // the directory that holds every selected file.
    const QStringList files = m_folders.isEmpty() ? selectedFiles() : m_folders;
    // For a folder this is its parent, so the folder's own name stays part of the stored name.
    QDir common(files.isEmpty() ? directory().absolutePath() : QFileInfo(files.front()).absolutePath());
    const auto outside = [&common](const QString& file) { return common.relativeFilePath(file).startsWith("../"); };
    // Climbs until each file lies inside. With /w/x/a and /w/y/b it starts at /w/x, where the
    // second file is "../y/b"; one step up to /w gives the names "x\a" and "y\b". Climbing keeps
    // earlier files inside, so one pass is enough, and a failing cdUp at the root ends the loop.
    for (const QString& file : files)
        while (outside(file) && common.cdUp()) {}
    c.directory = DosOf(common.absolutePath());
    for (const QString& file : files) c.names.push_back(common.relativeFilePath(file).replace('/', '\\').toStdString());
    c.saveFullPath = m_saveFullPath->isChecked();
    c.deleteAfterAdding = m_deleteAfter->isChecked();
    c.intoViewedFolder = m_intoViewed->isChecked();
    return c;
}

}  // namespace kelmar
