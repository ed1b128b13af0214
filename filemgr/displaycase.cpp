/*
 * Leaves the case conversion to the host helpers and supplies the settings they need. DisplayPath
 * checks ShowHostPaths first, so NameCase is applied only to paths shown in DOS form.
 */
#include "filemgr/displaycase.h"

#include "host/pathforms.h"
#include "host/textcase.h"
#include "appcore/settings.h"

namespace kelmar {

std::string AsciiLower(std::string_view text)
{
    return host::AsciiLower(text);
}

std::string AsciiUpper(std::string_view text)
{
    return host::AsciiUpper(text);
}

std::string DisplayCase(std::string_view text, host::LetterCase letterCase)
{
    return host::InLetterCase(text, letterCase);
}

std::string DisplayCase(std::string_view text)
{
    return DisplayCase(text, CurrentSettings().General.NameCase);
}

std::string DisplayPath(std::string_view dosPath)
{
    if (CurrentSettings().General.ShowHostPaths) return host::ShownPath(dosPath, true);
    return DisplayCase(dosPath);
}

}  // namespace kelmar
