#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

// Characters that separate the patterns of an include or exclude list.
inline constexpr std::string_view kPatternSeparators = " ,;|:";

// Splits a pattern list at runs of the separator characters.
std::vector<std::string> SplitPatternList(std::string_view list);

// Whether the file name of path matches one of the DOS wildcard patterns of
// list (name and extension matched separately, '*' ends a part, '?' is any
// one character, without regard to case). An empty list gives valueIfEmpty.
bool MatchesList(std::string_view path, std::string_view list, bool valueIfEmpty);

// The add filter: path matches the include list (an empty one lets everything
// through) and does not match the exclude list (an empty one excludes nothing).
bool PassesAddFilter(std::string_view path, std::string_view includeList, std::string_view excludeList);

}  // namespace kelmar
