#pragma once

// The application object: start-up, the document types and open windows, the recent file list,
// the window counters, the remembered file manager directory and the drop state; it answers the
// lower layers through AppServices and the application commands of the menu.

#include "strings/commandtarget.h"
#include "shell/childwindows.h"
#include "appcore/appservices.h"
#include "appcore/settings.h"
#include "shell/recentfiles.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMdiSubWindow;

namespace kelmar {

class MAINFRAME;

class KelmarApplication : public QObject, public AppServices, public CommandTarget, public SettingsChangeSink {
    Q_OBJECT
public:
    // iniPath: host path of KELMAR.INI; programPath: the program file (REG.DAT's open command).
    KelmarApplication(std::string iniPath, std::string programPath);
    ~KelmarApplication() override;

    // Document types in registration order; a type's factory may be set later.
    std::vector<DocumentType>& DocumentTypes() { return m_types; }
    void SetFactory(DocumentKind kind, ChildWindowFactory* factory);
    const DocumentType* TypeOf(DocumentKind kind) const;

    // The File Open dialog: title, initial directory (DOS, may be empty) and the filters
    // ("ZIP Files (*.zip)"); the chosen file as a DOS path, or nothing.
    using OpenFileChooser = std::function<std::optional<std::string>(
        const std::string& title, const std::string& initialDirectory, const std::vector<std::string>& filters)>;
    void SetOpenFileChooser(OpenFileChooser chooser) { m_chooseOpenFile = std::move(chooser); }
    // The program's own dialog, used when no chooser was set: a plain Qt file dialog unless the
    // archive windows install theirs, which shows and takes DOS paths.
    void SetDialogOpenFileChooser(OpenFileChooser chooser) { m_qtOpenFileChooser = std::move(chooser); }

    // Decides whether the engine reads a file as an archive (drop mode).
    void SetArchiveTest(std::function<bool(const std::string&)> test) { m_isArchiveFile = std::move(test); }

    // Creates MAINFRAME (LastWindowPos, toolbar and status bar per the settings).
    MAINFRAME* CreateMainFrame();
    MAINFRAME* MainFrame() const { return m_frame; }

    // Start-up steps after the main window exists: REG.DAT entries, file manager windows,
    // archives of the last run, the command-line file.
    void RegisterDocumentTypes();
    void OpenStartupWindows(const std::string& commandLineFile);
    // The same with the files of the command line, each in a window of its own, after a new
    // file manager window at fileManagerDirectory when that is given ("" for the usual one).
    void OpenStartupWindows(const std::vector<std::string>& commandLineFiles,
                            const std::optional<std::string>& fileManagerDirectory);

    // Opens a new document of a type (New Archive, New Ostrel Manager); false on failure.
    bool NewDocument(DocumentKind kind);
    // Opens a file directly through a type (not through OpenDocument).
    bool OpenWithType(DocumentKind kind, const std::string& path);
    // Files dropped on the main window, as DOS paths.
    void DropFiles(const std::vector<std::string>& paths);
    // The close check: the launch watcher, then the window counts written.
    bool QueryClose();
    // At exit: forget launches and save the recent file list.
    void ExitInstance();

    // The open archives as the file operations see them: paths, archives first, then
    // self-extracting ones; closing the window of one (without a close query).
    std::vector<std::string> OpenArchivePaths() const;
    void CloseArchiveWindow(const std::string& path);

    RecentFileList& RecentFiles() { return m_recent; }
    const std::vector<std::unique_ptr<ChildDocument>>& Documents() const { return m_documents; }
    ChildDocument* DocumentOf(QMdiSubWindow* window) const;
    void SetLaunchWatcher(LaunchWatcher* watcher) { m_launchWatcher = watcher; }

    // Preferences and Reset Preferences.
    void RunPreferences();
    void ResetPreferences();

    // AppServices
    std::string IniPath() const override { return m_iniPath; }
    bool OpenDocument(const std::string& path) override;
    void AddToRecentFiles(const std::string& path) override;
    void RemoveFromRecentFiles(const std::string& path) override;
    void ShowDirectoryInFileManagers(const std::string& path) override;
    void RefreshFileManagers(const std::string& directory, bool reread) override;
    void OpenFileManagerAt(const std::string& directory) override;
    int IncrementArchiveWindows() override { return ++m_archiveWindows; }
    void DecrementArchiveWindows() override { --m_archiveWindows; }
    int ArchiveWindowCount() const override { return m_archiveWindows; }
    int IncrementFileManagerWindows() override { return ++m_fileManagerWindows; }
    void DecrementFileManagerWindows() override { --m_fileManagerWindows; }
    int FileManagerWindowCount() const override { return m_fileManagerWindows; }
    std::string NextFileManagerDirectory() const override { return m_nextFileManagerDirectory; }
    void SetNextFileManagerDirectory(const std::string& path) override { m_nextFileManagerDirectory = path; }
    bool InDropMode() const override { return m_dropMode; }
    int DroppedFileCount() const override { return m_droppedCount; }
    int DropAnswer() const override { return m_dropAnswer; }
    void SetDropAnswer(int answer) override { m_dropAnswer = answer; }
    std::string NewDropArchivePath() const override { return m_newDropArchivePath; }
    void SetNewDropArchivePath(const std::string& path) override { m_newDropArchivePath = path; }
    void ShowHelpTopic(std::uint32_t context) override;
    void RereadArchive(const std::string& archivePath) override;
    LaunchWatcher* GetLaunchWatcher() override { return m_launchWatcher; }

    // CommandTarget: the application's commands.
    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    // SettingsChangeSink
    void FileManagerSettingsChanged() override;
    void ArchiveTitlesChanged() override;
    void ArchiveSettingsChanged() override;
    void EnableToolTips(bool enable) override;
    void ShowToolBar(bool show) override;
    void ShowStatusBar(bool show) override;

    void BeginDrop(int count);
    void EndDrop();

public slots:
    void BringToFront();
    void OpenFromShell(const QString& dosPath);
    void OpenFileManagerFromShell(const QString& dosDirectory);

private:
    bool Adopt(std::unique_ptr<ChildDocument> document);
    bool HasFactory(DocumentKind kind) const;
    ChildDocument* FindOpenArchive(const std::string& path) const;
    bool OpenDroppedFile(const std::string& path);
    void FileOpen();
    void RepairDamagedArchive();
    std::vector<std::string> OpenFilters() const;
    // The File Open dialog under that title, remembering the directory of the file chosen.
    std::optional<std::string> ChooseArchiveFile(int titleId);
    std::optional<std::string> AskOpenFileWithQt(const std::string& title, const std::string& initialDirectory,
                                                 const std::vector<std::string>& filters);
    void About();
    void RecentFilesChanged();
    std::vector<ChildDocument*> DocumentsOf(std::initializer_list<DocumentKind> kinds) const;

    std::string m_iniPath;
    std::string m_programPath;
    std::vector<DocumentType> m_types;
    std::vector<std::unique_ptr<ChildDocument>> m_documents;
    MAINFRAME* m_frame = nullptr;
    RecentFileList m_recent;
    LaunchWatcher* m_launchWatcher = nullptr;
    std::function<bool(const std::string&)> m_isArchiveFile;
    OpenFileChooser m_chooseOpenFile;
    OpenFileChooser m_qtOpenFileChooser;

    int m_archiveWindows = 0;
    int m_fileManagerWindows = 0;
    std::string m_nextFileManagerDirectory;
    bool m_dropMode = false;
    int m_droppedCount = 0;
    int m_dropAnswer = kDropAnswerNo;
    ChildDocument* m_dropTarget = nullptr;
    std::string m_newDropArchivePath;
};

// The whole run of the program: start-up, the message loop and exit.
int RunKelmar(int argc, char** argv);

// Qt's own settings (the file dialogs' history) go to the folder of KELMAR.INI, not to the
// user's configuration; called before the QApplication exists.
void KeepQtSettingsBeside(const std::string& iniPath);

// Removes the new-archive files that killed changes left in the temporary directories (the
// TempFilePath setting and the system's); a running change's file stays.
void RemoveStaleChangeFiles();

// The first settings write that fails tells the user once per run; later ones stay quiet.
void TellOnceWhenSettingsCannotBeSaved();

}  // namespace kelmar
