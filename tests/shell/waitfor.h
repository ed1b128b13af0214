#pragma once
// Waiting for something the event loop brings about, in GoogleTest cases (Qt's QTRY macros
// report to Qt's own test runner, which these tests do not use).

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace kelmar::testing {

// Runs the event loop until the condition holds; false when it still does not after timeoutMs.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace kelmar::testing
