#pragma once
// Selecting the entries an item list names (the rules are in zip/namematch.h). An item is a
// pattern, or an exact name or tree made by exactItem / exactTreeItem; each item is taken whole.

#include "zip/entry.h"

#include <string>
#include <vector>

namespace vantzip {

struct SelectOptions {
    bool recurse = false;     // patterns match below their directory too
    bool ignoreCase = false;  // patterns (never exact items) ignore case
};

struct ItemSelection {
    std::vector<bool> selected;  // per entry, in archive order
    std::size_t count = 0;
    std::vector<std::string> unmatched;  // items that matched no entry, without their marker
};

// An empty list selects every entry.
ItemSelection selectEntries(const std::vector<zip::ZipEntry>& entries, const std::vector<std::string>& items,
                            const SelectOptions& options);

}  // namespace vantzip
