#pragma once
// Dragging from and dropping onto both archive panes: the payload of the dragged nodes, the
// effect offered, and the drop routed to what it does to the archive.

#include "archive/zipdoc.h"
#include "dragdrop/archivedrop.h"
#include "dragdrop/widgets/dragmime.h"

#include <QPoint>

#include <functional>
#include <vector>

namespace kelmar {

class HIERLISTBOX;

// Offers the nodes for a drag from the row pressed at position; false when there is nothing to
// drag (the press is an ordinary click). Otherwise the press is watched: a drag runs with the
// document's dragBusy set and `after` gets its result; a click goes back to the list.
bool OfferArchiveDrag(ZIPDOC& document, HIERLISTBOX& list, QPoint position, Qt::KeyboardModifiers modifiers,
                      std::vector<ZIPNODE*> nodes, std::function<void(const DragResult&)> after);

// The drop side of an archive pane; markedRow gives the directory pane's row under a point
// (and marks it), or is empty for the file pane.
void InstallArchiveDropTarget(ZIPDOC& document, QWidget* pane, HIERLISTBOX& list, ArchivePane kind);

}  // namespace kelmar
