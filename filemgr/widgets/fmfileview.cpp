/*
 * Shows the current directory's files as list rows under five header buttons and turns user input
 * into document commands, launches, drags and deletes. The document's changes arrive in OnUpdate
 * as a hint; depending on it the header is rebuilt, the rows are refilled or the font is set, and
 * then the buttons are moved to the list's columns. Rows carry bare FMENTRY pointers and do not
 * own them, so they have to be rebuilt when the entries are read again.
 */
#include "filemgr/widgets/fmfileview.h"

#include "filemgr/widgets/fmdrag.h"

#include "filemgr/widgets/fmfont.h"
#include "filemgr/widgets/fmsplitter.h"

#include "controls/widgets/hierlistbox.h"
#include "bridge/bridge.h"
#include "filemgr/fmdoc.h"
#include "filemgr/launchfile.h"
#include "appcore/launching.h"
#include "host/dispatch.h"
#include "host/prompter.h"
#include "host/textcase.h"
#include "strings/commandids.h"
#include "strings/stringtable.h"
#include "appcore/appservices.h"

#include <QPushButton>

#include <algorithm>

namespace kelmar {
namespace {

// Header buttons in dialog order, with their texts and dialog-unit x and width.
struct HeaderButtonSpec {
    int id;
    const char* text;
    int x;
    int width;
};
// The order matters: m_buttons, m_widths and the places in PlaceHeader use the same index. The
// buttons adjoin in dialog units, 14 + 44 = 58 being the x of the second one.
constexpr HeaderButtonSpec kHeaderButtons[] = {
    {ID_SORT_NAME, "Filename", 14, 44},      {ID_SORT_EXTENSION, "Ext", 58, 17},      {ID_SORT_SIZE, "Size", 75, 24},
    {ID_SORT_DATE, "Date and Time", 99, 51}, {ID_SORT_ATTRIBUTES, "Attrib", 150, 24},
};

FMENTRY* EntryOf(const HIERITEM* item)
{
    return item ? static_cast<FMENTRY*>(item->data) : nullptr;
}

}  // namespace

FMFILEVIEW::FMFILEVIEW(FMDOC* document, FMSPLITTER* frame, QWidget* parent)
    : QWidget(parent), m_document(document), m_frame(frame), m_list(new HIERLISTBOX(kHierIconsFileManager, true, this))
{
    m_list->setAccessibleName(QString::fromUtf8(ResourceString(IDS_FILE_PANE_NAME)));
    const QFontMetrics metrics(font());
    const int unitX = std::max(1, metrics.averageCharWidth());
    // The height is 11 dialog units, an eighth of the font height each, but at least 4 pixels more
    // than the text: a font height of 16 gives max(20, 22) = 22, one of 8 gives max(12, 11) = 12.
    const int buttonHeight = std::max(metrics.height() + 4, (11 * metrics.height()) / 8);
    for (int i = 0; i < 5; ++i) {
        const HeaderButtonSpec& header = kHeaderButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(header.text), this);
        // The host's fonts are wider than the one the template was laid out for: never
        // narrower than the caption.
        const int width =
            std::max(header.width * unitX / 4, button->fontMetrics().horizontalAdvance(button->text()) + 8);
        // Horizontal dialog units are quarters of the average character width: with unitX 7,
        // Filename starts at 14 * 7 / 4 = 24 and is at least 44 * 7 / 4 = 77 wide.
        button->setGeometry(header.x * unitX / 4, 0, width, buttonHeight);
        // A click on a header leaves the focus where it is, so sorting does not change the frame's
        // active pane.
        button->setFocusPolicy(Qt::NoFocus);
        const int id = header.id;
        connect(button, &QPushButton::clicked, this, [this, id] { m_document->RunCommand(id); });
        m_buttons[i] = button;
    }
    // The widths the column minimums come from; taken before anything moves the buttons.
    m_widths = {m_buttons[0]->width(), m_buttons[1]->width(), m_buttons[2]->width(), m_buttons[3]->width(),
                m_buttons[4]->width()};
    m_document->AddView(this);
    connect(m_list, &HIERLISTBOX::selChanged, this, [this] { RefreshSelectionSummary(); });
    connect(m_list, &HIERLISTBOX::selectionChanged, this, [this] { RefreshSelectionSummary(); });
    connect(m_list, &HIERLISTBOX::activate, this, [this](Qt::KeyboardModifiers, QPoint) { Launch(); });
    connect(m_list, &HIERLISTBOX::buttonDown, this, [this](Qt::KeyboardModifiers modifiers, QPoint pos, bool* dragged) {
        *dragged = StartDrag(pos, modifiers);
    });
    InstallManagerDropTarget(*m_document, this, *m_list, ManagerPane::Files);
    setFocusProxy(m_list);
}

// The selected files are dragged; a move deletes those that arrived and the pane shows the rest.
bool FMFILEVIEW::StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    std::vector<FMENTRY*> entries;
    for (int row : m_list->SelectedRows()) entries.push_back(EntryOf(m_list->GetItem(row)));
    // By the time this runs the delete after a move has been carried out, so the directory is read
    // again; a copy, or a move with no arrivals, leaves the rows as they are.
    return OfferDiskDrag(*m_document, *m_list, pos, modifiers, entries, [this](const DragResult& result) {
        if (result.effect == DropEffect::Move && !result.outcome.arrivedFiles.empty())
            if (FMENTRY* current = m_document->Current()) m_document->RereadFiles(*current, false, nullptr, hintReload);
    });
}

FMFILEVIEW::~FMFILEVIEW() = default;

QPushButton* FMFILEVIEW::headerButton(int commandId) const
{
    for (int i = 0; i < 5; ++i) {
        if (kHeaderButtons[i].id == commandId) return m_buttons[i];
    }
    return nullptr;
}

void FMFILEVIEW::ApplyFont()
{
    m_list->setFont(FontFromLogFont(m_document->Font(), m_list->font()));
    m_list->SetTextColour(ColourFromRgb(m_document->TextColour()));
}

void FMFILEVIEW::BuildHeader()
{
    m_headerBuilt = true;
    // Kept as a member so that the rows in Refill and the buttons in PlaceHeader use the same
    // columns as this header, even if the document's setting changes before the next hintColumns.
    m_displayColumns = m_document->DisplayColumns();
    m_header = BuildFileHeader(m_displayColumns, m_widths);
    std::vector<HierColumn> columns;
    for (size_t i = 0; i < m_header.minWidths.size(); ++i)
        columns.push_back({m_header.minWidths[i], m_header.aligns[i]});
    m_list->SetColumns(columns, &m_header.text);
}

void FMFILEVIEW::FirstDisplay()
{
    BuildHeader();
    ApplyFont();
    m_frame->ShowStatusBar(m_document->ChildStatusBar());
    OnUpdate(nullptr, hintReload, nullptr);
    LayoutList();
}

// Hints other than the status bar and font ones refill the list. The status bar hint returns early
// because rows and header stay the same. The rest end with a relayout followed by PlaceHeader, in
// that order, since the buttons are placed from the list's own header layout.
void FMFILEVIEW::OnUpdate(host::View*, int hint, void*)
{
    if (hint == hintStatusBar) {
        m_frame->ShowStatusBar(m_document->ChildStatusBar());
        return;
    }
    if (hint == hintFont) {
        ApplyFont();
        LayoutList();
    } else {
        if (hint == hintColumns || !m_headerBuilt) BuildHeader();
        Refill();
    }
    m_list->Relayout(m_list->count(), &m_header.text);
    PlaceHeader();
}

void FMFILEVIEW::Refill()
{
    host::WaitCursor waitCursor;
    m_list->SetRedraw(false);
    // Cleared before the check for a current directory, so that without one the pane ends up
    // empty.
    m_list->ResetContent();
    const FMENTRY* current = m_document->Current();
    if (current == nullptr) {
        // Drawing was turned off above, so this way out has to turn it on again too.
        m_list->SetRedraw(true);
        return;
    }
    uint64_t total = 0;
    const std::vector<DisplayLine> lines = BuildFileLines(*current, m_displayColumns, m_document->NameCase(),
                                                          m_document->SortKey(), m_document->ReverseSort(), total);
    for (const DisplayLine& line : lines) m_list->AddItem(std::make_unique<HIERITEM>(line.text, 0, line.item));
    m_frame->SetStatusText(1, TotalText(static_cast<int>(lines.size()), total));
    RefreshSelectionSummary();
    m_list->SetRedraw(true);
}

// Column positions come from the list and are relative to it, so its x is added. The button of a
// hidden column keeps its old geometry, and a visible one is at least 1 wide.
void FMFILEVIEW::PlaceHeader()
{
    const HierHeaderLayout layout = m_list->GetHeaderLayout();
    const HeaderPlacement place = PlaceFileHeaderButtons(m_displayColumns, layout.x, layout.lastWidth, layout.gap);
    const HeaderButtonPlace* places[] = {&place.name, &place.ext, &place.size, &place.date, &place.attrib};
    const int offset = m_list->x();
    for (int i = 0; i < 5; ++i) {
        QPushButton* button = m_buttons[i];
        button->setVisible(places[i]->visible);
        if (places[i]->visible)
            button->setGeometry(offset + places[i]->x, button->y(), std::max(places[i]->width, 1), button->height());
    }
}

void FMFILEVIEW::RefreshSelectionSummary()
{
    uint64_t bytes = 0;
    const std::vector<HIERITEM*> selected = m_list->GetSelectedItems();
    for (const HIERITEM* item : selected) {
        if (const FMENTRY* entry = EntryOf(item)) bytes += entry->size;
    }
    m_frame->SetStatusText(0, SelectedText(static_cast<int>(selected.size()), bytes));
}

void FMFILEVIEW::LayoutList()
{
    // QRect::bottom is one less than y plus height, so a button 22 high at 0 gives 21 + 2 = 23,
    // with one pixel row free between them. In a pane 200 high the list then gets 200 - 3 - 23 =
    // 174.
    const int top = m_buttons[0]->geometry().bottom() + 2;
    m_list->setGeometry(m_list->x(), top, std::max(1, width() - 3 - m_list->x()), std::max(1, height() - 3 - top));
}

void FMFILEVIEW::resizeEvent(QResizeEvent*)
{
    LayoutList();
}

void FMFILEVIEW::SetRedraw(bool on)
{
    m_list->SetRedraw(on);
}

// Names are kept rather than rows or entry pointers, because a refresh rebuilds both.
FMFILEVIEW::Selection FMFILEVIEW::SelectedNames() const
{
    Selection selection;
    for (const HIERITEM* item : m_list->GetSelectedItems())
        if (const FMENTRY* entry = EntryOf(item)) selection.names.push_back(entry->name);
    if (const FMENTRY* caret = EntryOf(m_list->GetItem(m_list->caretRow()))) selection.caret = caret->name;
    return selection;
}

void FMFILEVIEW::SelectNames(const Selection& selection)
{
    if (selection.names.empty() && selection.caret.empty()) return;
    m_list->DeselectAll();
    for (int row = 0; row < m_list->count(); ++row) {
        const FMENTRY* entry = EntryOf(m_list->GetItem(row));
        if (entry == nullptr) continue;
        if (entry->name == selection.caret) m_list->SetCurrentRow(row);
        if (std::find(selection.names.begin(), selection.names.end(), entry->name) != selection.names.end())
            m_list->SetSelected(row, true);
    }
    RefreshSelectionSummary();
}

void FMFILEVIEW::DeselectAll()
{
    m_list->DeselectAll();
}

bool FMFILEVIEW::RemoveRow(int row)
{
    return m_list->DeleteItem(row);
}

void FMFILEVIEW::Launch()
{
    LaunchFile(m_list->SelectedCount(), EntryOf(m_list->GetItem(m_list->caretRow())));
}

void FMFILEVIEW::Associate()
{
    const std::vector<int> rows = m_list->SelectedRows();
    // With no row or several selected there is no single extension to preset, so the dialog gets
    // an empty string.
    const FMENTRY* entry = rows.size() == 1 ? EntryOf(m_list->GetItem(rows.front())) : nullptr;
    OpenAssociateDialog(entry ? ExtensionOfName(entry->name) : std::string());
}

bool FMFILEVIEW::UpdateCommand(int id, CommandState& state)
{
    switch (id) {
        case ID_DELETE:
            state.enabled = m_list->SelectedCount() > 0;
            return true;
        case ID_EDIT_SELECT_ALL:
            state.enabled = m_list->count() > 0;
            return true;
        case ID_LAUNCH:
            state.enabled = CanLaunchFile(m_list->SelectedCount(), EntryOf(m_list->GetItem(m_list->caretRow())));
            return true;
        case ID_ASSOCIATE:
            return true;
        // False lets the frame offer the command to the document next.
        default:
            return false;
    }
}

bool FMFILEVIEW::RunCommand(int id)
{
    switch (id) {
        case ID_DELETE: {
            const std::vector<int> rows = m_list->SelectedRows();
            // Runs in parallel with rows: entries[i] is the file in rows[i], so neither may be
            // filtered on its own.
            std::vector<FMENTRY*> entries;
            for (int row : rows) entries.push_back(EntryOf(m_list->GetItem(row)));
            DeleteFiles(*m_document, *this, rows, entries);
            return true;
        }
        case ID_EDIT_SELECT_ALL:
            m_list->SelectAll();
            RefreshSelectionSummary();
            return true;
        case ID_LAUNCH:
            Launch();
            return true;
        case ID_ASSOCIATE:
            Associate();
            return true;
        default:
            return false;
    }
}

}  // namespace kelmar
