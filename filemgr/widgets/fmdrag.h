#pragma once
// Dragging from and dropping onto both file manager panes.

#include "dragdrop/managerdrop.h"
#include "dragdrop/widgets/dragmime.h"

#include <QPoint>

#include <functional>
#include <vector>

namespace kelmar {

class FMDOC;
class HIERLISTBOX;

// Offers the entries for a drag from the row pressed at position; false when there is nothing to
// drag. Otherwise the press is watched: a drag runs with the document's dragBusy set, a move that
// was done deletes what arrived, and `after` gets the result; a click goes back to the list.
bool OfferDiskDrag(FMDOC& document, HIERLISTBOX& list, QPoint position, Qt::KeyboardModifiers modifiers,
                   std::vector<FMENTRY*> entries, std::function<void(const DragResult&)> after);

void InstallManagerDropTarget(FMDOC& document, QWidget* pane, HIERLISTBOX& list, ManagerPane kind);

}  // namespace kelmar
