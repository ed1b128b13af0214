/*
 * Decides whether a stored entry name is meant by a pattern or by an exact item name, on the text
 * alone. NamePattern splits and folds its pattern once, in the constructor; matches then cuts each
 * stored name into components and compares them level by level through matchComponent and
 * globMatch. The exact functions bypass all that and compare whole names after exactForm has
 * evened out the separators.
 */
#include "namematch.h"

namespace vantzip::zip {

namespace {

// Empty components are dropped, so leading, doubled and trailing separators vanish: "/a//b\" gives
// "a" and "b", and "/" gives nothing.
std::vector<std::string> splitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// "/" between levels, without the trailing separator of a directory.
std::string exactForm(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c == '\\') c = '/';
    // Takes off one separator only and leaves a leading one in place, unlike splitComponents.
    if (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

bool hasWildcard(std::string_view s)
{
    return s.find_first_of("*?") != std::string_view::npos;
}

bool globMatch(std::string_view p, std::string_view s)
{
    // Iterative "*" matching with a single backtrack point: linear for ordinary patterns.
    std::size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (starP != std::string_view::npos) {
            // The last "*" takes one more byte and the rest of the pattern is tried again. With
            // "a*bc" against "abxbc", the "*" first takes nothing and "c" fails on "x"; it then
            // grows to "b" and to "bx", after which "bc" fits. An earlier "*" need not be retried,
            // as the latest one can absorb whatever it would have.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Pattern text left over means that the name was too short, as with "ab?" against "ab".
    return pi == p.size();
}

}  // namespace

std::string foldCase(std::string_view s)
{
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = char(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (except U+00D7) are upper-case Latin-1 letters: add 0x20.
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // The lead byte stays and only the second changes: C3 89 becomes C3 A9. The length
            // never changes, so the text can be edited in place.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = char(d + 0x20);
            ++i;
        }
    }
    return out;
}

bool matchComponent(std::string_view pattern, std::string_view name, bool ignoreCase)
{
    // Must come before globMatch, which would insist on a dot in the name.
    if (pattern == "*.*") return true;
    return ignoreCase ? globMatch(foldCase(pattern), foldCase(name)) : globMatch(pattern, name);
}

bool isExactName(std::string_view name, std::string_view storedName)
{
    std::string wanted = exactForm(name);
    // An empty wanted name, from "" or "/", matches nothing, not even a stored name that also
    // reduces to empty.
    return !wanted.empty() && wanted == exactForm(storedName);
}

bool isInExactTree(std::string_view directory, std::string_view storedName)
{
    std::string dir = exactForm(directory);
    if (dir.empty()) return false;
    std::string stored = exactForm(storedName);
    // The character after the prefix must be a separator: "doc" holds "doc/a" but not "docs/a".
    return stored == dir ||
           (stored.size() > dir.size() && stored.compare(0, dir.size(), dir) == 0 && stored[dir.size()] == '/');
}

NamePattern::NamePattern(std::string_view pattern, bool ignoreCase) : m_ignoreCase(ignoreCase)
{
    if (pattern.size() >= 2 && pattern[0] == '.' && (pattern[1] == '/' || pattern[1] == '\\')) pattern.remove_prefix(2);
    std::vector<std::string> parts = splitComponents(pattern);
    // Patterns such as "", "/" and "./" leave m_empty set, and matches then refuses every name.
    if (parts.empty()) return;
    m_empty = false;
    if (m_ignoreCase)
        for (auto& p : parts) p = foldCase(p);
    m_last = parts.back();
    parts.pop_back();
    m_dirs = std::move(parts);
    m_plain = !hasWildcard(m_last);
}

bool NamePattern::matches(std::string_view storedName, bool recurse) const
{
    if (m_empty) return false;
    // Both sides are folded here when case is ignored, so the components compare as they are.
    bool everything = m_last == "*.*" || m_last == "*";
    // Every entry at any depth: any name with a component.
    if (everything && recurse && m_dirs.empty()) return storedName.find_first_not_of("/\\") != std::string_view::npos;
    std::string folded;
    // folded is declared outside the branch because storedName, and the component views cut from
    // it, point into its buffer until the function returns.
    if (m_ignoreCase) storedName = folded = foldCase(storedName);
    constexpr std::size_t kInline = 16;
    std::string_view inlineParts[kInline];
    std::vector<std::string_view> moreParts;
    std::size_t count = 0;
    auto append = [&](std::string_view part) {
        if (count < kInline)
            inlineParts[count] = part;
        else {
            // Names of up to 16 components need no vector. The seventeenth copies the first 16
            // over, so that moreParts holds the complete list.
            if (moreParts.empty()) moreParts.assign(inlineParts, inlineParts + kInline);
            moreParts.push_back(part);
        }
        ++count;
    };
    for (std::size_t i = 0; i < storedName.size();) {
        std::size_t end = storedName.find_first_of("/\\", i);
        if (end == std::string_view::npos) end = storedName.size();
        if (end > i) append(storedName.substr(i, end - i));
        i = end + 1;
    }
    if (count == 0) return false;
    const std::string_view* name = count <= kInline ? inlineParts : moreParts.data();
    auto dirsMatch = [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (!matchComponent(m_dirs[i], name[i], false)) return false;
        return true;
    };
    if (m_plain) {
        if (count != m_dirs.size() + 1 || !dirsMatch(m_dirs.size())) return false;
        return name[count - 1] == m_last;
    }
    // The directory's own entry: "dir/" against "dir\*.*".
    if (everything && count == m_dirs.size() && !m_dirs.empty() && dirsMatch(m_dirs.size())) return true;
    // The count is tested first because dirsMatch reads name[i] for each directory of the pattern
    // without checking the bound.
    if (count < m_dirs.size() + 1 || !dirsMatch(m_dirs.size())) return false;
    if (!recurse && count != m_dirs.size() + 1) return false;
    return matchComponent(m_last, name[count - 1], false);
}

bool matchesAny(const std::vector<NamePattern>& patterns, std::string_view storedName, bool recurse)
{
    for (const auto& p : patterns)
        if (p.matches(storedName, recurse)) return true;
    return false;
}

// There is no quoting, so a pattern in such a list can't contain a blank or a tab.
std::vector<std::string> splitPatternList(std::string_view list)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : list) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace vantzip::zip
