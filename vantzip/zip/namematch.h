#pragma once
// Matching item lists against stored entry names. This is the engine's contract:
//
// - Names are compared as their bytes: "README" and "readme" are two names. Only when the
//   record asks for it (patternsIgnoreCase) do typed patterns compare without regard to case
//   (ASCII and Latin-1 letters of the UTF-8 text).
// - "\" and "/" are the same separator; a leading separator and a leading "./" of the pattern
//   are ignored, and so is the trailing "/" of a directory entry's name.
// - "?" matches one character and "*" any run of characters, neither ever a separator.
//   "*.*" as a whole component matches every name, also names without a dot.
// - A pattern whose last component has no wildcard is a plain name: it matches the entry of
//   that name (a directory entry "doc/" is matched by "doc" and "doc\"), nothing else.
// - A pattern with a wildcard in its last component, such as "dir\*.*":
//   without recursion it matches the entries directly in "dir" (files and directory entries);
//   with recursion it matches every entry at any depth below "dir" whose own name matches the
//   last component. The directory parts of the pattern ("dir") match level by level.
// - "dir\*.*" and "dir\*" also match the directory entry "dir/" itself, so that deleting or
//   extracting a directory's contents takes its own entry along.
// - An empty pattern matches nothing.
//
// Exact items (vantzip.h's exactItem, exactTreeItem) are no patterns: no character is a
// wildcard and case always counts; only the separators and a directory's trailing "/" are
// read as above.

#include <string>
#include <string_view>
#include <vector>

namespace vantzip::zip {

class NamePattern {
public:
    explicit NamePattern(std::string_view pattern, bool ignoreCase = false);
    bool matches(std::string_view storedName, bool recurse) const;
    bool isPlainName() const { return m_plain; }

private:
    std::vector<std::string> m_dirs;  // directory components, lower case when ignoring case
    std::string m_last;               // last component, likewise
    bool m_plain = true;
    bool m_empty = true;
    bool m_ignoreCase = false;
};

// True when any pattern of the list matches.
bool matchesAny(const std::vector<NamePattern>& patterns, std::string_view storedName, bool recurse);

// Wildcard match of one component ("?" one character, "*" any run, "*.*" everything).
bool matchComponent(std::string_view pattern, std::string_view name, bool ignoreCase = false);

// The exact item name (any separator, a trailing one ignored) is the stored name, byte for byte.
bool isExactName(std::string_view name, std::string_view storedName);
// The stored name is the directory of exactly that name or lies below it.
bool isInExactTree(std::string_view directory, std::string_view storedName);

// Splits a blank-separated list of patterns (include and exclude lists).
std::vector<std::string> splitPatternList(std::string_view list);

// Lower-cases ASCII and the Latin-1 letters of UTF-8 text.
std::string foldCase(std::string_view s);

}  // namespace vantzip::zip
