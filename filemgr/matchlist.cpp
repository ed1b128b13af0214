#include "filemgr/matchlist.h"

#include "host/textcase.h"

#include <algorithm>

namespace kelmar {
namespace {

struct NameParts {
    std::string name;
    std::string extension;
};

// Name and extension of the last path component; the extension follows the last dot.
NameParts SplitName(std::string_view path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (file.size() >= 2 && file[1] == ':') file.remove_prefix(2);
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return {std::string(file), {}};
    return {std::string(file.substr(0, dot)), std::string(file.substr(dot + 1))};
}

enum class Compared { Mismatch, Star, Equal, ShorterText, LongerText };

// Compares text and pattern position by position up to the shorter length.
Compared ComparePositions(const std::string& text, const std::string& pattern, bool starInText)
{
    const size_t n = std::min(text.size(), pattern.size());
    for (size_t i = 0; i < n; ++i) {
        if (pattern[i] == '*' || (starInText && text[i] == '*')) return Compared::Star;
        if (text[i] != pattern[i] && text[i] != '?' && pattern[i] != '?') return Compared::Mismatch;
    }
    if (text.size() == pattern.size()) return Compared::Equal;
    return text.size() < pattern.size() ? Compared::ShorterText : Compared::LongerText;
}

// One part (name or extension). A '*' ends the comparison; in the extension
// part also a '*' of the file's own. Of two lengths that differ the shorter text
// matches only when the pattern goes on with '*'; a longer one only an empty pattern
// (".TXT" takes every name, "README" every extension).
bool PartMatches(const std::string& text, const std::string& pattern, bool starInText)
{
    switch (ComparePositions(text, pattern, starInText)) {
        case Compared::Mismatch:
            return false;
        case Compared::Star:
        case Compared::Equal:
            return true;
        case Compared::LongerText:
            return pattern.empty();
        case Compared::ShorterText:
            return pattern[text.size()] == '*';
    }
    return false;
}

}  // namespace

std::vector<std::string> SplitPatternList(std::string_view list)
{
    std::vector<std::string> patterns;
    size_t pos = 0;
    while (pos < list.size()) {
        const size_t start = list.find_first_not_of(kPatternSeparators, pos);
        if (start == std::string_view::npos) break;
        const size_t end = list.find_first_of(kPatternSeparators, start);
        patterns.emplace_back(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        pos = end == std::string_view::npos ? list.size() : end;
    }
    return patterns;
}

bool MatchesList(std::string_view path, std::string_view list, bool valueIfEmpty)
{
    if (list.empty()) return valueIfEmpty;
    const NameParts file = SplitName(host::AsciiUpper(path));
    for (const std::string& pattern : SplitPatternList(host::AsciiUpper(list))) {
        const NameParts parts = SplitName(pattern);
        if (PartMatches(file.name, parts.name, false) && PartMatches(file.extension, parts.extension, true))
            return true;
    }
    return false;
}

bool PassesAddFilter(std::string_view path, std::string_view includeList, std::string_view excludeList)
{
    return MatchesList(path, includeList, true) && !MatchesList(path, excludeList, false);
}

}  // namespace kelmar
