#pragma once

// MAINFRAME: the main window. Menu of resource 2, the toolbar, the status bar, the MDI area with
// the archive and file manager windows, and the frame's own commands (window arrangement, Close
// All Archives). Commands go to the active child first, then the frame, then the application.

#include "strings/commandtarget.h"
#include "shell/mdiframeex.h"
#include "shell/startup.h"

#include <QHash>
#include <QList>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QTimer;

namespace kelmar {

class CToolBarEx;

// The local files of a drop, as host paths; other URLs are left out.
QStringList LocalFilesOf(const QMimeData& data);

class MAINFRAME : public CMDIFrameWndEx {
    Q_OBJECT
public:
    // app: the application's commands (File Open, New Archive, the recent files, About,
    // Preferences ...), not owned; may be null. iniPath: where LastWindowPos lives.
    MAINFRAME(CommandTarget* app, std::string iniPath, QWidget* parent = nullptr);
    ~MAINFRAME() override;

    QMdiArea* MdiArea() const { return m_mdi; }
    CToolBarEx* ToolBar() const { return m_toolBar; }
    QAction* Action(int command) const { return m_actions.value(command, nullptr); }
    QMenu* Popup(int index) const;

    // The recent file entries shown before Exit (57616 upward).
    void SetRecentFiles(const std::array<std::string, 4>& entries);

    // Updates every action's enabled and checked state from the active child, the frame and the
    // application (also done on a timer and before a menu opens).
    void UpdateCommands();
    // "Kelmar", or "Kelmar - " and the active window's title.
    void UpdateTitle();
    // Runs a command as the menu would.
    bool RunCommand(int command);

    void ShowToolBar(bool show);
    void ShowStatusBar(bool show);

    // The child's command target (the sub-window itself or its widget), or null.
    static CommandTarget* TargetOf(QMdiSubWindow* window);

    // Window arrangement.
    void Cascade();
    void TileHorizontally();
    void TileVertically();
    void ArrangeIcons();

    // Decides whether a window is an archive window, for Close All Archives.
    void SetArchiveWindowTest(std::function<bool(QMdiSubWindow*)> isArchive) { m_isArchive = std::move(isArchive); }
    void CloseAllArchives();

    // Called when the main window is asked to close; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { m_closeQuery = std::move(query); }

    // Writes LastWindowPos [General]: the normal rectangle of the frame (title bar included) and
    // the show state. Restoring keeps the whole frame on the screen's available area; without a
    // saved placement the window takes three quarters of the screen, centred.
    void SaveWindowPlacement() const;
    void RestoreWindowPlacement();

signals:
    void filesDropped(const QStringList& hostPaths);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void AddChildWindowKeys();
    void ListChildWindows();
    QAction* MakeAction(int command, const char* text, const char* accelerator);
    bool FrameUpdate(int command, CommandState& state) const;
    bool FrameRun(int command);
    CommandState StateOf(int command) const;
    FrameMargins CurrentFrameMargins() const;
    void PlaceFrame();

    CommandTarget* m_app;
    std::string m_iniPath;
    QMdiArea* m_mdi = nullptr;
    CToolBarEx* m_toolBar = nullptr;
    QHash<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    QAction* m_exitAction = nullptr;
    QAction* m_recentSeparator = nullptr;
    QTimer* m_updateTimer = nullptr;
    std::function<bool(QMdiSubWindow*)> m_isArchive;
    std::function<bool()> m_closeQuery;
    std::optional<WindowPlacement> m_restoredFrame;
    bool m_frameSettled = false;
};

}  // namespace kelmar
