#pragma once
// Display case: names shown to the user are lower-cased when Lowercase [General] is set, else
// upper-cased (ASCII letters only, so UTF-8 names stay intact).

#include <string>
#include <string_view>

namespace kelmar {

std::string DisplayCase(std::string_view text);
std::string UpperName(std::string_view text);

}  // namespace kelmar
