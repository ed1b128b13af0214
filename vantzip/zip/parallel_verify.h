#pragma once
// Testing the entries of an archive on worker threads: each entry is read, decrypted, inflated
// and checked (size and CRC) on a worker with no callbacks; the results come back to the calling
// thread in the order of the entries, so that every notice and callback stays where a serial
// test would make it. The input must take reads from several threads at once.

#include "parallel_compress.h"
#include "byteio.h"
#include "entry.h"
#include "errors.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantzip::zip {

// True for inputs whose reads are independent of each other (a file, a volume set in one
// directory), false for disks that have to be asked for.
bool readsConcurrently(const ArchiveInput& input);

// A run of consecutive entries handed to a worker at once: small entries go in runs, so that the
// hand-off and the read of the archive are paid once per run rather than once per entry.
struct EntryRun {
    std::size_t first = 0;  // indexes into the entries
    std::size_t end = 0;
    uint64_t start = 0;  // the archive region the run's entries occupy, when it fits a block
    uint64_t stop = 0;
    // Reads the run's region into block in one read (nothing when it does not fit).
    void loadInto(BlockInput& block) const;
};
std::vector<EntryRun> entryRuns(const std::vector<const ZipEntry*>& entries);

// Called on the calling thread, in order, with the outcome of each entry; false stops.
using CheckedFn = std::function<bool(std::size_t index, ZipError error)>;

// Answers Cancelled when checked or idle stopped the work, else None.
ZipError testInOrder(ArchiveInput& input, const std::vector<const ZipEntry*>& entries,
                     const std::optional<std::string>& password, const CheckedFn& checked, const IdleFn& idle = {},
                     unsigned workers = 0);

}  // namespace vantzip::zip
