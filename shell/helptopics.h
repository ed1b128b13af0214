#pragma once

// The help's topic map. The help folder holds topics.txt, one topic a line: a help context
// (65536 + command, 131072 + dialog) and the page that explains it, with an optional anchor:
//     98329 getting-started.html
//     131189 preferences.html#archive-files
// Blank lines and lines starting with "#" are left out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmar {

inline constexpr const char* kHelpTopicsFile = "topics.txt";
inline constexpr const char* kHelpContentsPage = "index.html";

struct HelpTarget {
    std::string page;
    std::string anchor;  // empty: the top of the page

    bool operator==(const HelpTarget&) const = default;
};

class HelpTopics {
public:
    // Lines that are not "number page[#anchor]" are left out.
    static HelpTopics Parse(const std::string& text);

    // The page of the context; the Contents page for a context that the map does not name.
    HelpTarget Resolve(std::uint32_t context) const;
    std::optional<HelpTarget> Find(std::uint32_t context) const;
    const std::map<std::uint32_t, HelpTarget>& All() const { return m_targets; }

private:
    std::map<std::uint32_t, HelpTarget> m_targets;
};

// Where the help folder may be, in order: help/ beside the program (the build tree),
// <prefix>/share/kelmar/help for a program in <prefix>/bin, then the program's own folder (setup
// copies the pages beside the program).
std::vector<std::string> HelpDirectoryCandidates(const std::string& programDir);

// The ids of an HTML page's elements (id="..." and the older <a name="...">).
std::vector<std::string> AnchorsOfPage(const std::string& html);

}  // namespace kelmar
