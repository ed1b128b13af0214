#pragma once

// The application object's services that lower layers call up to. The shell implements
// AppServices and installs it at start-up; a layer below the shell reaches the application only
// through GetAppServices(). Tests of lower layers install their own implementation for the
// length of a test with ScopedAppServices. No Qt here: archive/ and filemgr/ use it.

#include <cstdint>
#include <functional>
#include <string>

namespace kelmar {

// Answers stored as the drop answer (the Windows button ids).
enum DropAnswerCode : int {
    kDropAnswerCancel = 2,
    kDropAnswerYes = 6,
    kDropAnswerNo = 7,
    kDropAnswerYesToAll = 1094,
};

// One program started on a temporary file extracted from an archive.
struct LaunchRecord {
    std::string program;        // the command started, without the file
    std::string temporaryFile;  // DOS path of the extracted entry
    std::int64_t instance = 0;  // what the start call returned (the host's process id); the table's key
    // For an archive entry: the entry's name for the update question, and what stores the changed
    // file back into the archive (true when it did). Empty: a change is not offered back.
    std::string entryName;
    std::function<bool(const std::string& temporaryFile)> updateEntry;
    // Size and modification time (ns) of the file when the program was started.
    std::uint64_t startSize = 0;
    std::int64_t startModifiedNs = 0;
};

// The launch table with its watcher (the program's child processes). Installed by the shell when
// launching exists; GetLaunchWatcher() answers nullptr until then.
class LaunchWatcher {
public:
    virtual ~LaunchWatcher() = default;
    virtual void RememberLaunch(const LaunchRecord& record) = 0;
    // A launched process ended: remove its temporary file and directory and forget it.
    virtual void TaskEnded(std::int64_t instance) = 0;
    // Asked when the main window is to close; false keeps the program running.
    virtual bool CheckBeforeClosing() = 0;
    // Forgets every record without touching its files (at exit).
    virtual void ForgetAll() = 0;
};

class AppServices {
public:
    virtual ~AppServices() = default;

    // Host path of KELMAR.INI, as the INI functions of host/ini.h take it.
    virtual std::string IniPath() const = 0;

    // Open document (path): activates the window of an archive that is already open (with a beep)
    // and answers false; otherwise opens the file as an archive (".exe" as a self-extracting one),
    // or in drop mode offers to make an archive of a file that is not one. True when a document
    // was opened or the dropped file was taken.
    virtual bool OpenDocument(const std::string& path) = 0;

    // Places path first in the recent file list (an archive document's set path name does this).
    virtual void AddToRecentFiles(const std::string& path) = 0;
    // Removes every entry equal to path (compared in lower case) from the recent file list and its
    // INI key, filling the hole with the last entry after it.
    virtual void RemoveFromRecentFiles(const std::string& path) = 0;

    // Moves every file manager window whose current directory is on the drive of path (a full DOS
    // path such as "c:\\dos\\util") to that directory and rebuilds its tree (hint 2).
    virtual void ShowDirectoryInFileManagers(const std::string& path) = 0;
    // Refreshes every file manager window whose current path names directory (compared without
    // regard to case; "c:\\" for a drive root, "c:\\data" otherwise) with hint 0 (hintReload); with
    // reread the window is first moved to that directory again.
    virtual void RefreshFileManagers(const std::string& directory, bool reread) = 0;
    // Opens a new file manager window on the directory (a DOS path). The shell opens one; a
    // program without windows has none to open.
    virtual void OpenFileManagerAt(const std::string& directory) { (void)directory; }

    // Window counters; they number the INI sections "Zip%d" and "FileManager%d".
    // Increment returns the new count (the window's section number).
    virtual int IncrementArchiveWindows() = 0;
    virtual void DecrementArchiveWindows() = 0;
    virtual int ArchiveWindowCount() const = 0;
    virtual int IncrementFileManagerWindows() = 0;
    virtual void DecrementFileManagerWindows() = 0;
    virtual int FileManagerWindowCount() const = 0;

    // The directory most recently selected in any file manager window; the next new file manager
    // window opens it. Empty at start-up.
    virtual std::string NextFileManagerDirectory() const = 0;
    virtual void SetNextFileManagerDirectory(const std::string& path) = 0;

    // The drop state: set while files dropped on the main window are being opened.
    virtual bool InDropMode() const = 0;
    virtual int DroppedFileCount() const = 0;
    virtual int DropAnswer() const = 0;  // a DropAnswerCode, kDropAnswerNo outside a drop
    virtual void SetDropAnswer(int answer) = 0;
    // Path of the archive that the archive document created for a dropped file.
    virtual std::string NewDropArchivePath() const = 0;
    virtual void SetNewDropArchivePath(const std::string& path) = 0;

    // Opens the help topic with this context (65536 + command, 131072 + dialog number).
    virtual void ShowHelpTopic(std::uint32_t context) = 0;

    // The launch table, or nullptr while launching is not available.
    virtual LaunchWatcher* GetLaunchWatcher() = 0;

    // The archive file changed behind its open window (if any): read it again, refresh the views.
    virtual void RereadArchive(const std::string& /*archivePath*/) {}
};

namespace detail {
inline AppServices*& AppServicesSlot()
{
    static AppServices* services = nullptr;
    return services;
}
}  // namespace detail

// The process-wide install point. The shell installs its application object before the first
// window exists and removes it (nullptr) at exit.
inline void SetAppServices(AppServices* services)
{
    detail::AppServicesSlot() = services;
}

// nullptr when nothing is installed (a lower layer's code must then do without, e.g. in a tool).
inline AppServices* GetAppServices()
{
    return detail::AppServicesSlot();
}

// Installs services for the lifetime of the object and restores the previous ones afterwards.
class ScopedAppServices {
public:
    explicit ScopedAppServices(AppServices* services) : m_previous(GetAppServices()) { SetAppServices(services); }
    ~ScopedAppServices() { SetAppServices(m_previous); }
    ScopedAppServices(const ScopedAppServices&) = delete;
    ScopedAppServices& operator=(const ScopedAppServices&) = delete;

private:
    AppServices* m_previous;
};

}  // namespace kelmar
