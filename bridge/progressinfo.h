#pragma once
// The progress record an operation driver keeps on its stack and hands to the engine callbacks.

#include <cstdint>
#include <span>

namespace kelmar {

class StatusDialog;

struct PROGRESSINFO {
    uint64_t bytesDone = 0;   // bytes of the items finished so far
    uint64_t bytesTotal = 0;  // bytes of the whole operation; 0 makes the gauge read full
    // Size of each item of the operation, indexed by itemIndex. An index outside the span counts
    // as an item of size 0.
    std::span<const uint64_t> itemSizes;
    int itemIndex = 0;
    StatusDialog* statusDialog = nullptr;  // may be null: no progress display
};

}  // namespace kelmar
