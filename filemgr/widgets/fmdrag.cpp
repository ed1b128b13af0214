/*
 * Connects the lists of both file manager panes to drag and drop. On the way out, a press on a row
 * is watched until it turns into a drag, which runs here to its end, or into a click that goes
 * back to the list. On the way in, hooks given to a drop target on the list's viewport choose the
 * effect and carry out the drop. The two halves meet in the document's drag-busy flag, which is
 * set around the drag and read when an effect is chosen.
 */
#include "filemgr/widgets/fmdrag.h"

#include "controls/widgets/hierlistbox.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"

namespace kelmar {

namespace {

FMENTRY* EntryOfRow(const HIERLISTBOX& list, int row)
{
    HIERITEM* item = list.GetItem(row);
    return item != nullptr ? static_cast<FMENTRY*>(item->data) : nullptr;
}

ManagerDropTarget TargetAt(FMDOC& document, QWidget* pane, HIERLISTBOX& list, ManagerPane kind)
{
    FMENTRY* marked = kind == ManagerPane::Directories ? EntryOfRow(list, list.dropTarget()) : nullptr;
    return {document, pane, kind, marked};
}

}  // namespace

bool OfferDiskDrag(FMDOC& document, HIERLISTBOX& list, QPoint position, Qt::KeyboardModifiers modifiers,
                   std::vector<FMENTRY*> entries, std::function<void(const DragResult&)> after)
{
    const int row = list.ItemFromPoint(position);
    if (row < 0 || entries.empty()) return false;
    // The third argument is the top of the row inside the list: row 7 with top row 5 and height 16
    // gives 32.
    WatchRowPress(
        list, position, (row - list.topIndex()) * list.rowHeight(), list.rowHeight(),
        [&document, &list, entries = std::move(entries), after = std::move(after)] {
            FmDragData payload{entries};
            // Taken now, while payload still holds the entries: it is moved into the mime data
            // below, and the delete after the drag needs these directories.
            const std::vector<std::string> directories = DraggedDirectories(payload);
            document.SetDragBusy(true);
            const DragResult result = ExecDrag(&list, new DragMimeData(std::move(payload)));
            document.SetDragBusy(false);
            if (result.effect == DropEffect::Move && !result.outcome.arrivedFiles.empty())
                DeleteArrivedFiles(directories, result.outcome.arrivedFiles, list.window());
            after(result);
        },
        [&list, row, modifiers] { list.FinishClick(row, modifiers); });
    return true;
}

void InstallManagerDropTarget(FMDOC& document, QWidget* pane, HIERLISTBOX& list, ManagerPane kind)
{
    const bool directories = kind == ManagerPane::Directories;
    PaneDropHooks hooks;
    hooks.effect = [&document, &list, directories](DragContent content, DragKeys keys, QPoint at) {
        const int row = directories ? list.ItemFromPoint(at) : -1;
        const DropEffect effect = FileManagerPaneEffect(content, document.DragBusy(), !directories || row >= 0, keys);
        // The drop ignores its own point and reads this mark back through TargetAt, so the row
        // shown as the target is the row dropped on.
        if (directories) list.SetDropTarget(effect == DropEffect::None ? -1 : row);
        return effect;
    };
    hooks.leave = [&list, directories] {
        if (directories) list.SetDropTarget(-1);
    };
    hooks.dropOwn = [&document, pane, &list, kind](const DragMimeData& data, QPoint, DropEffect) {
        const ManagerDropTarget target = TargetAt(document, pane, list, kind);
        if (const ZipDragData* zip = data.zipData()) return DropArchiveEntriesOnDisk(target, *zip);
        return DropDiskEntries(target, *data.fmData());
    };
    hooks.dropForeign = [&document, pane, &list, kind](std::vector<std::string> paths, QPoint, DropEffect effect) {
        // Owns the entries that data points to, so it has to live until the drop is done.
        std::vector<std::unique_ptr<FMENTRY>> entries;
        const FmDragData data = ForeignPayload(paths, entries);
        if (data.entries.empty()) return;
        const std::vector<std::string> dragged = DraggedDirectories(data);
        const DropOutcome outcome = DropDiskEntries(TargetAt(document, pane, list, kind), data);
        if (effect == DropEffect::Move && outcome.done) DeleteArrivedFiles(dragged, outcome.arrivedFiles, pane);
    };
    if (directories) hooks.scrollList = &list;
    new PaneDropTarget(list.viewport(), std::move(hooks));
}

}  // namespace kelmar
