#pragma once
// A pool of worker threads running one job per index and keeping the results by index, so that
// the calling thread can take them in its own order. Used for compressing the new entries of an
// add and for testing the entries of an archive. A job is told, through the flag it is given,
// when the pool is being stopped, so that it can give up early; the destructor stops the pool,
// so a pool declared after what its jobs use never outlives it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vantzip::zip {

template <typename Result>
class OrderedPool {
public:
    using Job = std::function<Result(std::size_t index, const std::atomic<bool>& stopping)>;
    explicit OrderedPool(Job job) : m_job(std::move(job)) {}
    ~OrderedPool() { stop(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // Starts up to count workers; false when not even one could be started.
    bool start(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return !m_threads.empty();
    }

    void submit(std::size_t index)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(index);
        }
        m_workAvailable.notify_one();
    }

    // Moves the result of index into out once it is there; false when `wait` passed first.
    bool take(std::size_t index, Result& out, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_mutex);
        if (!m_resultReady.wait_for(lock, wait, [&] { return m_results.count(index) != 0; })) return false;
        auto it = m_results.find(index);
        out = std::move(it->second);
        m_results.erase(it);
        return true;
    }

    // Drops the work not yet started and waits for the workers to finish their current job.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_pending.clear();
        }
        m_jobsStop = true;
        m_workAvailable.notify_all();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

private:
    void work()
    {
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_workAvailable.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
                if (m_stopping) return;
                index = m_pending.front();
                m_pending.pop_front();
            }
            Result result = m_job(index, m_jobsStop);
            {
                std::lock_guard lock(m_mutex);
                m_results.emplace(index, std::move(result));
            }
            m_resultReady.notify_all();
        }
    }

    Job m_job;
    std::atomic<bool> m_jobsStop{false};
    std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_resultReady;
    std::deque<std::size_t> m_pending;
    std::map<std::size_t, Result> m_results;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace vantzip::zip
