#pragma once
// What a pane offers while something is dragged over it, when a held button becomes a drag, and
// when the directory panes scroll during a drag.

#include <cstdint>

namespace kelmar {

enum class DropEffect { None, Copy, Move };

// What the dragged data carries, best first: our own payloads only come from this process.
enum class DragContent { Nothing, ArchiveEntries, FileManagerEntries, ForeignFiles };

struct DragKeys {
    bool alt = false;
    bool shift = false;
};

// Move with Alt, and with Shift (many window managers take Alt-drag for themselves).
DropEffect EffectForKeys(DragKeys keys);

// An archive pane: nothing while its own window drags or when the archive is an existing
// multi-volume set; archive entries, file manager entries and files of other programs otherwise.
// Files of other programs are always copied: the other program must not delete them.
DropEffect ArchivePaneEffect(DragContent content, bool dragBusy, bool existingMultiVolume, DragKeys keys);

// A file manager pane: nothing while its own window drags; archive entries are extracted, file
// manager entries and files of other programs copied or moved. The directory pane needs a row
// under the pointer.
DropEffect FileManagerPaneEffect(DragContent content, bool dragBusy, bool overTarget, DragKeys keys);

// The begin-drag step of every pane's drag source: a press becomes a drag once the pointer
// leaves the pressed row's rectangle with the button held, or after holding still for 30
// seconds; a release, another press or Esc before that is a click.
class DragStartTracker {
public:
    static constexpr int kHoldMilliseconds = 30000;
    enum class State { Waiting, Started, Abandoned };

    // The start rectangle in screen coordinates (right and bottom inclusive).
    DragStartTracker(int left, int top, int right, int bottom);

    void PointerMoved(int x, int y, bool buttonHeld);
    void ButtonReleased();
    void OtherButtonPressed();
    void EscapePressed();
    void Elapsed(int64_t milliseconds);

    State state() const { return m_state; }

private:
    int m_left, m_top, m_right, m_bottom;
    State m_state = State::Waiting;
};

// Automatic scrolling of a directory pane while a drag rests near its top or bottom edge: -1 one
// line up, +1 one line down, 0 none (not near an edge, or already at that end of the range).
int AutoScrollStep(int pointerY, int paneHeight, int edgeHeight, int scrollPosition, int scrollMinimum,
                   int scrollMaximum);

}  // namespace kelmar
