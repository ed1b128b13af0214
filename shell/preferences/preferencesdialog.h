#pragma once

// The Preferences dialog (115): the four pages on a CTabDialog, editing one SETTINGS record.

#include "appcore/settings.h"
#include "shell/tabdialog.h"

#include <string>

namespace kelmar {

class ArchiveFilesPage;
class ArchiveWindowPage;
class FileManagerPage;
class GeneralPage;

class PreferencesDialog : public CTabDialog {
    Q_OBJECT
public:
    // iniPath: where LastTabUsed [Preference] is read and written.
    PreferencesDialog(SETTINGS& settings, std::string iniPath, QWidget* parent = nullptr);
    ~PreferencesDialog() override;

    ArchiveFilesPage* ArchiveFiles() const { return m_archiveFiles; }
    ArchiveWindowPage* ArchiveWindow() const { return m_archiveWindow; }
    FileManagerPage* FileManager() const { return m_fileManager; }
    GeneralPage* General() const { return m_general; }
    int LastTabUsed() const { return m_lastTabUsed; }

    // Stores the pages into the record in OK's order, then the tab dialog's OK, then LastTabUsed.
    void OnOK() override;

protected:
    void InitDialog() override;

private:
    SETTINGS& m_settings;
    std::string m_iniPath;
    int m_lastTabUsed = 0;
    ArchiveFilesPage* m_archiveFiles;
    ArchiveWindowPage* m_archiveWindow;
    FileManagerPage* m_fileManager;
    GeneralPage* m_general;
};

}  // namespace kelmar
