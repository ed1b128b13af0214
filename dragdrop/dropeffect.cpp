/*
 * Decides from the flags and coordinates passed in which effect a pane offers, when a press turns
 * into a drag, and which way a pane scrolls. The effect functions test the refusals first and read
 * the keys last. The tracker leaves Waiting once, and later events cannot change that result.
 */
#include "dragdrop/dropeffect.h"

namespace kelmar {

DropEffect EffectForKeys(DragKeys keys)
{
    return keys.alt || keys.shift ? DropEffect::Move : DropEffect::Copy;
}

DropEffect ArchivePaneEffect(DragContent content, bool dragBusy, bool existingMultiVolume, DragKeys keys)
{
    if (dragBusy || content == DragContent::Nothing || existingMultiVolume) return DropEffect::None;
    if (content == DragContent::ForeignFiles) return DropEffect::Copy;
    return EffectForKeys(keys);
}

DropEffect FileManagerPaneEffect(DragContent content, bool dragBusy, bool overTarget, DragKeys keys)
{
    if (dragBusy || content == DragContent::Nothing || !overTarget) return DropEffect::None;
    return EffectForKeys(keys);
}

DragStartTracker::DragStartTracker(int left, int top, int right, int bottom)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
{
}

void DragStartTracker::PointerMoved(int x, int y, bool buttonHeld)
{
    if (m_state != State::Waiting) return;
    // Tested before the rectangle, so a move outside it with the button already up abandons the
    // press.
    if (!buttonHeld) {
        m_state = State::Abandoned;
        return;
    }
    if (x < m_left || x > m_right || y < m_top || y > m_bottom) m_state = State::Started;
}

void DragStartTracker::ButtonReleased()
{
    if (m_state == State::Waiting) m_state = State::Abandoned;
}

void DragStartTracker::OtherButtonPressed()
{
    ButtonReleased();
}

void DragStartTracker::EscapePressed()
{
    ButtonReleased();
}

void DragStartTracker::Elapsed(int64_t milliseconds)
{
    // The argument is the whole hold time, not an increment: 29999 keeps waiting, 30000 starts.
    if (m_state == State::Waiting && milliseconds >= kHoldMilliseconds) m_state = State::Started;
}

int AutoScrollStep(int pointerY, int paneHeight, int edgeHeight, int scrollPosition, int scrollMinimum,
                   int scrollMaximum)
{
    if (pointerY < edgeHeight && scrollPosition > scrollMinimum) return -1;
    // With height 200 and edge 16, pointerY 184 scrolls down and 183 does not.
    if (pointerY >= paneHeight - edgeHeight && scrollPosition < scrollMaximum) return 1;
    return 0;
}

}  // namespace kelmar
