/*
 * Tests a path against a list of wildcard patterns without regard to ASCII case. MatchesList folds
 * both to upper case, splits the list, then cuts the path and each pattern into name and
 * extension, which are compared separately; the first pattern that fits in both parts decides.
 * PassesAddFilter joins two such tests, one to include and one to exclude.
 */
#include "matchlist.h"

#include <algorithm>

namespace kelmar {
namespace {

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

struct NameParts {
    std::string name;
    std::string extension;
};

// Name and extension of the last path component; the extension follows the last dot.
NameParts SplitName(std::string_view path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // In a drive-relative path such as C:FOO.TXT no slash ends the drive, so its prefix is cut
    // here or it would count as part of the name.
    if (file.size() >= 2 && file[1] == ':')
        file.remove_prefix(2);
    // A.TAR.GZ splits into A.TAR and GZ. A trailing dot leaves the extension empty, so README. and
    // README act alike as patterns.
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string(file), {}};
    return {std::string(file.substr(0, dot)), std::string(file.substr(dot + 1))};
}

enum class Compared { Mismatch, Star, Equal, ShorterText, LongerText };

// Compares text and pattern position by position up to the shorter length.
Compared ComparePositions(const std::string& text, const std::string& pattern, bool starInText)
{
    const size_t n = std::min(text.size(), pattern.size());
    for (size_t i = 0; i < n; ++i) {
        // The first star settles the result, and whatever follows it in the pattern is ignored:
        // A*B accepts AXC.
        if (pattern[i] == '*' || (starInText && text[i] == '*'))
            return Compared::Star;
        // A question mark on either side fits any character but still uses up one position.
        if (text[i] != pattern[i] && text[i] != '?' && pattern[i] != '?')
            return Compared::Mismatch;
    }
    if (text.size() == pattern.size())
        return Compared::Equal;
    return text.size() < pattern.size() ? Compared::ShorterText : Compared::LongerText;
}

bool NameMatches(const std::string& name, const std::string& pattern)
{
    switch (ComparePositions(name, pattern, false)) {
    case Compared::Mismatch:
        return false;
    case Compared::Star:
    case Compared::Equal:
        return true;
    case Compared::LongerText:
        // An empty name part (".TXT") matches every name.
        return pattern.empty();
    case Compared::ShorterText:
        // The pattern is longer here, so this index is valid. A star may stand for nothing: FOO
        // fits FOO* but not FOO?.
        return pattern[name.size()] == '*';
    }
    return false;
}

bool ExtensionMatches(const std::string& extension, const std::string& pattern)
{
    switch (ComparePositions(extension, pattern, true)) {
    case Compared::Mismatch:
        return false;
    case Compared::Star:
    case Compared::Equal:
        return true;
    case Compared::LongerText:
        // A pattern without an extension ("README") takes any extension.
        return pattern.empty();
    case Compared::ShorterText:
        return pattern[extension.size()] == '*';
    }
    return false;
}

}  // namespace

std::vector<std::string> SplitPatternList(std::string_view list)
{
    std::vector<std::string> patterns;
    size_t pos = 0;
    while (pos < list.size()) {
        // Skipping separators before each pattern keeps doubled or trailing ones from producing an
        // empty pattern, which would match every path.
        const size_t start = list.find_first_not_of(kPatternSeparators, pos);
        if (start == std::string_view::npos)
            break;
        const size_t end = list.find_first_of(kPatternSeparators, start);
        patterns.emplace_back(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        pos = end == std::string_view::npos ? list.size() : end;
    }
    return patterns;
}

bool MatchesList(std::string_view path, std::string_view list, bool valueIfEmpty)
{
    // Only a list of zero length takes the default; one made of separators alone yields no
    // patterns and returns false.
    if (list.empty())
        return valueIfEmpty;
    const NameParts file = SplitName(AsciiUpper(path));
    for (const std::string& pattern : SplitPatternList(AsciiUpper(list))) {
        const NameParts parts = SplitName(pattern);
        if (NameMatches(file.name, parts.name) && ExtensionMatches(file.extension, parts.extension))
            return true;
    }
    return false;
}

bool PassesAddFilter(std::string_view path, std::string_view includeList, std::string_view excludeList)
{
    // An empty include list admits every path and an empty exclude list bars none; a path on both
    // lists is kept out.
    return MatchesList(path, includeList, true) && !MatchesList(path, excludeList, false);
}

}  // namespace kelmar
