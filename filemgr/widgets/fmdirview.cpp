/*
 * Shows the directories of a file manager document as a tree of rows and keeps the rows, the
 * entries and the document's current directory in step. Each row carries a pointer to its entry.
 * Selecting a row makes its directory current, passes its path on for the next window and has the
 * document reread the files. Deeper levels are read only when a row is opened, whether by the user
 * or while a path is being followed.
 */
#include "filemgr/widgets/fmdirview.h"

#include "filemgr/widgets/fmdrag.h"
#include "host/filestat.h"

#include "filemgr/widgets/fmfont.h"
#include "filemgr/widgets/fmsplitter.h"

#include "controls/widgets/hierlistbox.h"
#include "filemgr/fmdoc.h"
#include "host/dispatch.h"
#include "strings/commandids.h"
#include "appcore/launching.h"
#include "strings/stringtable.h"
#include "appcore/appservices.h"

namespace kelmar {
namespace {

std::unique_ptr<HIERITEM> DirectoryItem(const FMDOC& document, FMENTRY* entry, int level, bool hasChildren, bool open)
{
    return std::make_unique<HIERITEM>(document.InDisplayCase(entry->name), level, entry, true, hasChildren, open);
}

FMENTRY* EntryOf(const HIERITEM* item)
{
    // The cast relies on DirectoryItem, which makes the rows here and stores an FMENTRY as their
    // data.
    return item ? static_cast<FMENTRY*>(item->data) : nullptr;
}

}  // namespace

FMDIRVIEW::FMDIRVIEW(FMDOC* document, FMSPLITTER* frame, QWidget* parent)
    : QWidget(parent), m_document(document), m_frame(frame), m_list(new HIERLISTBOX(kHierIconsFileManager, false, this))
{
    m_list->setAccessibleName(QString::fromUtf8(ResourceString(IDS_DIRECTORY_PANE_NAME)));
    m_document->AddView(this);
    connect(m_list, &HIERLISTBOX::selectionChanged, this, [this] { RunDirectorySelection(); });
    connect(m_list, &HIERLISTBOX::doubleClicked, this, [this] { OpenDirectory(); });
    // The answer goes back through the pointer, so the handler has to run while the signal is
    // being emitted, as a direct connection does.
    connect(m_list, &HIERLISTBOX::buttonDown, this, [this](Qt::KeyboardModifiers modifiers, QPoint pos, bool* dragged) {
        *dragged = StartDrag(pos, modifiers);
    });
    InstallManagerDropTarget(*m_document, this, *m_list, ManagerPane::Directories);
    setFocusProxy(m_list);
}

// The pressed directory is dragged (a drive's root row is not: its copy would need a name); after
// a move its row goes when the move emptied it.
bool FMDIRVIEW::StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    FMENTRY* entry = EntryOf(m_list->GetSelectedItem());
    if (entry == nullptr || entry->kind != FMENTRY::Directory) return false;
    return OfferDiskDrag(*m_document, *m_list, pos, modifiers, {entry}, [this, entry](const DragResult& result) {
        // The tree changes only if something was moved and the directory is gone from the disk; a
        // partly moved one keeps its row.
        if (result.effect != DropEffect::Move || result.outcome.arrivedFiles.empty() ||
            host::PathExists(entry->FullPath(false)))
            return;
        // Done before the entry is removed, so that the document does not keep it as its current
        // directory.
        if (entry->parent != nullptr && m_document->Current() == entry) m_document->SetCurrent(entry->parent);
        // Looked up while the entry is still there; afterwards only the row number is used.
        const int row = RowOfEntry(entry);
        if (FMENTRY* parent = entry->parent) parent->RemoveChild(std::string(entry->name));
        if (row >= 0) RemoveRowSelectAbove(row);
        RunDirectorySelection();
        m_document->UpdateAllViews(nullptr, hintFiles);
    });
}

FMDIRVIEW::~FMDIRVIEW() = default;

void FMDIRVIEW::ApplyFont()
{
    m_list->setFont(FontFromLogFont(m_document->Font(), m_list->font()));
    m_list->SetTextColour(ColourFromRgb(m_document->TextColour()));
}

void FMDIRVIEW::RememberDirectory(const std::string& path)
{
    if (AppServices* services = GetAppServices()) services->SetNextFileManagerDirectory(path);
}

void FMDIRVIEW::FirstDisplay()
{
    ApplyFont();
    // hintReload has no case of its own in OnUpdate and so leads to Rebuild.
    OnUpdate(nullptr, hintReload, nullptr);
    if (m_document->Root() == nullptr) return;
    // Rebuild went back to the document's current path; this second selection opens the initial
    // path instead.
    RememberDirectory(SelectDirectoryPath(m_document->InitialPath()));
    const FMENTRY* selected = EntryOf(m_list->GetSelectedItem());
    if (selected != nullptr && selected != m_document->Current()) SelectRowDirectory(true);
    m_list->SetFocusFlag(true);
}

void FMDIRVIEW::OnUpdate(host::View*, int hint, void*)
{
    switch (hint) {
        case hintFiles:
        case hintSort:
        case hintColumns:
            return;
        case hintFont:
            ApplyFont();
            m_list->Relayout(m_list->count(), nullptr);
            return;
        default:
            Rebuild();
            return;
    }
}

// The new rows start closed. Whether a row can be opened is found out now, but its own
// subdirectories get rows only in OpenDirectory.
void FMDIRVIEW::InsertSubdirectoryRows(const FMENTRY& directory, int parentRow, int level)
{
    for (FMENTRY* sub : directory.Subdirectories())
        m_list->InsertChildSorted(
            DirectoryItem(*m_document, sub, level, sub->HasSubdirectories(kReadDirectories), false), parentRow);
}

void FMDIRVIEW::Rebuild()
{
    host::WaitCursor waitCursor;
    // Every way out of this function has to turn redrawing on again, or the list would stay
    // frozen.
    m_list->SetRedraw(false);
    m_list->ResetContent();
    FMENTRY* root = m_document->Root();
    if (root == nullptr) {
        m_list->SetRedraw(true);
        return;
    }
    m_frame->ShowDriveOf(root->name[0]);
    m_list->AddItem(DirectoryItem(*m_document, root, 0, root->CountSubdirectories() > 0, true));
    InsertSubdirectoryRows(*root, 0, 1);
    // Read before the root becomes current, because the path to return to would be lost otherwise.
    const std::string remembered = m_document->CurrentPath();
    m_document->SetCurrent(root);
    RememberDirectory(SelectDirectoryPath(remembered));
    m_document->UpdateTitle();
    FMENTRY* selected = EntryOf(m_list->GetSelectedItem());
    // The selection ended at the root, which is already current, so the other views only need to
    // be told. For a deeper directory the files are reread below.
    if (selected == nullptr || selected == m_document->Current()) {
        m_list->SetRedraw(true);
        m_document->UpdateAllViews(this, hintFiles);
        return;
    }
    m_document->SetCurrent(selected);
    m_list->SetRedraw(true);
    m_document->RereadFiles(*selected, false, this);
}

bool FMDIRVIEW::SelectRowDirectory(bool sendReload)
{
    FMENTRY* entry = EntryOf(m_list->GetSelectedItem());
    // Selecting the current directory again reads nothing and returns false, as a failed read
    // does.
    if (entry == nullptr || entry == m_document->Current()) return false;
    m_document->SetCurrent(entry);
    RememberDirectory(entry->FullPath(false));
    host::WaitCursor waitCursor;
    return m_document->RereadFiles(*entry, false, this, sendReload ? hintReload : hintFiles);
}

void FMDIRVIEW::RunDirectorySelection()
{
    SelectRowDirectory(true);
}

// Works on the list's current row, so callers select the row first. The old child entries are
// dropped and read anew, which makes earlier pointers to them useless. If the read fails, no rows
// are added.
void FMDIRVIEW::OpenDirectory()
{
    const int row = m_list->currentRow();
    HIERITEM* item = m_list->GetItem(row);
    FMENTRY* entry = EntryOf(item);
    if (entry == nullptr) return;
    host::WaitCursor waitCursor;
    entry->RemoveChildren(kReadDirectories);
    if (!entry->ReadChildren(kReadDirectories, false)) return;
    InsertSubdirectoryRows(*entry, row, item->level + 1);
    m_list->ScrollChildrenIntoView();
}

std::string FMDIRVIEW::SelectDirectoryPath(const std::string& path)
{
    FMENTRY* at = m_document->Root();
    if (at == nullptr || m_list->count() == 0) return {};
    int row = 0;
    m_list->SetCurrentRow(row);
    std::string_view rest = path.size() > 3 ? std::string_view(path).substr(3) : std::string_view();
    while (!rest.empty()) {
        const size_t end = rest.find('\\');
        const std::string component(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Doubled or leading backslashes give empty components, which are passed over.
        if (component.empty()) continue;
        HIERITEM* item = m_list->GetItem(row);
        if (item == nullptr) break;
        if (!item->isOpen && item->hasChildren) {
            // Marked open by hand, as no click on the row does it here.
            item->isOpen = true;
            OpenDirectory();  // reads the directories: look the entry up afterwards
        }
        FMENTRY* next = at->FindSubdirectory(component);
        const int nextRow = next ? RowOfEntry(next) : -1;
        // Stops at the deepest match; row and at still belong together, so the returned path is
        // that of the selected row.
        if (nextRow < 0) break;
        row = nextRow;
        m_list->SetCurrentRow(row);
        at = next;
    }
    return at->FullPath(false);
}

// Removing row 4 selects row 3 and returns 3; removing row 0 selects nothing and returns -1.
int FMDIRVIEW::RemoveRowSelectAbove(int row)
{
    m_list->DeleteItem(row);
    const int above = row > 0 ? row - 1 : -1;
    if (above >= 0) m_list->SetCurrentRow(above);
    return above;
}

void FMDIRVIEW::SetRowHasSubfolders(int row, bool hasSubfolders)
{
    if (HIERITEM* item = m_list->GetItem(row)) {
        item->hasChildren = hasSubfolders;
        // Setting the flag alone draws nothing, so the repaint is requested here.
        m_list->viewport()->update();
    }
}

FMENTRY* FMDIRVIEW::EntryOfRow(int row) const
{
    return EntryOf(m_list->GetItem(row));
}

// Compares pointers, not names, so an entry that was read anew is not found under its old address.
int FMDIRVIEW::RowOfEntry(const FMENTRY* entry) const
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (EntryOfRow(row) == entry) return row;
    }
    return -1;
}

// True means that the id is known to this pane; whether the command can run is told by
// state.enabled, which ID_ASSOCIATE leaves as it came.
bool FMDIRVIEW::UpdateCommand(int id, CommandState& state)
{
    switch (id) {
        case ID_DELETE:
            state.enabled = m_list->GetSelectedItem() != nullptr;
            return true;
        case ID_CREATE_DIRECTORY:
            state.enabled = m_document->Root() != nullptr;
            return true;
        case ID_ASSOCIATE:
            return true;
        default:
            return false;
    }
}

bool FMDIRVIEW::RunCommand(int id)
{
    switch (id) {
        case ID_DELETE: {
            const int row = m_list->currentRow();
            // The pane passes itself along as DirectoryRows, through which the command can change
            // the rows.
            DeleteDirectory(*m_document, *this, row, EntryOfRow(row));
            return true;
        }
        case ID_CREATE_DIRECTORY:
            CreateDirectoryCommand(*m_document);
            return true;
        case ID_ASSOCIATE:
            OpenAssociateDialog({});
            return true;
        default:
            return false;
    }
}

void FMDIRVIEW::resizeEvent(QResizeEvent*)
{
    // Leaves one pixel column at the right and one row at the bottom uncovered by the list.
    m_list->setGeometry(0, 0, width() - 1, height() - 1);
}

}  // namespace kelmar
