/*
 * Turns an item list into one flag per archive entry. selectEntries parses each item, has
 * matcherOf build a predicate for its kind, and runs that predicate over every entry name. Items
 * that hit nothing are collected by their text.
 */
#include "itemselect.h"

#include "vantzip.h"
#include "zip/namematch.h"

#include <functional>

namespace vantzip {

namespace {

std::function<bool(std::string_view)> matcherOf(const ItemSpec& spec, const SelectOptions& options)
{
    switch (spec.kind) {
        case ItemKind::Exact:
            return [name = spec.text](std::string_view stored) { return zip::isExactName(name, stored); };
        case ItemKind::ExactTree:
            return [dir = spec.text](std::string_view stored) { return zip::isInExactTree(dir, stored); };
        case ItemKind::Pattern:
            break;
    }
    return [pattern = zip::NamePattern(spec.text, options.ignoreCase),
            recurse = options.recurse](std::string_view stored) { return pattern.matches(stored, recurse); };
}

}  // namespace

ItemSelection selectEntries(const std::vector<zip::ZipEntry>& entries, const std::vector<std::string>& items,
                            const SelectOptions& options)
{
    ItemSelection sel;
    // With no items the flags all start true and the loop below does not run, so everything stays
    // selected.
    sel.selected.assign(entries.size(), items.empty());
    for (const auto& item : items) {
        ItemSpec spec = parseItem(item);
        auto matches = matcherOf(spec, options);
        bool any = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!matches(entries[i].name)) continue;
            sel.selected[i] = true;
            any = true;
        }
        if (!any) sel.unmatched.push_back(spec.text);
    }
    // Counted from the flags afterwards, so an entry matched by two items counts once.
    for (bool b : sel.selected) sel.count += b ? 1 : 0;
    return sel;
}

}  // namespace vantzip
