/*
 * Converts paths between the DOS form used inside the program and the form the user sees or types.
 * Both directions go through the drive table's conversions.
 */
#include "host/pathforms.h"

#include "host/drives.h"

#include <cstdlib>

namespace host {

std::string ShownPath(std::string_view dosPath, bool hostForm)
{
    if (hostForm)
        if (std::optional<std::string> hostPath = DosToHost(dosPath)) return *hostPath;
    return std::string(dosPath);
}

std::optional<std::string> TypedPathToDos(std::string_view typed)
{
    std::string hostPath;
    if (!typed.empty() && typed.front() == '/') {
        hostPath = std::string(typed);
    } else if (typed == "~" || typed.substr(0, 2) == "~/") {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return std::nullopt;
        // With HOME "/home/me", "~/a" gives "/home/me/a" and "~" the directory itself. "~bob" does
        // not get here and is taken as DOS text.
        hostPath = std::string(home) + std::string(typed.substr(1));
    } else {
        return std::string(typed);
    }
    return HostToDos(NormaliseHostPath(hostPath));
}

}  // namespace host
