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

}  // namespace

bool readsConcurrently(const ArchiveInput& input) {
    return dynamic_cast<const FileInput*>(&input) != nullptr || dynamic_cast<const VolumeSetInput*>(&input) != nullptr;
}

ZipError testInOrder(ArchiveInput& input, const std::vector<const ZipEntry*>& entries,
                     const std::optional<std::string>& password, const CheckedFn& checked, const IdleFn& idle,
                     unsigned workers) {
    const std::atomic<bool> serial{false};
    auto check = [&](std::size_t index, const std::atomic<bool>& stopping) {
        const ZipEntry& entry = *entries[index];
        if (entry.isDirectory()) return ZipError::None;
        ReadOptions options;
        options.password = password;
        options.progress = [&stopping](int) { return !stopping.load(); };
        return readEntry(input, entry, options, [](const uint8_t*, std::size_t) { return true; });
    };
    OrderedPool<ZipError> pool(check);

    workers = workers ? workers : defaultWorkerCount();
    workers = unsigned(std::min<std::size_t>(workers, std::max<std::size_t>(1, entries.size())));
    const bool parallel = pool.start(workers);
    const std::size_t ahead = std::size_t(workers) * kWaitingPerWorker;
    std::size_t submitted = 0;
    for (std::size_t next = 0; next < entries.size(); ++next) {
        ZipError result = ZipError::None;
        if (parallel) {
            for (; submitted < entries.size() && submitted < next + ahead; ++submitted) pool.submit(submitted);
            while (!pool.take(next, result, kIdleInterval)) {
                if (idle && !idle()) return ZipError::Cancelled;
            }
        } else {
            if (idle && !idle()) return ZipError::Cancelled;
            result = check(next, serial);
        }
        if (!checked(next, result)) return ZipError::Cancelled;
    }
    return ZipError::None;
}

}  // namespace vantzip::zip
