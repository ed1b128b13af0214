/*
 * Runs an installed hook during long work, at a limited rate, and counts nested wait cursors. The
 * hooks, the clock and the counters are globals of the process.
 */
#include "host/dispatch.h"

#include <utility>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDispatchInterval = std::chrono::milliseconds(20);

DispatchHook g_dispatchHook;
std::function<Clock::time_point()> g_clock;
Clock::time_point g_lastDispatch;
bool g_dispatchedOnce = false;

WaitCursorHooks g_waitCursorHooks;
int g_waitCursorDepth = 0;

Clock::time_point Now()
{
    return g_clock ? g_clock() : Clock::now();
}

}  // namespace

void SetDispatchHook(DispatchHook hook)
{
    g_dispatchHook = std::move(hook);
    g_dispatchedOnce = false;
}

void SetDispatchClock(std::function<Clock::time_point()> clock)
{
    g_clock = std::move(clock);
    // Times from two different clocks cannot be compared, so the next call dispatches at once.
    g_dispatchedOnce = false;
}

void DispatchWaitingMessages()
{
    if (!g_dispatchHook) return;
    const auto now = Now();
    // After a dispatch at 100 ms, a call at 115 ms returns and one at 120 ms goes through.
    if (g_dispatchedOnce && now - g_lastDispatch < kDispatchInterval) return;
    // Recorded before the hook runs, so that a call from inside it meets the limit.
    g_lastDispatch = now;
    g_dispatchedOnce = true;
    g_dispatchHook();
}

void DispatchWaitingMessagesNow()
{
    if (!g_dispatchHook) return;
    g_lastDispatch = Now();
    g_dispatchedOnce = true;
    g_dispatchHook();
}

void SetWaitCursorHooks(WaitCursorHooks hooks)
{
    g_waitCursorHooks = std::move(hooks);
}

WaitCursor::WaitCursor()
{
    if (g_waitCursorDepth++ == 0 && g_waitCursorHooks.show) g_waitCursorHooks.show();
}

WaitCursor::~WaitCursor()
{
    Restore();
}

void WaitCursor::Restore()
{
    // Keeps the destructor from lowering the depth again after an early Restore.
    if (!m_active) return;
    m_active = false;
    if (--g_waitCursorDepth == 0 && g_waitCursorHooks.restore) g_waitCursorHooks.restore();
}

}  // namespace host
