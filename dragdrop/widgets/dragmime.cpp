/*
 * Carries dragged entries between panes and to other programs over Qt's drag and drop. A press is
 * watched until it settles as a click or a drag. A drag runs in ExecDrag, whose DragMimeData holds
 * one payload and turns it into file URLs on request. On the receiving side PaneDropTarget asks
 * the pane's hooks for an effect, runs the drop and records the outcome in that same data object.
 * ExecDrag reads the outcome back once the loop returns, so an own drop must be finished before
 * its drop event ends.
 */
#include "dragdrop/widgets/dragmime.h"

#include "dragdrop/foreign.h"
#include "filemgr/fmentry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace kelmar {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

QList<QUrl> UrlsOf(const std::vector<std::string>& hostPaths)
{
    QList<QUrl> urls;
    for (const std::string& path : hostPaths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    return urls;
}

// Watches the application's input while a pressed button waits to become a drag.
class PressWatcher : public QObject {
public:
    // The tracker takes inclusive edges: a rectangle at x 100 that is 200 wide passes 299 as its
    // right edge, because QRect::right() is left + width - 1.
    PressWatcher(QWidget* owner, QRect startRect, std::function<void()> startDrag, std::function<void()> click)
        : QObject(owner),
          m_tracker(startRect.left(), startRect.top(), startRect.right(), startRect.bottom()),
          m_startDrag(std::move(startDrag)),
          m_click(std::move(click))
    {
        m_clock.start();
        m_hold.setSingleShot(true);
        // A button held still sends no events, so this timer is what lets the tracker see that the
        // hold time has passed.
        connect(&m_hold, &QTimer::timeout, this, [this] {
            m_tracker.Elapsed(m_clock.elapsed());
            Settle();
        });
        m_hold.start(DragStartTracker::kHoldMilliseconds);
        // The filter sits on the application because the pointer may leave the owner while the
        // button is down, and the moves then go to other widgets.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_settled) return false;
        switch (event->type()) {
            case QEvent::MouseMove: {
                auto* move = static_cast<QMouseEvent*>(event);
                const QPoint p = move->globalPosition().toPoint();
                m_tracker.PointerMoved(p.x(), p.y(), (move->buttons() & Qt::LeftButton) != 0);
                break;
            }
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_tracker.ButtonReleased();
                break;
            case QEvent::MouseButtonPress:
                m_tracker.OtherButtonPressed();
                break;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) m_tracker.EscapePressed();
                break;
            default:
                break;
        }
        // Once the drag has started, the event that led to it is swallowed. An event that settles
        // as a click is passed on to its receiver.
        const bool started = m_tracker.state() == DragStartTracker::State::Started;
        Settle();
        return started;
    }

private:
    // Ends the watch with one of the two callbacks as soon as the tracker leaves Waiting. Both the
    // timer and the event filter come here, and m_settled keeps the second from running a callback
    // again.
    void Settle()
    {
        if (m_settled || m_tracker.state() == DragStartTracker::State::Waiting) return;
        // Set before the callback, together with stopping the timer and removing the filter:
        // startDrag may run a nested event loop, and its events must not reach this tracker.
        m_settled = true;
        m_hold.stop();
        qApp->removeEventFilter(this);
        if (m_tracker.state() == DragStartTracker::State::Started)
            m_startDrag();
        else
            m_click();
        // Deletion is deferred because this code still runs inside the object's own event filter
        // or timer slot.
        deleteLater();
    }

    DragStartTracker m_tracker;
    std::function<void()> m_startDrag;
    std::function<void()> m_click;
    QElapsedTimer m_clock;
    QTimer m_hold;
    bool m_settled = false;
};

}  // namespace

DragMimeData::DragMimeData(ZipDragData data) : m_zip(std::move(data)) {}
DragMimeData::DragMimeData(FmDragData data) : m_fm(std::move(data)) {}

// Called by ExecDrag after the loop. With true the payload stays, so that a late request for URLs
// can still be answered from it; with false both payloads go, and pointers from zipData() or
// fmData() become invalid.
void DragMimeData::DetachFromSource(bool droppedInOtherProgram)
{
    m_detached = true;
    if (droppedInOtherProgram) return;
    m_zip.reset();
    m_fm.reset();
}

// The own format name tells which payload is held, and it is withdrawn on detaching while the URI
// list stays.
QStringList DragMimeData::formats() const
{
    if (m_detached) return {kUriList};
    return {QString::fromLatin1(m_zip ? kZipFileFormat : kFileManagerFormat), kUriList};
}

bool DragMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

// Converts the payload to URLs on the first request and keeps the result in m_urls, so repeated
// requests do not extract the archive entries again. URLs made before detaching are still served
// after the payload is gone; with neither URLs nor payload the answer is an invalid variant.
QVariant DragMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != kUriList) return QMimeData::retrieveData(mimeType, type);
    if (!m_urls && !m_zip && !m_fm) return QVariant();
    if (!m_urls) m_urls = UrlsOf(m_zip ? ExportArchiveEntries(*m_zip) : HostPathsOfEntries(*m_fm));
    // The URLs go out as a list of variants, the form from which QMimeData builds its urls().
    QList<QVariant> list;
    for (const QUrl& url : *m_urls) list.push_back(url);
    return list;
}

const DragMimeData* OwnDragData(const QMimeData* data)
{
    return qobject_cast<const DragMimeData*>(data);
}

// Own data is recognised first because it offers URLs too, and reading those would extract archive
// entries while the pointer merely hovers. For other data one local file among the URLs is enough
// to count as foreign files; null data gives Nothing.
DragContent ContentOf(const QMimeData* data)
{
    if (const DragMimeData* own = OwnDragData(data))
        return own->zipData() != nullptr ? DragContent::ArchiveEntries : DragContent::FileManagerEntries;
    if (data != nullptr && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) return DragContent::ForeignFiles;
    return DragContent::Nothing;
}

// Drops URLs that are not local files, so the result can be shorter than the list offered. The
// data must not be null.
std::vector<std::string> LocalFilesOf(const QMimeData* data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

DragKeys KeysOf(Qt::KeyboardModifiers modifiers)
{
    return {(modifiers & Qt::AltModifier) != 0, (modifiers & Qt::ShiftModifier) != 0};
}

Qt::DropAction ActionFor(DropEffect effect)
{
    switch (effect) {
        case DropEffect::Copy:
            return Qt::CopyAction;
        case DropEffect::Move:
            return Qt::MoveAction;
        case DropEffect::None:
            break;
    }
    return Qt::IgnoreAction;
}

void AnswerDrag(QDropEvent* event, DropEffect effect)
{
    if (effect == DropEffect::None) {
        event->ignore();
        return;
    }
    event->setDropAction(ActionFor(effect));
    event->accept();
}

void WatchPress(QWidget* owner, QRect startRect, std::function<void()> startDrag, std::function<void()> click)
{
    new PressWatcher(owner, startRect, std::move(startDrag), std::move(click));
}

// Runs the drag loop and returns when it ends. The result has started set in each case, so a
// cancelled drag is told by its effect None.
DragResult ExecDrag(QWidget* source, DragMimeData* data)
{
    DragResult result;
    result.started = true;
    // The drag object may be deleted by the time exec returns. The guarded pointer shows this, and
    // data, which the drag owns, is then not touched.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (drag.isNull()) return result;
    // A drop in another process has no target widget here.
    data->DetachFromSource(action != Qt::IgnoreAction && drag->target() == nullptr);
    result.effect = action == Qt::MoveAction   ? DropEffect::Move
                    : action == Qt::CopyAction ? DropEffect::Copy
                                               : DropEffect::None;
    result.outcome = data->outcome();
    return result;
}

DragAutoScroller::DragAutoScroller(QAbstractScrollArea& list) : QObject(&list), m_list(list)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &DragAutoScroller::Tick);
}

// A running timer is left alone: restarting it on each move would keep putting off the tick while
// the pointer moves.
void DragAutoScroller::Hover(QPoint position)
{
    m_position = position;
    if (!m_timer.isActive()) m_timer.start();
}

void DragAutoScroller::Stop()
{
    m_timer.stop();
}

// Repeats on the timer, so the list goes on scrolling while the pointer rests and sends no moves.
void DragAutoScroller::Tick()
{
    QScrollBar* bar = m_list.verticalScrollBar();
    const int height = m_list.viewport()->height();
    // The edge zone is a tenth of the viewport's height but at least 8 pixels: a height of 300
    // gives 30, a height of 60 gives 8.
    const int step =
        AutoScrollStep(m_position.y(), height, std::max(8, height / 10), bar->value(), bar->minimum(), bar->maximum());
    if (step != 0) bar->setValue(bar->value() + step);
}

PaneDropTarget::PaneDropTarget(QWidget* viewport, PaneDropHooks hooks)
    : QObject(viewport), m_viewport(viewport), m_hooks(std::move(hooks))
{
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
    if (m_hooks.scrollList != nullptr) m_scroller = new DragAutoScroller(*m_hooks.scrollList);
}

// Handles the viewport's drag events itself and returns true for them, so the viewport's own
// handling does not run. Other events pass through untouched.
bool PaneDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            const QPoint at = drag->position().toPoint();
            const DropEffect effect = m_hooks.effect(ContentOf(drag->mimeData()), KeysOf(drag->modifiers()), at);
            AnswerDrag(drag, effect);
            if (m_scroller) m_scroller->Hover(at);
            return true;
        }
        case QEvent::DragLeave:
            if (m_scroller) m_scroller->Stop();
            if (m_hooks.leave) m_hooks.leave();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (m_scroller) m_scroller->Stop();
            const QPoint at = drop->position().toPoint();
            const DragContent content = ContentOf(drop->mimeData());
            // The effect is asked for again at the drop, with the position and keys of this event,
            // not taken from the last move.
            const DropEffect effect = m_hooks.effect(content, KeysOf(drop->modifiers()), at);
            if (effect == DropEffect::None) {
                if (m_hooks.leave) m_hooks.leave();
                drop->ignore();
                return true;
            }
            if (const DragMimeData* own = OwnDragData(drop->mimeData())) {
                // Runs while the source is still inside ExecDrag, which keeps the nodes the
                // payload points to valid. The outcome is recorded before returning because
                // ExecDrag copies it right after its loop.
                const DropOutcome outcome = m_hooks.dropOwn(*own, at, effect);
                own->RecordOutcome(outcome);
                if (m_hooks.leave) m_hooks.leave();
                // A drop that was not done reports IgnoreAction, so the source does not take it
                // for a finished copy or move.
                drop->setDropAction(outcome.done ? ActionFor(effect) : Qt::IgnoreAction);
                drop->accept();
                return true;
            }
            // The other program keeps its files: it is told "copied" whatever happens here.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The paths are copied out now, since the event's data cannot be relied on once the
            // handler has returned.
            std::vector<std::string> paths = LocalFilesOf(drop->mimeData());
            // With this as the context object, the deferred drop is discarded if the pane goes
            // away first.
            QTimer::singleShot(0, this, [this, paths = std::move(paths), at, effect]() mutable {
                if (m_hooks.dropForeign) m_hooks.dropForeign(std::move(paths), at, effect);
                if (m_hooks.leave) m_hooks.leave();
            });
            return true;
        }
        default:
            return false;
    }
}

void WatchRowPress(QAbstractScrollArea& list, QPoint position, int rowTop, int rowHeight,
                   std::function<void()> startDrag, std::function<void()> click)
{
    QWidget* viewport = list.viewport();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(position), viewport->mapToGlobal(QPointF(position)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Sent before WatchPress installs its filter; afterwards the watcher would take this made-up
    // release for the real one and report a click.
    QCoreApplication::sendEvent(viewport, &release);
    // In screen coordinates, to match the global positions the watcher reads. The rectangle spans
    // the viewport's full width, so moving sideways within the row does not leave it.
    const QRect start(viewport->mapToGlobal(QPoint(0, rowTop)), QSize(viewport->width(), rowHeight));
    WatchPress(&list, start, std::move(startDrag), std::move(click));
}

// The payload holds plain pointers into keep, so keep must outlive it. Filling keep again destroys
// the earlier entries and leaves an older payload pointing at nothing.
FmDragData ForeignPayload(const std::vector<std::string>& hostPaths, std::vector<std::unique_ptr<FMENTRY>>& keep)
{
    keep = EntriesForHostPaths(hostPaths);
    FmDragData data;
    for (const auto& entry : keep) data.entries.push_back(entry.get());
    return data;
}

}  // namespace kelmar
