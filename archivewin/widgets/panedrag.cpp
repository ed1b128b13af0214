/*
 * Turns a press on an archive row into either a drag or a click, and routes drops on a pane into
 * the archive. The document's dragBusy links the two sides: it is set while ExecDrag runs, and the
 * effect hook reads it to tell the pane's own drag from others. The callbacks hold references to
 * the document and the list, so both must stay alive as long as the callbacks can run.
 */
#include "archivewin/widgets/panedrag.h"

#include "controls/widgets/hierlistbox.h"
#include "filemgr/fmentry.h"

namespace kelmar {

namespace {

ZIPNODE* NodeOfRow(const HIERLISTBOX& list, int row)
{
    HIERITEM* item = list.GetItem(row);
    return item != nullptr ? static_cast<ZIPNODE*>(item->data) : nullptr;
}

ArchiveDropTarget TargetAt(ZIPDOC& document, QWidget* pane, HIERLISTBOX& list, ArchivePane kind)
{
    ZIPNODE* marked = kind == ArchivePane::Directories ? NodeOfRow(list, list.dropTarget()) : nullptr;
    return {document, document, pane, kind, marked};
}

}  // namespace

bool OfferArchiveDrag(ZIPDOC& document, HIERLISTBOX& list, QPoint position, Qt::KeyboardModifiers modifiers,
                      std::vector<ZIPNODE*> nodes, std::function<void(const DragResult&)> after)
{
    const int row = list.ItemFromPoint(position);
    if (row < 0 || nodes.empty()) return false;
    // Path and nodes go into the drag callback by value, since it may run after this function has
    // returned.
    const std::string archivePath = document.PathName();
    // The row's top is counted from the first visible row: row 8 with topIndex 5 and height 16
    // starts at 48.
    WatchRowPress(
        list, position, (row - list.topIndex()) * list.rowHeight(), list.rowHeight(),
        [&document, &list, archivePath, nodes = std::move(nodes), after = std::move(after)] {
            document.dragBusy = 1;
            const DragResult result = ExecDrag(&list, new DragMimeData(ZipDragData{archivePath, nodes}));
            document.dragBusy = 0;
            after(result);
        },
        [&list, row, modifiers] { list.FinishClick(row, modifiers); });
    return true;
}

void InstallArchiveDropTarget(ZIPDOC& document, QWidget* pane, HIERLISTBOX& list, ArchivePane kind)
{
    const bool directories = kind == ArchivePane::Directories;
    PaneDropHooks hooks;
    hooks.effect = [&document, &list, directories](DragContent content, DragKeys keys, QPoint at) {
        const DropEffect effect = ArchivePaneEffect(content, document.dragBusy != 0,
                                                    document.newMultiVolume && document.existingMultiVolume, keys);
        // A refused drop clears the mark with -1; otherwise the row marked here is the one
        // TargetAt reads when the drop lands.
        if (directories) list.SetDropTarget(effect == DropEffect::None ? -1 : list.ItemFromPoint(at));
        return effect;
    };
    hooks.leave = [&list, directories] {
        if (directories) list.SetDropTarget(-1);
    };
    hooks.dropOwn = [&document, pane, &list, kind](const DragMimeData& data, QPoint, DropEffect) {
        const ArchiveDropTarget target = TargetAt(document, pane, list, kind);
        if (const ZipDragData* zip = data.zipData()) return DropArchiveEntries(target, *zip);
        return DropFileManagerEntries(target, *data.fmData());
    };
    hooks.dropForeign = [&document, pane, &list, kind](std::vector<std::string> paths, QPoint, DropEffect) {
        // Owns the FMENTRY objects for the foreign paths, so it must last until
        // DropFileManagerEntries returns.
        std::vector<std::unique_ptr<FMENTRY>> entries;
        const FmDragData data = ForeignPayload(paths, entries);
        if (!data.entries.empty()) DropFileManagerEntries(TargetAt(document, pane, list, kind), data);
    };
    if (directories) hooks.scrollList = &list;
    new PaneDropTarget(list.viewport(), std::move(hooks));
}

}  // namespace kelmar
