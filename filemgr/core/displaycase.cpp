/*
 * Folds text to one ASCII case, leaving digits, punctuation and bytes above 127 as they are, so
 * UTF-8 sequences survive; the one-argument DisplayCase reads the Lowercase setting again on each
 * call and hands it to the other overload.
 */
#include "displaycase.h"

#include "shell/core/settings.h"

namespace kelmar {

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string DisplayCase(std::string_view text, bool lowercase)
{
    return lowercase ? AsciiLower(text) : AsciiUpper(text);
}

std::string DisplayCase(std::string_view text)
{
    return DisplayCase(text, CurrentSettings().General.Lowercase);
}

}  // namespace kelmar
