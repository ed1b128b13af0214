#pragma once
// Selecting the entries an item list names (the rules are in zip/namematch.h).
//
// Each item is a name or pattern. An item that matches nothing as a whole but holds blanks is
// also tried as a blank-separated list of names, since callers may join several names that way.

#include "zip/entry.h"

#include <string>
#include <vector>

namespace vantzip {

struct ItemSelection {
    std::vector<bool> selected;          // per entry, in archive order
    std::size_t count = 0;
    std::vector<std::string> unmatched;  // items (or list members) that matched no entry
};

// An empty list selects every entry.
ItemSelection selectEntries(const std::vector<zip::ZipEntry>& entries, const std::vector<std::string>& items,
                            bool recurse);

}  // namespace vantzip
