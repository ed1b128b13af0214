/*
 * Converts names to the case the Lowercase setting asks for; the setting is read at each call, so
 * a change applies from the next name on.
 */
#include "archive/displaycase.h"

#include "archive/zipnode.h"
#include "shell/core/settings.h"

namespace kelmar {

std::string UpperName(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string DisplayCase(std::string_view text) {
    return CurrentSettings().General.Lowercase ? LowerName(text) : UpperName(text);
}

}  // namespace kelmar
