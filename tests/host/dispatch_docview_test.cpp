/*
 * Checks the rate limit on the dispatch hook, the nesting of wait cursors, and how documents and
 * views keep track of each other. The dispatch tests move the clock by hand, so nothing sleeps and
 * the intervals are exact. Hooks and clock outlive a single test, so they are cleared before the
 * objects their lambdas capture go away. The view tests log what arrives in OnUpdate and end the
 * lives of views and documents at different moments.
 */
#include "host/dispatch.h"
#include "host/docview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::SetDispatchClock([this] { return m_now; });
        host::SetDispatchHook([this] { ++m_calls; });
    }
    void TearDown() override
    {
        host::SetDispatchHook({});
        host::SetDispatchClock({});
    }
    Clock::time_point m_now{};
    int m_calls = 0;
};

TEST_F(DispatchTest, RateLimitedToOnceEvery20Milliseconds)
{
    host::DispatchWaitingMessages();
    EXPECT_EQ(m_calls, 1);
    // The interval counts from the last real call: 19 ms is too soon, 1 more makes 20 and calls.
    // The last step spans five intervals yet adds one call, as missed ones are not made up.
    const struct {
        std::chrono::milliseconds advance;
        int calls;
    } steps[] = {{0ms, 1}, {19ms, 1}, {1ms, 2}, {5ms, 2}, {15ms, 3}, {100ms, 4}};
    for (const auto& step : steps) {
        m_now += step.advance;
        host::DispatchWaitingMessages();
        EXPECT_EQ(m_calls, step.calls) << "after +" << step.advance.count() << " ms";
    }
}

TEST_F(DispatchTest, UnconditionalDispatchAlwaysCallsAndRestartsTheInterval)
{
    host::DispatchWaitingMessagesNow();
    host::DispatchWaitingMessagesNow();
    EXPECT_EQ(m_calls, 2);
    // 10 ms after the second forced call is too early; the next 10 complete the 20.
    m_now += 10ms;
    host::DispatchWaitingMessages();
    EXPECT_EQ(m_calls, 2);
    m_now += 10ms;
    host::DispatchWaitingMessages();
    EXPECT_EQ(m_calls, 3);
}

TEST_F(DispatchTest, UninstalledHookIsNotCalled)
{
    host::SetDispatchHook({});
    // A second is far past the interval, so the rate limit is not what keeps the count at zero.
    m_now += 1s;
    host::DispatchWaitingMessages();
    host::DispatchWaitingMessagesNow();
    EXPECT_EQ(m_calls, 0);
}

TEST(WaitCursor, NestedCursorsShowOnceAndRestoreOnce)
{
    std::vector<std::string> events;
    host::SetWaitCursorHooks({[&] { events.push_back("show"); }, [&] { events.push_back("restore"); }});
    {
        host::WaitCursor outer;
        {
            host::WaitCursor inner;
            inner.Restore();
            // A second Restore on the same cursor must not count again, or it would use up the
            // outer cursor's share.
            inner.Restore();
        }
        EXPECT_EQ(events, std::vector<std::string>{"show"});
        outer.Restore();
        EXPECT_EQ(events, (std::vector<std::string>{"show", "restore"}));
    }
    {
        host::WaitCursor again;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"show", "restore", "show", "restore"}));
    host::SetWaitCursorHooks({});
}

struct Received {
    host::View* sender;
    int hint;
    void* extra;
};

class RecordingView : public host::View {
public:
    void OnUpdate(host::View* sender, int hint, void* extra) override
    {
        received.push_back({sender, hint, extra});
        // The call is logged first, so it is on record whatever onUpdate does. Calling an empty
        // std::function would throw, hence the test.
        if (onUpdate) onUpdate();
    }
    std::vector<Received> received;
    std::function<void()> onUpdate;
};

TEST(DocView, UpdateAllViewsSkipsTheSender)
{
    host::Document doc;
    RecordingView a, b, c;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&b);
    ASSERT_EQ(doc.Views().size(), 3u);
    EXPECT_EQ(b.GetDocument(), &doc);

    int payload = 7;
    doc.UpdateAllViews(&b, 2, &payload);
    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_TRUE(b.received.empty());
    ASSERT_EQ(c.received.size(), 1u);
    EXPECT_EQ(a.received[0].sender, &b);
    EXPECT_EQ(a.received[0].hint, 2);
    EXPECT_EQ(a.received[0].extra, &payload);

    doc.UpdateAllViews(nullptr, 0);
    EXPECT_EQ(b.received.size(), 1u);
    EXPECT_EQ(b.received[0].extra, nullptr);
}

TEST(DocView, ViewRemovedDuringUpdateIsNotCalled)
{
    host::Document doc;
    RecordingView first;
    auto second = std::make_unique<RecordingView>();
    doc.AddView(&first);
    doc.AddView(second.get());
    // Destroying a view also takes it out of its document, here while UpdateAllViews is still
    // running, so the walk must cope with a list that shrinks under it.
    first.onUpdate = [&] { second.reset(); };
    doc.UpdateAllViews(nullptr, 5);
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(doc.Views().size(), 1u);
}

TEST(DocView, LifetimesOfEitherSide)
{
    RecordingView survivor;
    {
        host::Document doc;
        {
            RecordingView shortLived;
            doc.AddView(&shortLived);
            doc.AddView(&survivor);
        }
        EXPECT_EQ(doc.Views().size(), 1u);
        host::Document other;
        other.AddView(&survivor);
        EXPECT_TRUE(doc.Views().empty()) << "a view belongs to one document";
        EXPECT_EQ(survivor.GetDocument(), &other);
    }
    // Both documents are gone by now and must have cleared the view's pointer, or it would dangle.
    EXPECT_EQ(survivor.GetDocument(), nullptr);
}

}  // namespace
