#pragma once
// What every DZIP and DUNZIP call shares: one call at a time, and the listing cache's invalidation.

#include "zip/errors.h"

#include <atomic>
#include <string>

namespace vantzip {

// Held for the length of one engine call; a second call meanwhile (from inside a callback, or
// from another thread) is refused with the busy code.
class EngineCallGuard {
public:
    EngineCallGuard();
    ~EngineCallGuard();
    EngineCallGuard(const EngineCallGuard&) = delete;
    EngineCallGuard& operator=(const EngineCallGuard&) = delete;
    bool entered() const { return m_entered; }

private:
    bool m_entered;
};

// Forgets the listing position kept for an archive that has just been changed.
void forgetListing(const std::string& hostPath);

// DZIP's code for a library failure.
int zipCodeOf(zip::ZipError error);
// DUNZIP's code for a library failure.
int unzipCodeOf(zip::ZipError error);

}  // namespace vantzip
