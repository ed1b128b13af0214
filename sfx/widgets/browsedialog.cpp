/*
 * Shows a fixed-size directory chooser whose list and drive box mirror a DirectoryBrowser. The
 * constructor lays out the controls and ends with Show, which copies the browser's path, entries
 * and drive into them. Activating an entry or picking a drive asks the browser to move, and Show
 * runs again only if it did. Text typed into the path edit goes to the caller through Chosen
 * without passing through the browser.
 */
#include "sfx/widgets/browsedialog.h"

#include "sfx/stubtexts.h"
#include "sfx/widgets/templateunits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace kelmar::sfx {

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const QString& id, const QRect& rect)
{
    widget->setObjectName(id);
    widget->setGeometry(rect);
    return widget;
}

}  // namespace

BrowseDialog::BrowseDialog(const std::string& start, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_browser(start)
{
    setWindowTitle(kBrowseTitle);
    setFixedSize(TemplateRect(this, 0, 0, 171, 143).size());
    (new QLabel(kPathLabel, this))->setGeometry(TemplateRect(this, 6, 6, 100, 9));
    m_path = Place(new QLineEdit(this), "8202", TemplateRect(this, 6, 16, 104, 12));
    auto* directoriesLabel = new QLabel(kDirectoriesLabel, this);
    directoriesLabel->setGeometry(TemplateRect(this, 6, 32, 100, 9));
    m_directories = Place(new QListWidget(this), "1121", TemplateRect(this, 6, 42, 104, 68));
    directoriesLabel->setBuddy(m_directories);
    auto* drivesLabel = new QLabel(kDrivesLabel, this);
    drivesLabel->setGeometry(TemplateRect(this, 6, 114, 100, 9));
    m_drives = Place(new QComboBox(this), "1137", TemplateRect(this, 6, 124, 104, 12));
    drivesLabel->setBuddy(m_drives);
    for (const DriveChoice& drive : m_browser.Drives()) m_drives->addItem(QString::fromStdString(drive.label));

    auto* ok = Place(new QPushButton(kOkButton, this), "1", TemplateRect(this, 116, 6, 50, 14));
    // As the default button, OK is also clicked by Return from the directory list, which is why
    // accept looks at the focus.
    ok->setDefault(true);
    auto* cancel = Place(new QPushButton(kCancelButton, this), "2", TemplateRect(this, 116, 24, 50, 14));
    auto* help = Place(new QPushButton(kHelpButton, this), "help", TemplateRect(this, 116, 46, 50, 14));
    connect(ok, &QPushButton::clicked, this, &BrowseDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { QMessageBox::information(this, kBrowseTitle, kBrowseHelp); });
    connect(m_directories, &QListWidget::itemActivated, this, &BrowseDialog::OnActivated);
    connect(m_drives, &QComboBox::activated, this, &BrowseDialog::OnDrive);
    Show();
}

void BrowseDialog::Show()
{
    m_path->setText(QString::fromStdString(m_browser.Current()));
    m_directories->clear();
    for (const std::string& name : m_browser.Entries()) m_directories->addItem(QString::fromStdString(name));
    // Signals of the combo box stay blocked until Show returns, so selecting the drive from code
    // notifies no listener.
    const QSignalBlocker blocker(m_drives);
    m_drives->setCurrentIndex(m_browser.CurrentDriveIndex());
}

void BrowseDialog::OnActivated(QListWidgetItem* item)
{
    // Show clears the list and so deletes item; its text is taken before that, and item must not
    // be used afterwards.
    if (item && m_browser.Open(item->text().toStdString())) Show();
}

void BrowseDialog::OnDrive(int index)
{
    // The sign is tested before the cast, since -1 would turn into a huge std::size_t.
    if (index >= 0 && m_browser.ChooseDrive(std::size_t(index))) Show();
}

std::string BrowseDialog::Chosen() const
{
    const std::string typed = m_path->text().trimmed().toStdString();
    // An edit holding only spaces trims to nothing and yields the browser's directory.
    return typed.empty() ? m_browser.Current() : typed;
}

void BrowseDialog::accept()
{
    // Return in the directory list opens the directory (itemActivated) instead of closing.
    if (m_directories->hasFocus()) return;
    QDialog::accept();
}

}  // namespace kelmar::sfx
