#include "archivewin/widgets/splitter.h"

#include "archivewin/widgets/dirview.h"
#include "controls/widgets/keepinside.h"
#include "archivewin/statusbarlayout.h"
#include "host/inipath.h"
#include "strings/commandids.h"
#include "appcore/appservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <climits>

namespace kelmar {

namespace {

constexpr int kInitialDirectoryWidth = 150;
constexpr int kDefaultWidth = 480;
constexpr int kDefaultHeight = 300;

// Without the application object (tools, tests) the frames count themselves.
int& OwnWindowCount()
{
    static int count = 0;
    return count;
}

int CurrentWindowCount()
{
    if (AppServices* services = GetAppServices()) return services->ArchiveWindowCount();
    return OwnWindowCount();
}

constexpr int kStatusFontPoints = 8;

// A new drawing context carries the bold system font, not the bar's own (the small "MS Sans
// Serif"); its average character is what the pane widths are measured in.
// The widest texts the size and ratio panes show, measured in the panes' own font.
StatusTextWidths WidestStatusTexts(const QFont& font)
{
    const QFontMetrics metrics(font);
    auto widest = [&metrics](std::initializer_list<const char*> samples) {
        int width = 0;
        for (const char* sample : samples)
            width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(sample)));
        return width;
    };
    return {widest({"1000.0K", "9999.9M"}), widest({"100%", "-99%"})};
}

// A pane's width is that of its text; its border and indent come on top, as the status bar's own
// panes had them.
int PaneBorder(const QLabel& pane)
{
    return 2 * pane.frameWidth() + 2 * std::max(0, pane.indent());
}

}  // namespace

int SPLITTER::ReserveWindowNumber()
{
    if (AppServices* services = GetAppServices()) return services->IncrementArchiveWindows();
    return ++OwnWindowCount();
}

void SPLITTER::ReleaseWindowNumber()
{
    if (AppServices* services = GetAppServices())
        services->DecrementArchiveWindows();
    else if (OwnWindowCount() > 0)
        --OwnWindowCount();
}

SPLITTER* SPLITTER::OpenArchiveWindow(QMdiArea* area, std::unique_ptr<ZIPDOC> document,
                                      const std::function<bool(ZIPDOC&)>& open)
{
    if (!document) return nullptr;
    const int n = ReserveWindowNumber();
    document->SetWindowNumber(n);
    if (open && !open(*document)) {
        ReleaseWindowNumber();
        return nullptr;
    }
    auto* frame = new SPLITTER(std::move(document), n);
    frame->Place(area);
    return frame;
}

SPLITTER::SPLITTER(std::unique_ptr<ZIPDOC> document, int windowNumber, QWidget* parent)
    : QMdiSubWindow(parent), m_document(std::move(document)), m_windowNumber(windowNumber)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_client = new QWidget;
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, m_client);
    m_splitter->setChildrenCollapsible(true);
    m_dirView = new DIRVIEW(*m_document, m_splitter);
    m_fileView = new FILEVIEW(*m_document, m_splitter);
    m_splitter->addWidget(m_dirView);
    m_splitter->addWidget(m_fileView);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    m_statusBar = new QStatusBar(m_client);
    m_statusBar->setSizeGripEnabled(false);
    QFont statusFont = m_statusBar->font();
    statusFont.setPointSize(kStatusFontPoints);
    m_statusBar->setFont(statusFont);
    for (int i = 0; i < kStatusPanes; ++i) {
        m_panes[i] = new QLabel(m_statusBar);
        m_panes[i]->setFrameStyle(QFrame::Panel | (i == kStatusSeparatorPane ? QFrame::Raised : QFrame::Sunken));
        m_panes[i]->setIndent(1);
        m_statusBar->addWidget(m_panes[i], i == 0 ? 1 : 0);
    }
    layout->addWidget(m_statusBar);
    setWidget(m_client);

    m_fileView->SetStatusBar(this);
    m_document->closeWindows = [this] { close(); };
    m_dirView->titleChanged = [this] { RefreshTitle(); };
    m_fileView->titleChanged = [this] { RefreshTitle(); };

    m_activePane = m_dirView;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_fileView->isAncestorOf(now)) m_activePane = m_fileView;
        if (now && m_dirView->isAncestorOf(now)) m_activePane = m_dirView;
    });

    const std::optional<WindowPos> saved = ReadLastWindowPos(host::IniPath(), m_windowNumber);
    m_initialDivider = kInitialDirectoryWidth;
    if (saved) {
        m_initialDivider = std::max(0, saved->divider);
    } else if (const int split = ReadDefaultSplitWidth(host::IniPath()); split != 0) {
        m_initialDivider = std::max(0, split);
    }
    m_splitter->setSizes({m_initialDivider, 1000});
    m_dirView->OnInitialUpdate();
    m_fileView->OnInitialUpdate();
    RefreshTitle();
}

SPLITTER::~SPLITTER()
{
    SaveState();
    m_fileView->SetStatusBar(nullptr);
    // The panes leave the document before it goes.
    QWidget* client = widget();
    setWidget(nullptr);
    delete client;
    m_document->closeWindows = nullptr;
    m_document.reset();
}

void SPLITTER::Place(QMdiArea* area)
{
    const std::optional<WindowPos> saved = ReadLastWindowPos(host::IniPath(), m_windowNumber);
    const int divider = m_initialDivider;
    if (area) {
        area->addSubWindow(this);
        // Where no saved placement applies, the window takes three quarters of the area, as a
        // new child window of the platform did (at least 480 by 300 while the area is not laid
        // out yet).
        const QSize client = area->viewport()->size();
        resize(std::max(client.width() * 3 / 4, kDefaultWidth), std::max(client.height() * 3 / 4, kDefaultHeight));
    }
    bool placedFromSaved = false;
    if (saved) {
        // Without an area any rectangle Qt can hold is taken.
        const QSize client = area ? area->viewport()->size() : QSize(INT_MAX, INT_MAX);
        placedFromSaved = FitsArea(*saved, client.width(), client.height());
        if (placedFromSaved) setGeometry(saved->left, saved->top, saved->width, saved->height);
        // The section may hold a window squashed to its title bar (another window's, as numbers
        // are reused): it comes back at least at the usable default size, inside the area.
        const QSize usable = QSize(kDefaultWidth, kDefaultHeight).boundedTo(client);
        if (placedFromSaved && area && (width() < usable.width() || height() < usable.height())) {
            resize(size().expandedTo(usable));
            placedFromSaved = false;
        }
    }
    if (saved && saved->showState == kShowMaximized)
        showMaximized();
    else
        show();
    if (area && !placedFromSaved) KeepInsideArea(*this, *area);
    const bool representable = saved && FitsArea(*saved, INT_MAX, INT_MAX);
    m_normalRect = isMaximized() || isMinimized()
                       ? (representable ? QRect(saved->left, saved->top, saved->width, saved->height) : m_normalRect)
                       : geometry();
    const int total = std::max(1, m_splitter->width());
    m_splitter->setSizes({divider, std::max(0, total - divider)});
    LayOutStatusPanes();
}

QString SPLITTER::paneText(int pane) const
{
    return pane >= 0 && pane < kStatusPanes ? m_panes[pane]->text() : QString();
}

int SPLITTER::paneWidth(int pane) const
{
    return pane >= 0 && pane < kStatusPanes ? m_panes[pane]->width() - PaneBorder(*m_panes[pane]) : 0;
}

void SPLITTER::SetPaneText(int pane, const std::string& text)
{
    if (pane >= 0 && pane < kStatusPanes) m_panes[pane]->setText(QString::fromStdString(text));
}

void SPLITTER::ShowStatusBar(bool show)
{
    m_statusBar->setVisible(show);
    m_client->layout()->activate();
}

void SPLITTER::RefreshTitle()
{
    setWindowTitle(QString::fromStdString(m_document->Title()));
}

// Panes 0 and 1 are first set 10 wide to read the bar's gap and margin; then the widths follow
// from the frame's width.
void SPLITTER::LayOutStatusPanes()
{
    m_panes[0]->setFixedWidth(10 + PaneBorder(*m_panes[0]));
    m_panes[1]->setFixedWidth(10 + PaneBorder(*m_panes[1]));
    if (QLayout* layout = m_statusBar->layout()) layout->activate();
    const QRect first = m_panes[0]->geometry();
    const QRect second = m_panes[1]->geometry();
    const int gap = std::max(0, second.left() - (first.right() + 1));
    const int margin = std::max(0, first.left());
    const auto panes = LayoutStatusPanes(width(), gap, margin, WidestStatusTexts(m_panes[1]->font()));
    for (int i = 1; i < kStatusPanes; ++i) m_panes[i]->setFixedWidth(panes[i].width + PaneBorder(*m_panes[i]));
    m_panes[0]->setMinimumWidth(panes[0].width);
    m_panes[0]->setMaximumWidth(QWIDGETSIZE_MAX);
}

void SPLITTER::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    if (!isMaximized() && !isMinimized() && isVisible()) m_normalRect = geometry();
    if (m_statusBar) LayOutStatusPanes();
}

void SPLITTER::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    if (!isMaximized() && !isMinimized() && isVisible()) m_normalRect = geometry();
}

int SPLITTER::ShowState() const
{
    if (isMaximized()) return kShowMaximized;
    if (isMinimized()) return 2;
    return 1;
}

// The section is the one of the archive window count at this moment, so that the windows open
// when the program ends fill Zip1 to Zip<count> whatever order they close in.
void SPLITTER::SaveState()
{
    if (m_saved || !m_document) return;
    m_saved = true;
    const int n = CurrentWindowCount();
    m_document->SetWindowNumber(n);
    m_document->SaveWindowState();
    const QRect rect = m_normalRect.isValid() ? m_normalRect : geometry();
    const WindowPos pos{rect.x(), rect.y(), rect.width(), rect.height(), ShowState(), m_splitter->sizes().value(0)};
    WriteWindowPlacement(host::IniPath(), n, pos);
    ReleaseWindowNumber();
}

void SPLITTER::closeEvent(QCloseEvent* event)
{
    SaveState();
    QMdiSubWindow::closeEvent(event);
}

void SPLITTER::SetActivePane(QWidget* pane)
{
    if (pane == m_fileView || pane == m_dirView) m_activePane = pane;
}

CommandTarget* SPLITTER::ActivePane() const
{
    if (m_activePane == m_fileView) return m_fileView;
    return m_dirView;
}

bool SPLITTER::UpdateCommand(int id, CommandState& state)
{
    if (id == ID_NEXT_PANE || id == ID_PREV_PANE) return true;
    if (ActivePane()->UpdateCommand(id, state)) return true;
    return m_document->UpdateCommand(id, state);
}

// With two panes the next and the previous pane are the same: the other one.
void SPLITTER::SwitchPane()
{
    QWidget* next = m_activePane == m_fileView ? static_cast<QWidget*>(m_dirView) : m_fileView;
    m_activePane = next;
    if (next == m_fileView)
        m_fileView->list()->setFocus(Qt::OtherFocusReason);
    else
        m_dirView->list()->setFocus(Qt::OtherFocusReason);
}

bool SPLITTER::RunCommand(int id)
{
    if (id == ID_NEXT_PANE || id == ID_PREV_PANE) {
        SwitchPane();
        return true;
    }
    if (ActivePane()->RunCommand(id)) {
        RefreshTitle();
        return true;
    }
    CommandState state;
    if (m_document->UpdateCommand(id, state) && !state.enabled) return true;
    const bool handled = m_document->RunCommand(id);
    if (handled && m_document) RefreshTitle();
    return handled;
}

}  // namespace kelmar
