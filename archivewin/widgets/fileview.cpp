/*
 * Lists the files of the document's current directory under a row of header buttons and writes the
 * status bar texts. RebuildRows is the centre: it fills the list by the document's columns and
 * sorting, then refreshes the texts, the header and the title, while OnUpdate picks it or a
 * lighter refresh by hint. Hints do nothing until OnInitialUpdate has run. Drags and the delete,
 * extract and verify commands work on a snapshot from Selection, and DeleteSelection serves the
 * Delete command, the extraction callback and drags that move.
 */
#include "archivewin/widgets/fileview.h"

#include "archivewin/widgets/listboxrows.h"
#include "archivewin/widgets/panedrag.h"
#include "archivewin/widgets/paneshared.h"
#include "archivewin/statustexts.h"
#include "archivewin/launchentry.h"
#include "appcore/launching.h"
#include "host/dispatch.h"
#include "strings/commandids.h"
#include "strings/stringtable.h"
#include "appcore/settings.h"

#include <QCloseEvent>

#include <algorithm>
#include <QPushButton>
#include <QResizeEvent>

namespace kelmar {

namespace {

// Widths and height of the header buttons in dialog units, as the pane's template lays them out.
constexpr std::array<int, kHeaderButtons> kButtonUnits = {64, 28, 40, 40, 24, 80};
constexpr int kButtonHeightUnits = 12;

}  // namespace

FILEVIEW::FILEVIEW(ZIPDOC& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_list(new HIERLISTBOX(IconSetFor(document), true, this))
{
    m_list->setAccessibleName(QString::fromUtf8(ResourceString(IDS_FILE_PANE_NAME)));
    for (int i = 0; i < kHeaderButtons; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(kHeaderButtonTexts[i]), this);
        // A click on a header button leaves the keyboard focus where it was, normally in the list.
        m_buttons[i]->setFocusPolicy(Qt::NoFocus);
        // Copied into the lambda, so that each button keeps its own command; the document runs it,
        // not this pane.
        const int id = kHeaderButtonIds[i];
        connect(m_buttons[i], &QPushButton::clicked, this, [this, id] { m_document.RunCommand(id); });
    }
    m_document.AddView(this);
    connect(m_list, &HIERLISTBOX::selectionChanged, this, &FILEVIEW::RefreshSelectionStatus);
    connect(m_list, &HIERLISTBOX::selChanged, this, &FILEVIEW::RefreshSelectionStatus);
    connect(m_list, &HIERLISTBOX::activate, this, &FILEVIEW::Activate);
    // As in the directory pane, dragged is read right after the signal, so the slot must run
    // directly.
    connect(m_list, &HIERLISTBOX::buttonDown, this, [this](Qt::KeyboardModifiers modifiers, QPoint pos, bool* dragged) {
        *dragged = StartDrag(pos, modifiers);
    });
    InstallArchiveDropTarget(m_document, this, *m_list, ArchivePane::Files);
}

FILEVIEW::~FILEVIEW() = default;

void FILEVIEW::OnInitialUpdate()
{
    // Set first, so that hints from here on are no longer dropped. The columns come before the
    // rows because RebuildRows uses their header text and display flags.
    m_initialised = true;
    MeasureButtons();
    BuildColumns();
    ApplyDocumentLook(m_document, *m_list);
    if (m_statusBar) m_statusBar->ShowStatusBar(m_document.childStatusBar);
    RebuildRows();
    LayOut();
}

// Hints that come before the initial update (the directory pane's first rebuild) find nothing to
// refresh: the initial update builds everything.
void FILEVIEW::OnUpdate(host::View*, int hint, void*)
{
    if (!m_initialised) return;
    switch (hint) {
        case kHintContentsChanged:
        case 4:
        case kHintFileNameChanged:
            return;
        case kHintFontChanged:
            ApplyDocumentLook(m_document, *m_list);
            LayOut();
            // PlaceHeader reads the header layout from the list, so the list has to be laid out
            // with the new font first.
            m_list->Relayout(m_list->count(), &m_columns.headerText);
            PlaceHeader();
            RefreshTitle();
            return;
        case kHintColumnsChanged:
            // The column set itself changed, so it is built anew; other rebuilds keep the existing
            // columns.
            RebuildRows(true);
            return;
        case kHintStatusBarChanged:
            if (m_statusBar) m_statusBar->ShowStatusBar(m_document.childStatusBar);
            return;
        default:
            RebuildRows();
            return;
    }
}

void FILEVIEW::MeasureButtons()
{
    // Measured on the first call and then kept, so BuildColumns and LayOut can both call it
    // without regard to which runs first.
    if (m_buttonWidths) return;
    const QFontMetrics metrics = fontMetrics();
    std::array<int, kHeaderButtons> widths{};
    for (int i = 0; i < kHeaderButtons; ++i) {
        // A horizontal dialog unit is a quarter of the average character width, a vertical one an
        // eighth of the font height. With width 7 and height 16, 64 units become 112 pixels and 12
        // units become 24. Multiplying before dividing keeps the rounding loss below one pixel.
        widths[i] = kButtonUnits[i] * metrics.averageCharWidth() / 4;
        m_buttons[i]->resize(widths[i], kButtonHeightUnits * metrics.height() / 8);
    }
    m_buttonWidths = widths;
}

void FILEVIEW::BuildColumns()
{
    MeasureButtons();
    // The widths are an optional that is read without a test, which is why they are measured just
    // before.
    m_columns = BuildFileColumns(m_document.displayColumns, *m_buttonWidths);
    m_list->SetColumns(m_columns.columns, &m_columns.headerText);
}

void FILEVIEW::LayOut()
{
    MeasureButtons();
    // All the buttons get the same height, so one of them tells where the list begins, one pixel
    // below.
    const int top = m_buttons[kButtonFilename]->height() + 1;
    m_list->setGeometry(0, top, std::max(0, width() - 3), std::max(0, height() - 3 - top));
}

void FILEVIEW::PlaceHeader()
{
    const auto places = PlaceHeaderButtons(m_list->GetHeaderLayout(), m_columns.displayFlags);
    for (int i = 0; i < kHeaderButtons; ++i) {
        QPushButton* button = m_buttons[i];
        // A button whose column is not shown is hidden, not deleted, so it can return when the
        // columns change.
        if (!places[i].visible) {
            button->hide();
            continue;
        }
        // Only the position and width follow the list's columns; the height stays as measured.
        button->setGeometry(places[i].x, 0, std::max(1, places[i].width), button->height());
        button->show();
        button->update();
    }
}

// Empties the list before the columns change, so that old rows are never shown under new columns.
// The header and title come last, once the rows are in place.
void FILEVIEW::RebuildRows(bool rebuildColumns)
{
    host::WaitCursor wait;
    m_list->SetRedraw(false);
    m_list->ResetContent();
    if (rebuildColumns) BuildColumns();
    ZIPNODE* directory = CurrentDirectoryOf(m_document);
    // Without a directory the list stays empty, and the status texts, header and title keep what
    // they had.
    if (!directory) {
        m_list->SetRedraw(true);
        return;
    }
    const std::vector<DisplayLine> lines = BuildFileRows(*directory, m_document.displayColumns, m_document.sortKey,
                                                         m_document.reverseSort, CurrentSettings().General.NameCase);
    for (const DisplayLine& line : lines) {
        // Each row's data is its node; Selection, CaretNode and RefreshSelectionStatus cast it
        // back, so nothing else may be stored there.
        auto* node = static_cast<ZIPNODE*>(line.item);
        m_list->AddItem(std::make_unique<HIERITEM>(line.text, 0, node, false, false, false, false, node->flags != 0));
    }
    RefreshDirectoryTotals();
    RefreshSelectionStatus();
    m_list->SetRedraw(true);
    wait.Restore();
    // Laid out once all rows are in, since PlaceHeader takes the buttons' places from the result.
    m_list->Relayout(m_list->count(), &m_columns.headerText);
    PlaceHeader();
    RefreshTitle();
}

void FILEVIEW::RefreshTitle()
{
    m_document.SetPathName(m_document.PathName(), true);
    if (titleChanged) titleChanged();
}

void FILEVIEW::SetStatus(int pane, const std::string& text)
{
    // The pane may have no status bar; the text is then dropped.
    if (m_statusBar) m_statusBar->SetPaneText(pane, text);
}

void FILEVIEW::RefreshSelectionStatus()
{
    std::vector<const ZIPNODE*> files;
    for (HIERITEM* item : m_list->GetSelectedItems()) files.push_back(static_cast<const ZIPNODE*>(item->data));
    const auto texts = SelectionStatusTexts(files);
    for (int i = 0; i < 4; ++i) SetStatus(i, texts[i]);
}

void FILEVIEW::RefreshDirectoryTotals()
{
    ZIPNODE* directory = CurrentDirectoryOf(m_document);
    if (!directory) return;
    const auto texts = DirectoryStatusTexts(*directory);
    // The four totals go to panes 5 to 8; pane 4 is the separator between the two groups.
    for (int i = 0; i < 4; ++i) SetStatus(5 + i, texts[i]);
}

FileSelection FILEVIEW::Selection() const
{
    FileSelection selection;
    // Rows and nodes are filled together, so the same index in both means the same entry; the drag
    // code relies on that.
    for (int row : m_list->SelectedRows()) {
        selection.rows.push_back(row);
        selection.nodes.push_back(static_cast<ZIPNODE*>(m_list->GetItem(row)->data));
    }
    return selection;
}

// The selected entries are dragged; a move deletes those that arrived, with the Delete command's
// prompts.
bool FILEVIEW::StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    const FileSelection selection = Selection();
    if (selection.Count() == 0) return false;
    // The callback holds its own copy of the selection, so it does not depend on what is selected
    // when the drag ends.
    return OfferArchiveDrag(m_document, *m_list, pos, modifiers, selection.nodes,
                            [this, selection](const DragResult& result) {
                                if (result.effect != DropEffect::Move) return;
                                FileSelection arrived;
                                const auto& moved = result.outcome.arrivedNodes;
                                for (int i = 0; i < selection.Count(); ++i) {
                                    // Entries are matched by node pointer. If rows 2, 5 and 7 were
                                    // dragged and the node of row 5 did not arrive, rows 2 and 7
                                    // are deleted and 5 stays.
                                    if (std::find(moved.begin(), moved.end(), selection.nodes[i]) == moved.end())
                                        continue;
                                    arrived.rows.push_back(selection.rows[i]);
                                    arrived.nodes.push_back(selection.nodes[i]);
                                }
                                if (arrived.Count() > 0) DeleteSelection(arrived);
                            });
}

void FILEVIEW::DeleteSelection(const FileSelection& selection)
{
    ListBoxRows rows(*m_list);
    // The command works on the rows through the adapter, so the texts and the title are refreshed
    // but the list is not filled again. With any other outcome they are left alone.
    if (DeleteSelectedFiles({m_document, m_document, this}, rows, selection) != DeleteOutcome::Done) return;
    RefreshDirectoryTotals();
    RefreshSelectionStatus();
    RefreshTitle();
}

// Double-click or Enter on an entry launches it with LaunchDblClk set, otherwise extracts it.
void FILEVIEW::Activate()
{
    // Goes through RunCommand, so activating an entry behaves just like the menu command.
    RunCommand(CurrentSettings().Zip.LaunchDblClk ? ID_LAUNCH : ID_EXTRACT);
}

ZIPNODE* FILEVIEW::CaretNode() const
{
    const int caret = m_list->caretRow();
    // The caret is separate from the selection and may be on no row, so its range is checked
    // before the row is fetched.
    HIERITEM* item = caret >= 0 && caret < m_list->count() ? m_list->GetItem(caret) : nullptr;
    return item ? static_cast<ZIPNODE*>(item->data) : nullptr;
}

bool FILEVIEW::UpdateCommand(int id, CommandState& state)
{
    switch (id) {
        case ID_EXTRACT:
            state.enabled = m_list->SelectedCount() > 0;
            return true;
        case ID_VERIFY:
        case ID_MOVE:
        case ID_EDIT_SELECT_ALL:
            return true;
        case ID_LAUNCH:
            // Stays enabled with nothing selected, because LaunchEntry then answers with a
            // message. With several rows selected the caret has to be on an entry.
            state.enabled = m_list->SelectedCount() < 2 || CaretNode() != nullptr;
            return true;
        case ID_ASSOCIATE:
            return true;
        default:
            return false;
    }
}

bool FILEVIEW::RunCommand(int id)
{
    const PaneTarget target{m_document, m_document, this};
    switch (id) {
        case ID_ADD:
            m_document.AddToOpenArchive(this);
            return true;
        case ID_MOVE:
            return true;
        case ID_DELETE: {
            const FileSelection selection = Selection();
            if (selection.Count() > 0) DeleteSelection(selection);
            return true;
        }
        case ID_EXTRACT: {
            const FileSelection selection = Selection();
            // The callback refers to the local selection, so it is valid only while this call
            // runs. It deletes the same entries that were extracted, not whatever is selected by
            // then.
            if (selection.Count() > 0) ExtractSelectedFiles(target, selection, [&] { DeleteSelection(selection); });
            return true;
        }
        case ID_VERIFY: {
            const FileSelection selection = Selection();
            if (selection.Count() > 0) VerifySelectedFiles(target, selection);
            return true;
        }
        case ID_EDIT_SELECT_ALL:
            m_list->SelectAll();
            // Called here directly, so that the texts are right whether or not SelectAll sends a
            // signal.
            RefreshSelectionStatus();
            return true;
        case ID_LAUNCH:
            LaunchEntry(target, m_list->SelectedCount(), CaretNode());
            return true;
        case ID_ASSOCIATE: {
            ZIPNODE* caret = CaretNode();
            // An extension is proposed only if exactly one row is selected and the caret is on an
            // entry; otherwise the dialog gets an empty one.
            OpenAssociateDialog(m_list->SelectedCount() == 1 && caret ? ExtensionOfName(caret->spelling)
                                                                      : std::string());
            return true;
        }
        default:
            return false;
    }
}

void FILEVIEW::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void FILEVIEW::closeEvent(QCloseEvent* event)
{
    // Like the directory pane, this one refuses to close alone and asks the document to close its
    // windows.
    event->ignore();
    if (m_document.closeWindows) m_document.closeWindows();
}

}  // namespace kelmar
