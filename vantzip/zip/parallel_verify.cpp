/*
 * Tests archive entries in runs of neighbours and reports each outcome in entry order. entryRuns()
 * splits the entry list, checkRun tests one run and returns its outcomes, and testInOrder() passes
 * them to the caller's callback. The runs go through an OrderedPool when several workers are
 * available, and through the same checkRun on the calling thread otherwise. Workers share the
 * input, the entries and the runs, which they only read from.
 */
#include "parallel_verify.h"

#include "parallel_pool.h"
#include "volume_input.h"
#include "entryreader.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace vantzip::zip {

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(20);
constexpr std::size_t kWaitingPerWorker = 4;
constexpr std::size_t kRunEntries = 256;
constexpr uint64_t kRunBytes = BlockInput::kDefaultBlock;

bool placed(const ZipEntry& e)
{
    return e.localHeaderOffset != UINT64_MAX && e.regionEnd > e.localHeaderOffset;
}

}  // namespace

// The runs cover the list without gaps or overlap. An entry that has no known region, or one
// larger than kRunBytes, starts a run of its own whose region stays 0 to 0, so loadInto() reads
// nothing for it.
std::vector<EntryRun> entryRuns(const std::vector<const ZipEntry*>& entries)
{
    std::vector<EntryRun> runs;
    for (std::size_t i = 0; i < entries.size();) {
        EntryRun run{i, i + 1, 0, 0};
        const ZipEntry& first = *entries[i];
        if (placed(first) && first.regionEnd - first.localHeaderOffset <= kRunBytes) {
            run.start = first.localHeaderOffset;
            run.stop = first.regionEnd;
            while (run.end < entries.size() && run.end - run.first < kRunEntries) {
                const ZipEntry& e = *entries[run.end];
                if (!placed(e)) break;
                uint64_t start = std::min(run.start, e.localHeaderOffset);
                uint64_t stop = std::max(run.stop, e.regionEnd);
                // The limit is on the span, gaps between entries included: regions 0 to 100 and
                // 400 to 500 count as 500 bytes, not 200.
                if (stop - start > kRunBytes) break;
                run.start = start;
                run.stop = stop;
                ++run.end;
            }
        }
        runs.push_back(run);
        i = run.end;
    }
    return runs;
}

void EntryRun::loadInto(BlockInput& block) const
{
    if (stop > start) block.load(start, stop);
}

bool readsConcurrently(const ArchiveInput& input)
{
    // An input type not named here counts as unable to serve several threads.
    return dynamic_cast<const FileInput*>(&input) != nullptr || dynamic_cast<const VolumeSetInput*>(&input) != nullptr;
}

ZipError testInOrder(ArchiveInput& input, const std::vector<const ZipEntry*>& entries,
                     const std::optional<std::string>& password, const CheckedFn& checked, const IdleFn& idle,
                     unsigned workers)
{
    const std::vector<EntryRun> runs = entryRuns(entries);
    auto checkRun = [&](std::size_t index, const std::atomic<bool>& stopping) {
        const EntryRun& run = runs[index];
        // Each run has its own block, so workers do not overwrite each other's buffer.
        BlockInput block(input);
        run.loadInto(block);
        ReadOptions options;
        options.password = password;
        options.progress = [&stopping](int) { return !stopping.load(); };
        std::vector<ZipError> outcomes;
        outcomes.reserve(run.end - run.first);
        for (std::size_t i = run.first; i < run.end; ++i) {
            const ZipEntry& entry = *entries[i];
            // Entries skipped because of a stop also get None, but these outcomes are not
            // reported: the pool stops only when testInOrder() is returning.
            outcomes.push_back(
                entry.isDirectory() || stopping.load()
                    ? ZipError::None
                    : readEntry(block, entry, options, [](const uint8_t*, std::size_t) { return true; }));
        }
        return outcomes;
    };
    // Declared after runs and checkRun, so on an early return the workers are joined before the
    // things they refer to are destroyed.
    OrderedPool<std::vector<ZipError>> pool(checkRun);

    workers = workers ? workers : defaultWorkerCount();
    // With no entries this gives 0 workers, the loop below does not run and the answer is None.
    workers = unsigned(std::min<std::size_t>(workers, runs.size()));
    // One core: the calling thread tests the runs itself, with no hand-off at all.
    const bool parallel = workers > 1 && pool.start(workers);
    // With 4 workers, runs 0 to 15 are submitted at first, and each run taken lets one more in.
    const std::size_t ahead = std::size_t(workers) * kWaitingPerWorker;
    const std::atomic<bool> serial{false};
    std::size_t submitted = 0;
    for (std::size_t next = 0; next < runs.size(); ++next) {
        std::vector<ZipError> outcomes;
        if (parallel) {
            for (; submitted < runs.size() && submitted < next + ahead; ++submitted) pool.submit(submitted);
            while (!pool.take(next, outcomes, kIdleInterval)) {
                if (idle && !idle()) return ZipError::Cancelled;
            }
        } else {
            if (idle && !idle()) return ZipError::Cancelled;
            outcomes = checkRun(next, serial);
        }
        for (std::size_t k = 0; k < outcomes.size(); ++k)
            if (!checked(runs[next].first + k, outcomes[k])) return ZipError::Cancelled;
    }
    return ZipError::None;
}

}  // namespace vantzip::zip
