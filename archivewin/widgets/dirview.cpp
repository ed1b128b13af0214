/*
 * Shows the archive's directories as a tree and keeps the selected row and the document's current
 * directory in step. RebuildTree fills in the root and its first level, OpenFolder adds deeper
 * levels when a folder is opened, and SelectionChanged makes the selected node current and then
 * tells the other views. A row carries a plain ZIPNODE pointer, which commands and drags read
 * back, so a row must not be used after its node is gone.
 */
#include "archivewin/widgets/dirview.h"

#include "archivewin/widgets/listboxrows.h"
#include "archivewin/widgets/panedrag.h"
#include "archivewin/widgets/paneshared.h"
#include "archivewin/dircommands.h"
#include "filemgr/displaycase.h"
#include "host/dispatch.h"
#include "strings/commandids.h"
#include "appcore/launching.h"
#include "strings/stringtable.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace kelmar {

namespace {

// Whether there are sub-directories is worked out now, because their own rows may come much later,
// in OpenFolder.
std::unique_ptr<HIERITEM> DirectoryRow(ZIPNODE* node, int level, bool open)
{
    return std::make_unique<HIERITEM>(DisplayCase(node->spelling), level, node, true, CountDirectories(node) > 0, open);
}

}  // namespace

DIRVIEW::DIRVIEW(ZIPDOC& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_list(new HIERLISTBOX(IconSetFor(document), false, this))
{
    m_list->setAccessibleName(QString::fromUtf8(ResourceString(IDS_DIRECTORY_PANE_NAME)));
    m_document.AddView(this);
    connect(m_list, &HIERLISTBOX::doubleClicked, this, &DIRVIEW::OpenFolder);
    connect(m_list, &HIERLISTBOX::selectionChanged, this, &DIRVIEW::SelectionChanged);
    // The sender reads dragged as soon as the signal returns, so this connection has to stay a
    // direct one.
    connect(m_list, &HIERLISTBOX::buttonDown, this, [this](Qt::KeyboardModifiers modifiers, QPoint pos, bool* dragged) {
        *dragged = StartDrag(pos, modifiers);
    });
    InstallArchiveDropTarget(m_document, this, *m_list, ArchivePane::Directories);
}

// The current row's directory (or the whole archive) is dragged; a move deletes it afterwards
// as the Delete command does, when everything in it arrived.
bool DIRVIEW::StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    ZIPNODE* node = SelectedNode();
    if (node == nullptr) return false;
    return OfferArchiveDrag(m_document, *m_list, pos, modifiers, {node}, [this, node](const DragResult& result) {
        // The arrived nodes must be exactly this one. After a copy, or when the directory did not
        // arrive whole, the archive stays as it is.
        if (result.effect != DropEffect::Move || result.outcome.arrivedNodes != std::vector<ZIPNODE*>{node}) return;
        ListBoxRows rows(*m_list);
        DeleteDirectoryCommand({m_document, m_document, this}, rows, m_list->currentRow());
    });
}

// The list is a child widget, so Qt deletes it together with the pane.
DIRVIEW::~DIRVIEW() = default;

void DIRVIEW::OnInitialUpdate()
{
    ApplyDocumentLook(m_document, *m_list);
    RebuildTree();
    m_list->SetFocusFlag(true);
}

void DIRVIEW::OnUpdate(host::View*, int hint, void*)
{
    // Hint 1 is what RebuildTree sends itself, so a rebuild here would send it again. Sorting and
    // columns concern the file list, not the tree, and a new font needs a new layout but no new
    // rows.
    switch (hint) {
        case 1:
        case kHintSortChanged:
        case kHintColumnsChanged:
            return;
        case kHintFontChanged:
            ApplyDocumentLook(m_document, *m_list);
            m_list->Relayout(m_list->count(), nullptr);
            return;
        default:
            RebuildTree();
            return;
    }
}

void DIRVIEW::RebuildTree()
{
    // Redrawing is off while the rows change; every way out of this method has to switch it on
    // again.
    m_list->SetRedraw(false);
    m_list->ResetContent();
    ZIPNODE* root = m_document.Root();
    if (!root) {
        m_list->SetRedraw(true);
        return;
    }
    m_list->SetIconSet(IconSetFor(m_document));
    m_list->AddItemSorted(DirectoryRow(root, 0, true));
    // NextDirectory gets the parent and not dir, so the position of the walk is kept outside this
    // loop. Starting another walk over root inside it could disturb this one.
    for (ZIPNODE* dir = FirstDirectory(root); dir; dir = NextDirectory(root))
        m_list->InsertChildSorted(DirectoryRow(dir, 1, false), 0);

    // The old directory is remembered as a path and not as a node, so that it can be looked up
    // again even if the nodes were replaced. It must be read before the next line resets the
    // current directory.
    const std::string path = m_document.CurrentDirectoryPath();
    m_document.SetCurrentDirectory(root);
    // Rows show names in display case, so the path's components are compared with the node's
    // stored spelling instead.
    const std::string matched = m_list->SelectPath(path, false, [](std::string_view component, const HIERITEM& row) {
        const auto* node = static_cast<const ZIPNODE*>(row.data);
        return node != nullptr && node->spelling == component;
    });
    // The path that SelectPath reports, not the old one, decides the current directory, which
    // keeps the document in line with the selected row.
    m_document.SetCurrentDirectory(FindDirectory(root, matched));
    // Sent once the current directory is final, because other views read it from the document.
    m_document.UpdateAllViews(this, 1);
    RefreshTitle();
    m_list->SetRedraw(true);
}

void DIRVIEW::RefreshTitle()
{
    // The path itself does not change; it is set again to bring the titles up to date.
    m_document.SetPathName(m_document.PathName(), true);
    if (titleChanged) titleChanged();
}

// The list has just marked the current folder open: put its sub-directories below it.
void DIRVIEW::OpenFolder()
{
    const int row = m_list->currentRow();
    HIERITEM* item = m_list->GetItem(row);
    auto* node = item ? static_cast<ZIPNODE*>(item->data) : nullptr;
    if (!node) return;
    host::WaitCursor wait;
    // The new rows are one level deeper than the opened row and are sorted in below it; none of
    // them starts open.
    for (ZIPNODE* dir = FirstDirectory(node); dir; dir = NextDirectory(node))
        m_list->InsertChildSorted(DirectoryRow(dir, item->level + 1, false), row);
    m_list->ScrollChildrenIntoView();
}

void DIRVIEW::SelectionChanged()
{
    ZIPNODE* node = SelectedNode();
    if (!node || node == m_document.CurrentDirectory()) return;
    // No current directory means the root, so selecting the root changes nothing then. Without
    // these two tests the file list would be refilled for nothing.
    if (node == m_document.Root() && m_document.CurrentDirectory() == nullptr) return;
    // Must come before the update, since the file list takes its directory from the document.
    m_document.SetCurrentDirectory(node);
    host::WaitCursor wait;
    m_document.UpdateAllViews(this, 0);
}

ZIPNODE* DIRVIEW::SelectedNode() const
{
    HIERITEM* item = m_list->GetSelectedItem();
    return item ? static_cast<ZIPNODE*>(item->data) : nullptr;
}

// Add, Delete and Create Directory take their enabling from the document.
bool DIRVIEW::UpdateCommand(int id, CommandState& state)
{
    // True means that the pane answers for the command, even where it leaves the state untouched;
    // false leaves the id to the caller.
    switch (id) {
        case ID_EXTRACT:
            state.enabled = SelectedNode() != nullptr;
            return true;
        case ID_VERIFY:
        case ID_MOVE:
            return true;
        case ID_ASSOCIATE:
            return true;
        default:
            return false;
    }
}

bool DIRVIEW::RunCommand(int id)
{
    const PaneTarget target{m_document, m_document, this};
    ListBoxRows rows(*m_list);
    switch (id) {
        case ID_ADD:
            m_document.AddToOpenArchive(this);
            return true;
        case ID_MOVE:
            return true;
        case ID_DELETE: {
            ZIPNODE* node = SelectedNode();
            // An archive without entries has nothing to delete, but the command still counts as
            // handled.
            if (!node || (node->kind == NodeKind::Archive && node->children.Empty())) return true;
            DeleteDirectoryCommand(target, rows, m_list->currentRow());
            return true;
        }
        case ID_EXTRACT:
            if (SelectedNode()) ExtractDirectoryCommand(target, rows, m_list->currentRow());
            return true;
        case ID_VERIFY:
            VerifyDirectoryCommand(target, SelectedNode());
            return true;
        case ID_CREATE_DIRECTORY:
            CreateDirectoryCommand(target);
            return true;
        case ID_ASSOCIATE:
            OpenAssociateDialog({});
            return true;
        default:
            return false;
    }
}

void DIRVIEW::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // One pixel stays free at the right and at the bottom; the lower bound keeps a tiny pane from
    // giving a negative size.
    m_list->setGeometry(0, 0, std::max(0, width() - 1), std::max(0, height() - 1));
}

void DIRVIEW::closeEvent(QCloseEvent* event)
{
    // The pane must not vanish on its own, so the event is refused and the request goes to the
    // document, which closes its windows.
    event->ignore();
    if (m_document.closeWindows) m_document.closeWindows();
}

}  // namespace kelmar
