#include "shell/mainframe.h"

#include "dragdrop/widgets/dragmime.h"
#include "host/ini.h"
#include "strings/commandids.h"
#include "strings/menutable.h"
#include "resources/pictures.h"
#include "strings/stringtable.h"
#include "shell/help.h"
#include "shell/startup.h"
#include "shell/toolbarex.h"
#include "shell/windowtiling.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace kelmar {
namespace {

constexpr int kButtonSize = 38;
constexpr int kUpdateIntervalMs = 250;

// Commands about the active child window: enabled while there is one.
bool IsWindowCommand(int command)
{
    return command == ID_FILE_CLOSE || command == ID_WINDOW_CASCADE || command == ID_WINDOW_TILE_HORZ ||
           command == ID_WINDOW_TILE_VERT || command == ID_WINDOW_ARRANGE;
}

// The available area of the screen under the placement's centre, else of the primary screen.
ScreenArea AvailableAreaFor(const WindowPlacement& placement)
{
    const QPoint centre(placement.left + placement.width / 2, placement.top + placement.height / 2);
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {placement.left, placement.top, placement.width, placement.height};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

}  // namespace

QStringList LocalFilesOf(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

MAINFRAME::MAINFRAME(CommandTarget* app, std::string iniPath, QWidget* parent)
    : CMDIFrameWndEx(parent), m_app(app), m_iniPath(std::move(iniPath))
{
    setObjectName(QStringLiteral("Kelmar Main Window"));
    setWindowTitle(QString::fromStdString(ResourceString(IDS_APP_TITLE)));
    setWindowIcon(QIcon(QString::fromLatin1(kProgramIconPath)));
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdi);
    BuildMenus();
    BuildToolBar();
    CreateStatusBar();
    setAcceptDrops(true);

    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window != nullptr)
            connect(window, &QMdiSubWindow::windowStateChanged, this, &MAINFRAME::UpdateTitle, Qt::UniqueConnection);
        UpdateCommands();
    });
    m_updateTimer = new QTimer(this);
    connect(m_updateTimer, &QTimer::timeout, this, &MAINFRAME::UpdateCommands);
    m_updateTimer->start(kUpdateIntervalMs);
    UpdateCommands();
}

MAINFRAME::~MAINFRAME()
{
    // The MDI area announces activations, and its windows their states, while they go; nothing
    // is updated from here on.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* window : m_mdi->subWindowList()) disconnect(window, nullptr, this, nullptr);
    m_updateTimer->stop();
}

QAction* MAINFRAME::MakeAction(int command, const char* text, const char* accelerator)
{
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setData(command);
    if (accelerator != nullptr && *accelerator != '\0')
        action->setShortcut(QKeySequence(QString::fromLatin1(accelerator)));
    action->setStatusTip(QString::fromStdString(PromptText(command)));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    m_actions.insert(command, action);
    return action;
}

void MAINFRAME::BuildMenus()
{
    QMenuBar* bar = menuBar();
    for (const MenuPopup& popup : MainMenu()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItem& item : popup.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            menu->addAction(MakeAction(item.id, item.text, item.accelerator));
        }
        connect(menu, &QMenu::aboutToShow, this, &MAINFRAME::UpdateCommands);
        GiveMenuHelpKey(menu);
        if (m_fileMenu == nullptr) m_fileMenu = menu;
        if (m_windowMenu == nullptr && m_actions.contains(ID_WINDOW_CASCADE)) m_windowMenu = menu;
    }
    if (m_windowMenu != nullptr) connect(m_windowMenu, &QMenu::aboutToShow, this, &MAINFRAME::ListChildWindows);
    AddChildWindowKeys();
    m_exitAction = m_actions.value(ID_APP_EXIT);
    for (const MenuItem& item : ExtraAccelerators()) {
        QAction* action = m_actions.value(item.id);
        if (action == nullptr) {
            addAction(MakeAction(item.id, item.text, item.accelerator));
        } else {
            QList<QKeySequence> keys = action->shortcuts();
            keys.append(QKeySequence(QString::fromLatin1(item.accelerator)));
            action->setShortcuts(keys);
        }
    }
}

// Ctrl+F6 and Ctrl+Shift+F6 go to the next and the previous child window.
void MAINFRAME::AddChildWindowKeys()
{
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    next->setShortcutContext(Qt::WindowShortcut);
    connect(next, &QAction::triggered, m_mdi, &QMdiArea::activateNextSubWindow);
    addAction(next);
    auto* previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    previous->setShortcutContext(Qt::WindowShortcut);
    connect(previous, &QAction::triggered, m_mdi, &QMdiArea::activatePreviousSubWindow);
    addAction(previous);
}

// The Window menu ends with the child windows in the order they were opened, numbered, the
// active one checked; choosing one activates it.
void MAINFRAME::ListChildWindows()
{
    for (QAction* action : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (windows.isEmpty()) return;
    m_windowListActions.append(m_windowMenu->addSeparator());
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        QString title = window->windowTitle();
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(title));
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target) m_mdi->setActiveSubWindow(target);
        });
        m_windowListActions.append(action);
    }
}

QMenu* MAINFRAME::Popup(int index) const
{
    const QList<QAction*> tops = menuBar()->actions();
    return index >= 0 && index < tops.size() ? tops[index]->menu() : nullptr;
}

void MAINFRAME::BuildToolBar()
{
    m_toolBar = new CToolBarEx(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
    const QPixmap strip(QString::fromLatin1(kToolbarImagesPath));
    int image = 0;
    for (int command : ToolbarLayout()) {
        if (command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        const QIcon icon(strip.copy(image * kToolbarImageSize, 0, kToolbarImageSize, kToolbarImageSize));
        ++image;
        QAction* button = m_toolBar->AddCommandButton(command, icon);
        QAction* menuAction = m_actions.value(command);
        connect(button, &QAction::triggered, this, [this, command] { RunCommand(command); });
        if (menuAction != nullptr) button->setStatusTip(QString());
        if (QWidget* w = m_toolBar->widgetForAction(button)) w->setFixedSize(kButtonSize, kButtonSize);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void MAINFRAME::SetRecentFiles(const std::array<std::string, 4>& entries)
{
    for (int i = 0; i < 4; ++i) {
        const int command = ID_FILE_MRU_FILE1 + i;
        if (QAction* old = m_actions.take(command)) {
            m_fileMenu->removeAction(old);
            delete old;
        }
    }
    if (m_recentSeparator != nullptr) {
        m_fileMenu->removeAction(m_recentSeparator);
        delete m_recentSeparator;
        m_recentSeparator = nullptr;
    }
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (entries[i].empty()) continue;
        const std::string text = "&" + std::to_string(i + 1) + " " + entries[i];
        QAction* action = MakeAction(ID_FILE_MRU_FILE1 + i, text.c_str(), "");
        action->setText(QString::fromStdString(text));
        m_fileMenu->insertAction(m_exitAction, action);
        any = true;
    }
    if (any) {
        m_recentSeparator = new QAction(this);
        m_recentSeparator->setSeparator(true);
        m_fileMenu->insertAction(m_exitAction, m_recentSeparator);
    }
    UpdateCommands();
}

CommandTarget* MAINFRAME::TargetOf(QMdiSubWindow* window)
{
    if (window == nullptr) return nullptr;
    if (auto* target = dynamic_cast<CommandTarget*>(window)) return target;
    return dynamic_cast<CommandTarget*>(window->widget());
}

bool MAINFRAME::FrameUpdate(int command, CommandState& state) const
{
    const bool hasChild = !m_mdi->subWindowList().isEmpty();
    if (IsWindowCommand(command)) {
        state.enabled = m_mdi->activeSubWindow() != nullptr;
        return true;
    }
    if (command == ID_CLOSE_ALL_ARCHIVES) {
        state.enabled = hasChild && static_cast<bool>(m_isArchive);
        return true;
    }
    return false;
}

CommandState MAINFRAME::StateOf(int command) const
{
    CommandState state;
    if (CommandTarget* child = TargetOf(m_mdi->activeSubWindow());
        child != nullptr && child->UpdateCommand(command, state))
        return state;
    state = CommandState{};
    if (FrameUpdate(command, state)) return state;
    state = CommandState{};
    if (m_app != nullptr && m_app->UpdateCommand(command, state)) return state;
    // Nobody handles it: disabled, and Comments and Set Passwords without their check marks.
    return CommandState{false, false};
}

void MAINFRAME::UpdateTitle()
{
    // The frame's title carries the active document's title, as "Kelmar - c:\\demo.zip"; a
    // maximized one's in brackets, the form Qt itself gives it ("Kelmar - [c:\\demo.zip]"), so
    // that Qt does not add the name a second time.
    const QString app = QString::fromStdString(ResourceString(IDS_APP_TITLE));
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    QString title = app;
    if (active != nullptr && !active->windowTitle().isEmpty()) {
        title += active->isMaximized() ? QStringLiteral(" - [%1]").arg(active->windowTitle())
                                       : QStringLiteral(" - ") + active->windowTitle();
    }
    if (windowTitle() != title) setWindowTitle(title);
}

void MAINFRAME::UpdateCommands()
{
    UpdateTitle();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const CommandState state = StateOf(it.key());
        it.value()->setEnabled(state.enabled);
        it.value()->setCheckable(state.checked || it.value()->isCheckable());
        it.value()->setChecked(state.checked);
    }
    for (QAction* button : m_toolBar->actions()) {
        if (!button->data().isValid()) continue;
        const CommandState state = StateOf(button->data().toInt());
        button->setEnabled(state.enabled);
    }
}

bool MAINFRAME::FrameRun(int command)
{
    switch (command) {
        case ID_FILE_CLOSE:
            // The document's own close (each document has one window): the window's close query
            // and state saving run as for its close box.
            m_mdi->activeSubWindow()->close();
            return true;
        case ID_WINDOW_CASCADE:
            Cascade();
            return true;
        case ID_WINDOW_TILE_HORZ:
            TileHorizontally();
            return true;
        case ID_WINDOW_TILE_VERT:
            TileVertically();
            return true;
        case ID_WINDOW_ARRANGE:
            ArrangeIcons();
            return true;
        case ID_CLOSE_ALL_ARCHIVES:
            CloseAllArchives();
            return true;
        default:
            return false;
    }
}

bool MAINFRAME::RunCommand(int command)
{
    if (!StateOf(command).enabled) return false;
    bool ran = false;
    if (CommandTarget* child = TargetOf(m_mdi->activeSubWindow()); child != nullptr && child->RunCommand(command))
        ran = true;
    else if (FrameRun(command))
        ran = true;
    else if (m_app != nullptr && m_app->RunCommand(command))
        ran = true;
    UpdateCommands();
    return ran;
}

void MAINFRAME::ShowToolBar(bool show)
{
    m_toolBar->setVisible(show);
}

void MAINFRAME::ShowStatusBar(bool show)
{
    statusBar()->setVisible(show);
}

// Each window moves down and right by a title bar's height and keeps most of the area, the
// active one in front (Qt's own cascade shrinks windows to their smallest size).
void MAINFRAME::Cascade()
{
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::StackingOrder);
    if (windows.isEmpty()) return;
    const QStyle* style = windows.front()->style();
    const int step = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()) +
                     style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, windows.front());
    const QRect area = m_mdi->viewport()->rect();
    const QSize minimum(area.width() * 2 / 3, area.height() * 2 / 3);
    ApplyTiling(windows, CascadeRects(area, ArrangeableCount(windows), step, minimum));
    if (QMdiSubWindow* active = m_mdi->activeSubWindow()) active->raise();
}

void MAINFRAME::TileHorizontally()
{
    QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::StackingOrder);
    const std::vector<QRect> rects =
        TileRects(m_mdi->viewport()->rect(), ArrangeableCount(windows), TileDirection::Rows);
    ApplyTiling(windows, rects);
}

void MAINFRAME::TileVertically()
{
    QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::StackingOrder);
    const std::vector<QRect> rects =
        TileRects(m_mdi->viewport()->rect(), ArrangeableCount(windows), TileDirection::Columns);
    ApplyTiling(windows, rects);
}

void MAINFRAME::ArrangeIcons()
{
    ArrangeMinimized(m_mdi->subWindowList(QMdiArea::CreationOrder), m_mdi->viewport()->rect());
}

void MAINFRAME::CloseAllArchives()
{
    if (!m_isArchive) return;
    // Every archive window goes, without a close query; file manager windows stay. (Cycling the
    // active child a fixed number of times could miss archives once windows are destroyed.)
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    for (QMdiSubWindow* window : windows) {
        if (m_isArchive(window)) delete window;
    }
    if (m_mdi->activeSubWindow() == nullptr && !m_mdi->subWindowList().isEmpty())
        m_mdi->setActiveSubWindow(m_mdi->subWindowList().first());
}

FrameMargins MAINFRAME::CurrentFrameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame's rectangle, title bar included: restored as it is, the window comes back where the
// user saw it under any window manager.
void MAINFRAME::SaveWindowPlacement() const
{
    const FrameMargins margins = CurrentFrameMargins();
    const QRect client = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    WindowPlacement placement;
    placement.left = client.left() - margins.left;
    placement.top = client.top() - margins.top;
    placement.width = client.width() + margins.left + margins.right;
    placement.height = client.height() + margins.top + margins.bottom;
    placement.showState = isMaximized() ? 3 : (isMinimized() ? 2 : 1);
    host::IniWriteString(m_iniPath, "General", "LastWindowPos", FormatWindowPlacement(placement));
}

void MAINFRAME::RestoreWindowPlacement()
{
    const auto saved = ParseWindowPlacement(host::IniReadString(m_iniPath, "General", "LastWindowPos", ""));
    WindowPlacement placement = saved ? *saved : FirstStartPlacement(AvailableAreaFor(WindowPlacement{}));
    m_restoredFrame = ClampToArea(placement, AvailableAreaFor(placement));
    m_frameSettled = false;
    PlaceFrame();
    if (placement.showState == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

// The frame's margins are known once a window manager has framed the window; until then the
// client stands in for the frame. Run again after the first show.
void MAINFRAME::PlaceFrame()
{
    if (!m_restoredFrame) return;
    const ScreenArea area = AvailableAreaFor(*m_restoredFrame);
    const ScreenArea client = ClientRectForFrame(*m_restoredFrame, CurrentFrameMargins(), area);
    setGeometry(client.left, client.top, client.width, client.height);
}

void MAINFRAME::showEvent(QShowEvent* event)
{
    CMDIFrameWndEx::showEvent(event);
    if (m_frameSettled || !m_restoredFrame) return;
    m_frameSettled = true;
    // A window manager sends the frame's extents a moment after the window is mapped.
    for (int delay : {0, 150, 500}) {
        QTimer::singleShot(delay, this, [this] {
            if (!isMaximized() && !isMinimized()) PlaceFrame();
        });
    }
}

void MAINFRAME::closeEvent(QCloseEvent* event)
{
    if (m_closeQuery && !m_closeQuery()) {
        event->ignore();
        return;
    }
    // The front window closes first and so takes the highest window number of its kind: the
    // windows reopen in their numbers' order, and the one in front comes back in front.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->close();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    SaveWindowPlacement();
    event->accept();
}

void MAINFRAME::dragEnterEvent(QDragEnterEvent* event)
{
    // Entries dragged inside the program go to the panes only: a pane that refuses one (its own
    // window's drag) must not see it land here as files of another program.
    if (event->mimeData()->hasUrls() && OwnDragData(event->mimeData()) == nullptr) event->acceptProposedAction();
}

void MAINFRAME::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFilesOf(*event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

}  // namespace kelmar
