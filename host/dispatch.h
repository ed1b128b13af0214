#pragma once
// Letting waiting window messages through during long operations, and the wait cursor.
//
// The GUI installs the hooks (processEvents, override cursor); without them the calls do
// nothing, so the layers below run headless.

#include <chrono>
#include <functional>

namespace host {

using DispatchHook = std::function<void()>;

// Installs the hook that dispatches waiting messages (empty uninstalls).
void SetDispatchHook(DispatchHook hook);

// Calls the hook at most once every 20 ms; cheap to call from tight loops and callbacks.
void DispatchWaitingMessages();
// Calls the hook now.
void DispatchWaitingMessagesNow();

// The clock behind the 20 ms limit (steady_clock::now when empty); tests install their own.
void SetDispatchClock(std::function<std::chrono::steady_clock::time_point()> clock);

struct WaitCursorHooks {
    std::function<void()> show;     // the wait cursor goes up
    std::function<void()> restore;  // the previous cursor comes back
};

void SetWaitCursorHooks(WaitCursorHooks hooks);

// Shows the wait cursor for its lifetime; Restore() brings the cursor back early. Nested
// instances show it once: the outermost one restores it.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    void Restore();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_active = true;
};

}  // namespace host
