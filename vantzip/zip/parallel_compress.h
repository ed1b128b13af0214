#pragma once
// Compressing the new entries of one add on worker threads, handing them over in order.
//
// Sources that fit in memory are compressed by prepareEntry() on a pool of worker threads; the
// results come back to the calling thread strictly in the order of the sources, so the writer
// appends them as a serial add would and every callback the caller makes from `ready` runs on
// the calling thread. Sources too large for memory are not compressed here: `ready` gets a null
// entry for them and the caller streams them itself, while the workers go on with what follows.
//
// Memory stays bounded: a source is handed to the workers only while the sizes of all sources
// taken but not yet handed over stay within maxBytesInFlight (one source is always allowed, so a
// single large file still goes through), and at most 256 sources per worker wait at once, so that
// one slow source does not leave the other workers idle behind it.

#include "entrycompressor.h"
#include "errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vantzip::zip {

struct ParallelOptions {
    unsigned workers = 0;  // 0: one per core
    uint64_t maxBytesInFlight = 64ull << 20;
};

// Called on the calling thread, in source order. prepared is null for a source to be streamed by
// the caller. Returning false stops the work (the call then answers Cancelled).
using ReadyFn = std::function<bool(std::size_t index, PreparedEntry* prepared)>;
// Called on the calling thread about every 20 ms while it waits for a worker; returning false
// cancels. May be empty.
using IdleFn = std::function<bool()>;

struct ParallelStats {
    uint64_t peakBytesInFlight = 0;  // the largest sum of source sizes taken and not handed over
    unsigned workers = 0;
};

// options.progress is not used (it would run on a worker); each source gets options.seed plus
// its index as its encryption seed. Errors of single entries arrive in their PreparedEntry.
ZipError compressInOrder(const std::vector<EntrySource>& sources, const CompressOptions& options,
                         const ParallelOptions& parallel, const ReadyFn& ready, const IdleFn& idle = {},
                         ParallelStats* stats = nullptr);

// The number of workers that ParallelOptions{0} means on this machine.
unsigned defaultWorkerCount();

}  // namespace vantzip::zip
