#pragma once
// The Qt transport of dragging between windows: the data object that carries one payload (and
// offers text/uri-list to other programs), the drag loop every pane runs, and automatic
// scrolling of a directory pane while something is dragged over it.

#include "dragdrop/dropeffect.h"
#include "dragdrop/payload.h"

#include <QList>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractScrollArea;
class QDropEvent;
class QWidget;

namespace kelmar {

class DragMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit DragMimeData(ZipDragData data);
    explicit DragMimeData(FmDragData data);

    const ZipDragData* zipData() const { return m_zip ? &*m_zip : nullptr; }
    const FmDragData* fmData() const { return m_fm ? &*m_fm : nullptr; }

    // The drop handler tells the source what arrived.
    void RecordOutcome(const DropOutcome& outcome) const { m_outcome = outcome; }
    const DropOutcome& outcome() const { return m_outcome; }

    // After the drag loop only text/uri-list is offered. A drop in another program still asks for
    // the files (the X drop protocol reads them after the drop returned) and they are extracted
    // then, as a nested extraction would meet the request half done; the drag object is a child
    // of the dragging pane, so the payload goes with the pane that keeps its nodes. Otherwise
    // the payload is let go at once.
    void DetachFromSource(bool droppedInOtherProgram);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    // text/uri-list for another program: archive entries are extracted on the first request.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::optional<ZipDragData> m_zip;
    std::optional<FmDragData> m_fm;
    bool m_detached = false;
    mutable std::optional<QList<QUrl>> m_urls;
    mutable DropOutcome m_outcome;
};

// Our data object when the drag comes from this program, else null.
const DragMimeData* OwnDragData(const QMimeData* data);
DragContent ContentOf(const QMimeData* data);
DragKeys KeysOf(Qt::KeyboardModifiers modifiers);
Qt::DropAction ActionFor(DropEffect effect);
// The local files of another program's drag.
std::vector<std::string> LocalFilesOf(const QMimeData* data);

// Accepts or refuses a drag enter or move event with the effect.
void AnswerDrag(QDropEvent* event, DropEffect effect);

struct DragResult {
    bool started = false;
    DropEffect effect = DropEffect::None;
    DropOutcome outcome;
};

// Watches a press that may become a drag: startDrag runs once the pointer leaves startRect
// (screen coordinates) with the button held, or after the button was held still for 30
// seconds; click runs when the button comes up, another is pressed or Esc is hit first. The
// watch is a child of owner and ends with it.
void WatchPress(QWidget* owner, QRect startRect, std::function<void()> startDrag, std::function<void()> click);

// The drag loop with copy and move allowed; the drag owns data. The drag object outlives the
// loop until the drop's receiver has read the data (Qt's X11 drag deletes it then).
DragResult ExecDrag(QWidget* source, DragMimeData* data);

// Scrolls a list one line at a time while a drag rests near its top or bottom edge.
class DragAutoScroller : public QObject {
    Q_OBJECT
public:
    explicit DragAutoScroller(QAbstractScrollArea& list);
    void Hover(QPoint position);
    void Stop();

private:
    void Tick();

    QAbstractScrollArea& m_list;
    QTimer m_timer;
    QPoint m_position;
};

// The drop side of a pane: installed on the list's viewport, it answers drag enter and move with
// the pane's effect, clears the pane's mark on leave, and runs the pane's drop. Our own payloads
// are dropped at once (they point into the dragging window, valid only during its drag loop);
// another program's files after the drop returned, so that program is not kept waiting.
struct PaneDropHooks {
    // The effect at a point, marking the drop-target row where the pane has one.
    std::function<DropEffect(DragContent content, DragKeys keys, QPoint position)> effect;
    std::function<void()> leave;
    std::function<DropOutcome(const DragMimeData& data, QPoint position, DropEffect effect)> dropOwn;
    std::function<void(std::vector<std::string> hostPaths, QPoint position, DropEffect effect)> dropForeign;
    // Given: the list scrolls while a drag rests near its top or bottom edge.
    QAbstractScrollArea* scrollList = nullptr;
};

class PaneDropTarget : public QObject {
    Q_OBJECT
public:
    PaneDropTarget(QWidget* viewport, PaneDropHooks hooks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_viewport;
    PaneDropHooks m_hooks;
    DragAutoScroller* m_scroller = nullptr;
};

// A press at position on the list row at rowTop (viewport coordinates) that may become a drag:
// ends the list's own tracking of the button, then watches the press (WatchPress) with the row's
// rectangle as the start rectangle.
void WatchRowPress(QAbstractScrollArea& list, QPoint position, int rowTop, int rowHeight,
                   std::function<void()> startDrag, std::function<void()> click);

// Another program's files as a file manager payload; the entries live in keep.
FmDragData ForeignPayload(const std::vector<std::string>& hostPaths, std::vector<std::unique_ptr<FMENTRY>>& keep);

}  // namespace kelmar
