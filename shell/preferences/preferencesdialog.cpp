/*
 * Ties four pages to one settings record and remembers the last used tab in the INI file. The
 * constructor creates the pages and sizes the dialog to the largest, InitDialog loads them and
 * adds them as tabs, and OnOK stores them back. The record is held by reference, so OnOK changes
 * the caller's object, which must outlive the dialog.
 */
#include "shell/preferences/preferencesdialog.h"

#include "host/ini.h"
#include "shell/preferences/archivefilespage.h"
#include "shell/preferences/archivewindowpage.h"
#include "shell/preferences/filemanagerpage.h"
#include "shell/preferences/generalpage.h"
#include "shell/preferences/preferencerules.h"

#include <QGuiApplication>
#include <QScreen>

namespace kelmar {
namespace {

constexpr int kTabWidth = 120;

}  // namespace

PreferencesDialog::PreferencesDialog(SETTINGS& settings, std::string iniPath, QWidget* parent)
    : CTabDialog(parent),
      m_settings(settings),
      m_iniPath(std::move(iniPath)),
      m_archiveFiles(new ArchiveFilesPage),
      m_archiveWindow(new ArchiveWindowPage),
      m_fileManager(new FileManagerPage),
      m_general(new GeneralPage)
{
    setWindowTitle(QStringLiteral("Preferences"));
    setObjectName(QStringLiteral("dialog115"));
    // The iniPath parameter has been moved from by now, so the member has to be used.
    m_lastTabUsed = host::IniReadInt(m_iniPath, "Preference", "LastTabUsed", 0);
    for (PreferencePage* page :
         std::initializer_list<PreferencePage*>{m_archiveFiles, m_archiveWindow, m_fileManager, m_general})
        page->SetTabDialog(this);
    // Starts at the width of four tabs, 480, and grows in each direction to the largest size hint.
    QSize page(4 * kTabWidth, 0);
    for (PreferencePage* p :
         std::initializer_list<PreferencePage*>{m_archiveFiles, m_archiveWindow, m_fileManager, m_general})
        page = page.expandedTo(p->sizeHint());
    resize(page.width() + 2 * kMargin + 10, page.height() + 2 * kMargin + 10 + kTabHeight);
}

PreferencesDialog::~PreferencesDialog()
{
    // The pages are created without a parent and deleted here. A deleted QObject leaves its
    // parent's child list, so the base destructor cannot delete a page again.
    delete m_archiveFiles;
    delete m_archiveWindow;
    delete m_fileManager;
    delete m_general;
}

void PreferencesDialog::InitDialog()
{
    m_archiveFiles->Load(m_settings);
    m_archiveWindow->Load(m_settings);
    m_fileManager->Load(m_settings);
    m_general->Load(m_settings);
    SetToolTipDelayMirror(m_settings.General.ToolTipDelay);
    AddTab(m_archiveFiles, QStringLiteral("Archive Files"), false, kTabWidth);
    AddTab(m_archiveWindow, QStringLiteral("Archive Window"), true, kTabWidth);
    AddTab(m_fileManager, QStringLiteral("Ostrel Manager"), false, kTabWidth);
    AddTab(m_general, QStringLiteral("General"), false, kTabWidth);
    CTabDialog::InitDialog();
    if (QWidget* owner = parentWidget()) {
        // Subtracting the center of the dialog's own rectangle turns the target center into a top
        // left position.
        move(owner->frameGeometry().center() - rect().center());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // The index refers to the order of the AddTab calls above, so reordering the tabs changes what
    // a saved LastTabUsed means.
    const int page = InitialPreferencesPage(m_lastTabUsed);
    if (page != CurrentTab()) SetActiveTab(page);
}

void PreferencesDialog::OnOK()
{
    m_archiveWindow->Store(m_settings);
    m_fileManager->Store(m_settings);
    m_archiveFiles->Store(m_settings);
    m_general->Store(m_settings);
    CTabDialog::OnOK();
    // Only the INI file gets the new tab; LastTabUsed() keeps returning the value read by the
    // constructor.
    host::IniWriteString(m_iniPath, "Preference", "LastTabUsed", std::to_string(CurrentTab()));
}

}  // namespace kelmar
