#pragma once
// SPLITTER: the frame of an archive window in the main window's multiple-document area, with the
// directory pane and the file list side by side and a status bar of its own. It numbers itself
// among the open archive windows, restores its placement from section "Zip<n>" and saves it there
// when it closes.

#include "archive/zipdoc.h"
#include "archivewin/widgets/fileview.h"
#include "controls/windowplacement.h"
#include "strings/commandtarget.h"

#include <QMdiSubWindow>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QSplitter;
class QStatusBar;

namespace kelmar {

class DIRVIEW;

class SPLITTER : public QMdiSubWindow, public CommandTarget, public ArchiveStatusBar {
    Q_OBJECT
public:
    // Raises the archive window count for a window about to be opened and returns its number n;
    // the document reads and writes section "Zip<n>".
    static int ReserveWindowNumber();
    // Gives the number back when the document could not be opened.
    static void ReleaseWindowNumber();

    // Opens an archive window: numbers it, runs `open` on the document (new or existing archive),
    // creates the frame in `area` and shows it. Null when the document could not be opened.
    static SPLITTER* OpenArchiveWindow(QMdiArea* area, std::unique_ptr<ZIPDOC> document,
                                       const std::function<bool(ZIPDOC&)>& open);

    // The frame for an opened document with window number n; not yet added to an area.
    SPLITTER(std::unique_ptr<ZIPDOC> document, int windowNumber, QWidget* parent = nullptr);
    ~SPLITTER() override;

    // Adds the frame to the area, applies the saved placement and shows it.
    void Place(QMdiArea* area);

    ZIPDOC& document() const { return *m_document; }
    DIRVIEW* dirView() const { return m_dirView; }
    FILEVIEW* fileView() const { return m_fileView; }
    QSplitter* splitter() const { return m_splitter; }
    QStatusBar* statusBar() const { return m_statusBar; }
    int windowNumber() const { return m_windowNumber; }
    QString paneText(int pane) const;
    int paneWidth(int pane) const;

    // Commands go to the active pane, then to the document.
    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    void SetPaneText(int pane, const std::string& text) override;
    void ShowStatusBar(bool show) override;

    void RefreshTitle();
    // The pane that commands go to first (it follows the keyboard focus).
    void SetActivePane(QWidget* pane);
    QWidget* activePane() const { return m_activePane; }
    // The rectangle of the window when shown normally (also while maximized or minimized).
    QRect normalRect() const { return m_normalRect; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOutStatusPanes();
    void SaveState();
    CommandTarget* ActivePane() const;
    void SwitchPane();
    int ShowState() const;

    std::unique_ptr<ZIPDOC> m_document;
    int m_windowNumber;
    QWidget* m_client = nullptr;
    QSplitter* m_splitter = nullptr;
    DIRVIEW* m_dirView = nullptr;
    FILEVIEW* m_fileView = nullptr;
    QStatusBar* m_statusBar = nullptr;
    std::array<QLabel*, 9> m_panes{};
    QRect m_normalRect;
    int m_initialDivider = 150;
    QWidget* m_activePane = nullptr;
    bool m_saved = false;
};

}  // namespace kelmar
