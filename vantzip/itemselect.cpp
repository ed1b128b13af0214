#include "itemselect.h"

#include "zip/namematch.h"

namespace vantzip {

namespace {

std::size_t markMatches(const std::vector<zip::ZipEntry>& entries, const std::string& item, bool recurse,
                        std::vector<bool>& selected) {
    zip::NamePattern pattern(item);
    std::size_t hits = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!pattern.matches(entries[i].name, recurse)) continue;
        ++hits;
        selected[i] = true;
    }
    return hits;
}

}  // namespace

ItemSelection selectEntries(const std::vector<zip::ZipEntry>& entries, const std::vector<std::string>& items,
                            bool recurse) {
    ItemSelection sel;
    sel.selected.assign(entries.size(), items.empty());
    for (const auto& item : items) {
        if (markMatches(entries, item, recurse, sel.selected) > 0) continue;
        std::vector<std::string> parts = zip::splitPatternList(item);
        if (parts.size() < 2) {
            sel.unmatched.push_back(item);
            continue;
        }
        for (const auto& part : parts)
            if (markMatches(entries, part, recurse, sel.selected) == 0) sel.unmatched.push_back(part);
    }
    for (bool b : sel.selected) sel.count += b ? 1 : 0;
    return sel;
}

}  // namespace vantzip
