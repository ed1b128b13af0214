#pragma once

#include "strings/commandtarget.h"

#include <QMdiSubWindow>
#include <QRect>

#include <memory>
#include <string>

class QFileSystemWatcher;
class QLabel;
class QTimer;
class QMdiArea;
class QSplitter;
class QStatusBar;

namespace kelmar {

class DRIVETOOLBAR;
class FMDIRVIEW;
class FMDOC;
class FMFILEVIEW;

// An "Ostrel Manager" window: the drive bar, a splitter with the directory and
// the file pane, and a status bar of two panes. It owns its document.
class FMSPLITTER : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    // Raises the application's file manager window count; the document is read
    // afterwards (OpenFileManagerWindow does the whole sequence).
    FMSPLITTER(std::unique_ptr<FMDOC> document, QMdiArea* area);
    ~FMSPLITTER() override;

    // Restores LastWindowPos (or DefaultSplitWidth) and gives both panes their first display.
    void FirstDisplay();

    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    // Marks the drive bar button of the root's drive (after every tree rebuild).
    void ShowDriveOf(char rootLetter);
    void SetStatusText(int pane, const std::string& text);
    std::string StatusText(int pane) const;
    void ShowStatusBar(bool show);

    FMDOC* document() const { return m_document.get(); }
    DRIVETOOLBAR* driveBar() const { return m_driveBar; }
    FMDIRVIEW* directoryPane() const { return m_dirView; }
    FMFILEVIEW* filePane() const { return m_fileView; }
    // The pane that last had the focus (the commands go to it).
    QWidget* activePane() const { return m_activePane; }
    QSplitter* splitter() const { return m_splitter; }
    int driveCount() const;

    // Saves LastDirectory, LastWindowPos and DefaultSplitWidth and lowers the
    // window count; runs once, when the window closes or is destroyed.
    void SaveWindowState();

    // Reads the current directory again (F5, and a change seen by the directory watcher),
    // keeping the file list's selection; put off while a dialog or an operation is up.
    void RefreshFromDisk();
    // The host directory watched for changes ("" when none).
    QString WatchedDirectory() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RestorePosition();
    void SizeStatusPanes();
    CommandTarget* ActivePane() const;
    void TrackActivePane(QWidget* focused);
    void RunDriveCommand(int id);
    void WatchDirectory(const std::string& dosPath);
    bool RefreshMustWait() const;

    std::unique_ptr<FMDOC> m_document;
    QMdiArea* m_area;
    DRIVETOOLBAR* m_driveBar = nullptr;
    QSplitter* m_splitter = nullptr;
    FMDIRVIEW* m_dirView = nullptr;
    FMFILEVIEW* m_fileView = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPanes[2] = {};
    QWidget* m_activePane = nullptr;
    QRect m_normalGeometry;
    bool m_saved = false;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_refreshTimer = nullptr;
};

// Opens a new file manager window in the MDI area, as command 32784 does:
// document, frame (the window count rises), the drive and directory chosen, both panes filled.
FMSPLITTER* OpenFileManagerWindow(QMdiArea* area);

}  // namespace kelmar
