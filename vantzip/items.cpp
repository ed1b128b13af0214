#include "vantzip.h"

namespace vantzip {

namespace {

// A NUL byte cannot occur in a name or a typed pattern, so it marks the exact forms.
constexpr char kMarker = '\0';
constexpr char kExact = '=';
constexpr char kExactTree = '/';

std::string marked(char kind, std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 2);
    out.push_back(kMarker);
    out.push_back(kind);
    out.append(name);
    return out;
}

}  // namespace

std::string exactItem(std::string_view name)
{
    return marked(kExact, name);
}

std::string exactTreeItem(std::string_view directory)
{
    return marked(kExactTree, directory);
}

ItemSpec parseItem(std::string_view item)
{
    if (item.size() >= 2 && item[0] == kMarker) {
        if (item[1] == kExact) return {ItemKind::Exact, std::string(item.substr(2))};
        if (item[1] == kExactTree) return {ItemKind::ExactTree, std::string(item.substr(2))};
    }
    return {ItemKind::Pattern, std::string(item)};
}

}  // namespace vantzip
