/*
 * Builds and runs one file manager window: a drive bar, two panes in a splitter and a status bar
 * around a document that the window owns. Commands that are not for the drive bar or for switching
 * panes go to the active pane and, if it does not claim them, to the document. The document
 * reports its directory through a listener, which moves a directory watcher; a change on disk
 * starts a timer that ends in RefreshFromDisk. The position is kept in an ini section picked by
 * the number of open windows, so that count is raised before restoring and lowered after saving.
 */
#include "filemgr/widgets/fmsplitter.h"

#include "controls/widgets/hierlistbox.h"

#include "filemgr/widgets/filemanagers.h"

#include "filemgr/widgets/createdirectorydialog.h"
#include "filemgr/widgets/drivetoolbar.h"
#include "filemgr/widgets/fmdirview.h"
#include "filemgr/widgets/fmfileview.h"
#include "filemgr/widgets/fmfont.h"

#include "controls/widgets/keepinside.h"
#include "controls/windowplacement.h"

#include "filemgr/fmdoc.h"
#include "host/drives.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "strings/commandids.h"
#include "appcore/appservices.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QShortcut>
#include <QTimer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QMdiArea>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kelmar {
namespace {

// Changes come in bursts (a copy writes a file in many steps): one refresh after they settle.
constexpr int kRefreshDelayMs = 150;
constexpr int kRefreshRetryMs = 300;

int WindowCount()
{
    const AppServices* services = GetAppServices();
    return services ? services->FileManagerWindowCount() : 1;
}

// The section depends on the count at the moment of the call: a second window reads and writes the
// section for 2, and if it is closed first, the next window opened finds its position there.
std::string WindowSection()
{
    return FileManagerSection(WindowCount());
}

constexpr int kDefaultWidth = 520;
constexpr int kDefaultHeight = 320;

}  // namespace

FMSPLITTER::FMSPLITTER(std::unique_ptr<FMDOC> document, QMdiArea* area)
    : QMdiSubWindow(nullptr), m_document(std::move(document)), m_area(area)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_driveBar = new DRIVETOOLBAR(client);
    connect(m_driveBar, &DRIVETOOLBAR::driveCommand, this, [this](int id) { RunDriveCommand(id); });
    layout->addWidget(m_driveBar);

    m_splitter = new QSplitter(Qt::Horizontal, client);
    m_splitter->setChildrenCollapsible(false);
    m_dirView = new FMDIRVIEW(m_document.get(), this, m_splitter);
    m_fileView = new FMFILEVIEW(m_document.get(), this, m_splitter);
    m_splitter->addWidget(m_dirView);
    m_splitter->addWidget(m_fileView);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({150, 300});
    layout->addWidget(m_splitter, 1);

    m_statusBar = new QStatusBar(client);
    m_statusBar->setSizeGripEnabled(false);
    for (QLabel*& pane : m_statusPanes) {
        pane = new QLabel(m_statusBar);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_statusBar->addWidget(m_statusPanes[0]);
    m_statusBar->addWidget(m_statusPanes[1], 1);
    m_statusBar->installEventFilter(this);
    layout->addWidget(m_statusBar);
    setWidget(client);

    m_watcher = new QFileSystemWatcher(this);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshDelayMs);
    // Starting a running timer restarts it, so with the 150 ms delay changes at 0, 100 and 200 ms
    // lead to one refresh at 350 ms.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_refreshTimer, qOverload<>(&QTimer::start));
    connect(m_refreshTimer, &QTimer::timeout, this, &FMSPLITTER::RefreshFromDisk);
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, &FMSPLITTER::RefreshFromDisk);
    // The listeners must be in place before OnNewDocument chooses a directory, or the watcher
    // would not hear of that first one.
    m_document->SetCurrentListener([this](const std::string& path) { WatchDirectory(path); });
    m_document->SetTitleListener([this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); });
    m_document->SetFontChooser([this](LogFont& font) { return ChooseFontWithDialog(font, m_dirView); });
    setWindowTitle(QString::fromStdString(m_document->Title()));
    m_activePane = m_dirView;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { TrackActivePane(now); });
    if (area != nullptr) area->addSubWindow(this);
    if (AppServices* services = GetAppServices()) services->IncrementFileManagerWindows();
}

// m_document is a member and so is destroyed before the base class deletes the child panes. Saving
// comes first because it still needs the document and the splitter.
FMSPLITTER::~FMSPLITTER()
{
    SaveWindowState();
    // The panes go with the widgets; detach them from the document before it goes.
    m_document->RemoveView(m_dirView);
    m_document->RemoveView(m_fileView);
}

void FMSPLITTER::WatchDirectory(const std::string& dosPath)
{
    const QStringList watched = m_watcher->directories();
    if (!watched.isEmpty()) m_watcher->removePaths(watched);
    if (const std::optional<std::string> hostPath = host::DosToHost(dosPath))
        m_watcher->addPath(QString::fromStdString(*hostPath));
}

QString FMSPLITTER::WatchedDirectory() const
{
    const QStringList watched = m_watcher->directories();
    return watched.isEmpty() ? QString() : watched.front();
}

// Entries are held by a running operation, a dialog or a drag: a refresh then would pull them
// away under it.
bool FMSPLITTER::RefreshMustWait() const
{
    // A pressed mouse button counts too, since a press on a row may be about to become a drag that
    // holds entry pointers.
    return QApplication::activeModalWidget() != nullptr || QApplication::mouseButtons() != Qt::NoButton ||
           !window()->isEnabled() || m_document->DragBusy();
}

void FMSPLITTER::RefreshFromDisk()
{
    if (RefreshMustWait()) {
        // The request is not dropped: it is tried again after 300 ms until nothing is in the way.
        m_refreshTimer->start(kRefreshRetryMs);
        return;
    }
    const FMFILEVIEW::Selection selection = m_fileView->SelectedNames();
    m_document->RefreshCurrentFromDisk();
    m_fileView->SelectNames(selection);
}

int FMSPLITTER::driveCount() const
{
    return m_driveBar->count();
}

// A saved position that does not fit the area is dropped, but its divider is still used. With no
// saved position the divider comes from DefaultSplitWidth, where 0 keeps the sizes the splitter
// already has. With a total of 450 to share, a divider of 200 gives sizes 200 and 250.
void FMSPLITTER::RestorePosition()
{
    const std::string text = host::IniReadString(host::IniPath(), WindowSection(), "LastWindowPos", "");
    QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const std::optional<WindowPos> pos = ParseWindowPos(text);
    int splitWidth = 0;
    bool placed = false;
    if (pos) {
        splitWidth = std::max(0, pos->divider);
        const QSize client = m_area ? m_area->viewport()->size() : QSize();
        if (FitsArea(*pos, client.width(), client.height())) {
            setGeometry(pos->left, pos->top, pos->width, pos->height);
            placed = true;
        }
    } else {
        splitWidth = std::max(0, host::IniReadInt(host::IniPath(), "FileManager", "DefaultSplitWidth", 0));
    }
    if (!placed) {
        // Where the area has not been laid out yet its children come out tiny: a usable size.
        resize(std::max(width(), kDefaultWidth), std::max(height(), kDefaultHeight));
    }
    if (pos || splitWidth != 0) m_splitter->setSizes({splitWidth, std::max(total - splitWidth, 1)});
}

void FMSPLITTER::FirstDisplay()
{
    RestorePosition();
    m_dirView->FirstDisplay();
    m_fileView->FirstDisplay();
    m_dirView->setFocus();
}

// Reached from closeEvent and again from the destructor; m_saved makes the second call do nothing,
// so the window count is lowered once per window.
void FMSPLITTER::SaveWindowState()
{
    if (m_saved) return;
    m_saved = true;
    m_document->SaveLastDirectory();
    // A maximized or minimized window saves the geometry it last had in its ordinary state, so
    // that the full area is not stored as its size.
    const QRect normal = m_normalGeometry.isValid() ? m_normalGeometry : geometry();
    const int showState = isMaximized() ? 3 : (isMinimized() ? 2 : 1);
    const int splitWidth = m_splitter->sizes().value(0);
    const WindowPos pos{normal.x(), normal.y(), normal.width(), normal.height(), showState, splitWidth};
    host::IniWriteString(host::IniPath(), WindowSection(), "LastWindowPos", FormatWindowPos(pos));
    host::IniWriteString(host::IniPath(), "FileManager", "DefaultSplitWidth", std::to_string(splitWidth));
    // This comes last because WindowSection above reads the count to find this window's section.
    if (AppServices* services = GetAppServices()) services->DecrementFileManagerWindows();
}

void FMSPLITTER::closeEvent(QCloseEvent* event)
{
    SaveWindowState();
    QMdiSubWindow::closeEvent(event);
}

void FMSPLITTER::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    if (!isMaximized() && !isMinimized()) m_normalGeometry = geometry();
}

void FMSPLITTER::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    if (!isMaximized() && !isMinimized()) m_normalGeometry = geometry();
    SizeStatusPanes();
}

bool FMSPLITTER::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_statusBar && event->type() == QEvent::Resize) SizeStatusPanes();
    return QMdiSubWindow::eventFilter(watched, event);
}

void FMSPLITTER::SizeStatusPanes()
{
    // Resize events can come while the constructor is still building, before the status bar has
    // its panes.
    if (m_statusPanes[0] == nullptr) return;
    // Pane 0 takes half of what is left after its left edge and the gap; pane 1 the rest.
    const int cx = m_statusBar->width();
    // For a bar 400 wide with left 2 and gap 6, pane 0 gets (400 - 6 - 2) / 2 = 196; the lower
    // bound of 10 covers a bar too narrow to share.
    const int left = m_statusPanes[0]->x();
    const int gap = m_statusBar->layout() ? m_statusBar->layout()->spacing() : 4;
    m_statusPanes[0]->setFixedWidth(std::max(10, (cx - gap - left) / 2));
}

void FMSPLITTER::ShowDriveOf(char rootLetter)
{
    m_driveBar->model().ShowDriveOf(rootLetter);
    m_driveBar->SyncMarks();
}

void FMSPLITTER::SetStatusText(int pane, const std::string& text)
{
    if (pane >= 0 && pane < 2) m_statusPanes[pane]->setText(QString::fromStdString(text));
}

std::string FMSPLITTER::StatusText(int pane) const
{
    return pane >= 0 && pane < 2 ? m_statusPanes[pane]->text().toStdString() : std::string();
}

void FMSPLITTER::ShowStatusBar(bool show)
{
    m_statusBar->setVisible(show);
}

// The drive's index is the offset of the id from ID_DRIVE_FIRST. If the model turns down the
// choice, the marks stay as they were.
void FMSPLITTER::RunDriveCommand(int id)
{
    if (m_driveBar->model().ChooseDrive(*m_document, id - ID_DRIVE_FIRST)) m_driveBar->SyncMarks();
}

CommandTarget* FMSPLITTER::ActivePane() const
{
    if (m_activePane == m_fileView) return m_fileView;
    return m_dirView;
}

// The focus can sit on a child such as the list, hence the ancestor tests. A null widget, as when
// the application loses the focus, matches neither pane and changes nothing.
void FMSPLITTER::TrackActivePane(QWidget* focused)
{
    // The pane that last had the focus stays active while the menu or the toolbar has it.
    if (focused == m_fileView || m_fileView->isAncestorOf(focused))
        m_activePane = m_fileView;
    else if (focused == m_dirView || m_dirView->isAncestorOf(focused))
        m_activePane = m_dirView;
}

bool FMSPLITTER::UpdateCommand(int id, CommandState& state)
{
    if (id == ID_NEXT_PANE || id == ID_PREV_PANE) return true;
    if (m_driveBar->model().UpdateCommand(id, state)) return true;
    if (ActivePane()->UpdateCommand(id, state)) return true;
    return m_document->UpdateCommand(id, state);
}

bool FMSPLITTER::RunCommand(int id)
{
    if (id >= ID_DRIVE_FIRST && id < ID_DRIVE_FIRST + driveCount()) {
        RunDriveCommand(id);
        return true;
    }
    if (id == ID_NEXT_PANE || id == ID_PREV_PANE) {
        // With two panes the next and the previous pane are both the other one.
        HIERLISTBOX* other = m_activePane == m_fileView ? m_dirView->list() : m_fileView->list();
        other->setFocus(Qt::OtherFocusReason);
        // Called directly, since in a window that is not active setFocus does not yet raise
        // focusChanged.
        TrackActivePane(other);
        return true;
    }
    if (ActivePane()->RunCommand(id)) return true;
    return m_document->RunCommand(id);
}

// The order matters: the screen resolution is set before the document exists, the constructor
// raises the window count and sets the listeners, OnNewDocument supplies the directory, and
// FirstDisplay then reads the position for that count and fills the panes from the document.
FMSPLITTER* OpenFileManagerWindow(QMdiArea* area)
{
    InstallFileManagerDialogs();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenLogPixelsY(static_cast<int>(screen->logicalDotsPerInchY()));
    auto* frame = new FMSPLITTER(std::make_unique<FMDOC>(), area);
    frame->document()->OnNewDocument();
    frame->FirstDisplay();
    frame->show();
    if (area != nullptr) KeepInsideArea(*frame, *area);
    return frame;
}

// Gives null when the window is of another kind or is null itself.
FMSPLITTER* FileManagerWindowOf(QMdiSubWindow* window)
{
    return qobject_cast<FMSPLITTER*>(window);
}

}  // namespace kelmar
