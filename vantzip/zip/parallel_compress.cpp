/*
 * Compresses entries on worker threads and hands the results to the ready callback on the calling
 * thread, strictly in source order. The main loop submits work ahead of the entry it waits for,
 * bounded by the number of waiting entries and by their source bytes, then takes that entry from
 * the pool and passes it on. Sources that don't fit in memory skip the pool and reach ready as a
 * null entry in their turn. If the pool can't start, the calling thread does the work one entry at
 * a time.
 */
#include "parallel_compress.h"

#include "parallel_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>

namespace vantzip::zip {

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(20);
// Deep enough that the workers stay busy behind one slow source; the bytes in flight bound memory.
constexpr std::size_t kWaitingPerWorker = 256;

CompressOptions optionsForIndex(const CompressOptions& base, std::size_t index)
{
    CompressOptions o = base;
    o.progress = nullptr;
    // The seed depends on the position alone, not on which worker runs or when: base 100 gives
    // entry 3 the seed 103.
    o.seed = base.seed + index;
    return o;
}

uint64_t weightOf(const EntrySource& source)
{
    return source.isDirectory ? 0 : source.size;
}

// The calling thread does everything itself: used when no worker thread can be started.
ZipError compressSerially(const std::vector<EntrySource>& sources, const CompressOptions& options, const ReadyFn& ready,
                          const IdleFn& idle, ParallelStats* stats)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (idle && !idle()) return ZipError::Cancelled;
        if (!fitsInMemory(sources[i])) {
            if (!ready(i, nullptr)) return ZipError::Cancelled;
            continue;
        }
        PreparedEntry entry = prepareEntry(sources[i], optionsForIndex(options, i));
        if (stats) stats->peakBytesInFlight = std::max(stats->peakBytesInFlight, weightOf(sources[i]));
        if (!ready(i, &entry)) return ZipError::Cancelled;
    }
    return ZipError::None;
}

}  // namespace

unsigned defaultWorkerCount()
{
    // The cores this process may run on (taskset, cgroup cpusets), not all of the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's CPU mask is larger than cpu_set_t; the count below then
    // stands in, and as that may be 0, it is raised to 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

ZipError compressInOrder(const std::vector<EntrySource>& sources, const CompressOptions& options,
                         const ParallelOptions& parallel, const ReadyFn& ready, const IdleFn& idle,
                         ParallelStats* stats)
{
    unsigned workers = parallel.workers ? parallel.workers : defaultWorkerCount();
    // No more workers than sources: 8 asked for with 3 sources gives 3. An empty list still counts
    // as 1.
    workers = unsigned(std::min<std::size_t>(workers, std::max<std::size_t>(1, sources.size())));
    OrderedPool<PreparedEntry> pool([&](std::size_t index, const std::atomic<bool>& stopping) {
        CompressOptions o = optionsForIndex(options, index);
        // Runs on a worker, so it reads only the atomic flag and leaves the caller's own progress
        // callback alone.
        o.progress = [&stopping](int) { return !stopping.load(); };
        return prepareEntry(sources[index], o);
    });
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
                // With a limit of 100 and sizes 60, 30 and 20, the first two go out and the third
                // waits until the 60 is taken. When nothing is waiting, an entry goes out whatever
                // its size; otherwise one above the limit would never be submitted and take below
                // would wait for it forever.
                if (submittedWaiting > 0 && bytesInFlight + w > parallel.maxBytesInFlight) break;
                bytesInFlight += w;
                ++submittedWaiting;
                pool.submit(nextToSubmit);
                if (stats) stats->peakBytesInFlight = std::max(stats->peakBytesInFlight, bytesInFlight);
            }
            ++nextToSubmit;
        }
        if (!fitsInMemory(sources[next])) {
            if (!ready(next, nullptr)) return ZipError::Cancelled;
            continue;
        }
        PreparedEntry entry;
        // take gives up after kIdleInterval without a result, which lets idle run and cancel
        // during a long entry.
        while (!pool.take(next, entry, kIdleInterval)) {
            if (idle && !idle()) return ZipError::Cancelled;
        }
        // Must subtract the same weight that was added at submission, or the unsigned total would
        // drift or wrap.
        bytesInFlight -= weightOf(sources[next]);
        --submittedWaiting;
        if (!ready(next, &entry)) return ZipError::Cancelled;
    }
    return ZipError::None;
}

}  // namespace vantzip::zip
