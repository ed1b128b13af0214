/*
 * Compresses sources on a pool of threads and hands the results to the ready callback strictly in
 * source order. compressInOrder submits indexes ahead of the one it is waiting for, within limits
 * on entry count and bytes, then takes each result by index. Workers share the queue and result
 * map under one mutex, while ready and idle run only on the calling thread. Sources that do not
 * fit in memory bypass the pool and reach ready with a null entry.
 */
#include "parallel_compress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace vantzip::zip {

namespace {

// Longest wait for a result before take gives up and the caller gets a chance to run idle.
constexpr auto kIdleInterval = std::chrono::milliseconds(20);
constexpr std::size_t kWaitingPerWorker = 4;

// The seed depends on the index alone, so it is the same whichever thread takes the entry. The
// caller's progress callback is dropped, which keeps it from being called on worker threads.
CompressOptions optionsForIndex(const CompressOptions& base, std::size_t index) {
    CompressOptions o = base;
    o.progress = nullptr;
    o.seed = base.seed + index;
    return o;
}

// A pool of workers compressing sources by index; results are collected by index.
class CompressPool {
public:
    // Both arguments are kept by reference and read by the workers, so they must outlive the pool.
    CompressPool(const std::vector<EntrySource>& sources, const CompressOptions& options)
        : m_sources(sources), m_options(options) {}
    // Joining here lets compressInOrder return early on cancellation without leaving threads
    // running.
    ~CompressPool() { stop(); }
    CompressPool(const CompressPool&) = delete;
    CompressPool& operator=(const CompressPool&) = delete;

    // Starts up to count workers; false when not even one could be started.
    bool start(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // The workers already started are enough to carry on with.
                break;
            }
        }
        return !m_threads.empty();
    }

    void submit(std::size_t index) {
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(index);
        }
        m_workAvailable.notify_one();
    }

    // Moves the result of index into out once it is there; false when the wait timed out.
    bool take(std::size_t index, PreparedEntry& out) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before any waiting, so a finished result is returned at once.
        if (!m_resultReady.wait_for(lock, kIdleInterval, [&] { return m_results.count(index) != 0; }))
            return false;
        auto it = m_results.find(index);
        out = std::move(it->second);
        m_results.erase(it);
        return true;
    }

    // The flag is set under the mutex so that a worker about to wait cannot miss it. m_cancelled
    // reaches workers that are busy compressing, through their progress callback. A second call
    // finds no threads and does nothing more.
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_pending.clear();
        }
        m_cancelled = true;
        m_workAvailable.notify_all();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

private:
    void work() {
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_workAvailable.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
                if (m_stopping) return;
                index = m_pending.front();
                m_pending.pop_front();
            }
            CompressOptions options = optionsForIndex(m_options, index);
            options.progress = [this](int) { return !m_cancelled.load(); };
            // Runs without the lock, so workers compress at the same time and the caller can still
            // submit and take.
            PreparedEntry entry = prepareEntry(m_sources[index], options);
            {
                std::lock_guard lock(m_mutex);
                m_results.emplace(index, std::move(entry));
            }
            m_resultReady.notify_all();
        }
    }

    const std::vector<EntrySource>& m_sources;
    const CompressOptions& m_options;
    std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_resultReady;
    std::deque<std::size_t> m_pending;
    std::map<std::size_t, PreparedEntry> m_results;
    bool m_stopping = false;
    std::atomic<bool> m_cancelled{false};
    std::vector<std::thread> m_threads;
};

uint64_t weightOf(const EntrySource& source) { return source.isDirectory ? 0 : source.size; }

// The calling thread does everything itself: used when no worker thread can be started.
ZipError compressSerially(const std::vector<EntrySource>& sources, const CompressOptions& options,
                          const ReadyFn& ready, const IdleFn& idle, ParallelStats* stats) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (idle && !idle()) return ZipError::Cancelled;
        if (!fitsInMemory(sources[i])) {
            if (!ready(i, nullptr)) return ZipError::Cancelled;
            continue;
        }
        PreparedEntry entry = prepareEntry(sources[i], optionsForIndex(options, i));
        // One entry is held at a time here, so the peak is the largest single weight.
        if (stats) stats->peakBytesInFlight = std::max(stats->peakBytesInFlight, weightOf(sources[i]));
        if (!ready(i, &entry)) return ZipError::Cancelled;
    }
    return ZipError::None;
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown.
unsigned defaultWorkerCount() { return std::max(1u, std::thread::hardware_concurrency()); }

ZipError compressInOrder(const std::vector<EntrySource>& sources, const CompressOptions& options,
                         const ParallelOptions& parallel, const ReadyFn& ready, const IdleFn& idle,
                         ParallelStats* stats) {
    unsigned workers = parallel.workers ? parallel.workers : defaultWorkerCount();
    // No more workers than sources, but at least one: 8 workers for 3 sources become 3, and for
    // none become 1.
    workers = unsigned(std::min<std::size_t>(workers, std::max<std::size_t>(1, sources.size())));
    CompressPool pool(sources, options);
    if (!pool.start(workers)) {
        if (stats) stats->workers = 0;
        return compressSerially(sources, options, ready, idle, stats);
    }
    if (stats) stats->workers = workers;

    const std::size_t maxWaiting = std::size_t(workers) * kWaitingPerWorker;
    std::size_t nextToSubmit = 0;
    std::size_t submittedWaiting = 0;
    uint64_t bytesInFlight = 0;
    for (std::size_t next = 0; next < sources.size(); ++next) {
        // Hand out work ahead of the writer, within the bounds.
        while (nextToSubmit < sources.size() && submittedWaiting < maxWaiting) {
            const EntrySource& s = sources[nextToSubmit];
            if (fitsInMemory(s)) {
                uint64_t w = weightOf(s);
                // With a limit of 100 and weights 60, 30 and 20, the first two go out (90) and the
                // third waits until the 60 is taken. An entry is let through whatever its size
                // when nothing is waiting; otherwise one of 150 would never be submitted and the
                // take loop below would never end.
                if (submittedWaiting > 0 && bytesInFlight + w > parallel.maxBytesInFlight) break;
                bytesInFlight += w;
                ++submittedWaiting;
                pool.submit(nextToSubmit);
                if (stats) stats->peakBytesInFlight = std::max(stats->peakBytesInFlight, bytesInFlight);
            }
            ++nextToSubmit;
        }
        // Such an entry was passed over by the submitting loop, so there is no result to wait for.
        if (!fitsInMemory(sources[next])) {
            if (!ready(next, nullptr)) return ZipError::Cancelled;
            continue;
        }
        PreparedEntry entry;
        while (!pool.take(next, entry)) {
            if (idle && !idle()) return ZipError::Cancelled;
        }
        // Finished results count against the limits until they are taken, which bounds what piles
        // up behind one slow entry.
        bytesInFlight -= weightOf(sources[next]);
        --submittedWaiting;
        if (!ready(next, &entry)) return ZipError::Cancelled;
    }
    return ZipError::None;
}

}  // namespace vantzip::zip
