/*
 * Serves entry information from a vector in memory: CountEntries rewinds to the start, and
 * NextEntryInfo then hands out one entry per call until the end or a chosen failure.
 */
#pragma once
// A recorded entry listing standing in for the engine.

#include "archive/treebuild.h"
#include "vantzip/vantzip.h"

#include <string>
#include <vector>

namespace kelmar {

struct FakeEntry {
    std::string name;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    std::string date;
    uint16_t attributes = 0;
};

class FakeListing : public ArchiveListing {
public:
    // The count must be read through this->entries, since the plain name means the parameter,
    // which has already been moved from.
    explicit FakeListing(std::vector<FakeEntry> entries)
        : entries(std::move(entries)), count(static_cast<int64_t>(this->entries.size()))
    {
    }

    int64_t CountEntries(const std::string&, bool wantMessages) override
    {
        countedWithMessages = wantMessages;
        next = 0;
        return count;
    }
    bool NextEntryInfo(const std::string&, vantzip::ZIPENTRYINFO& info) override
    {
        // The end and a forced failure look the same to the caller; a failAt of -1 never matches.
        if (next == failAt || next >= static_cast<int>(entries.size())) return false;
        const FakeEntry& e = entries[next++];
        info.name = e.name;
        info.uncompressedSize = e.size;
        info.compressedSize = e.compressedSize;
        info.dateText = e.date;
        info.attributes = e.attributes;
        return true;
    }

    std::vector<FakeEntry> entries;
    // Kept apart from entries so that a test can announce a number that differs from what is
    // delivered.
    int64_t count;
    int failAt = -1;
    int next = 0;
    bool countedWithMessages = false;
};

}  // namespace kelmar
