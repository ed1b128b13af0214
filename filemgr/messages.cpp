/*
 * Fills in the first "%1" of a message text; without one the text is unchanged.
 */
#include "filemgr/messages.h"

namespace kelmar {

std::string FormatMessage(const char* text, const std::string& argument)
{
    std::string out(text);
    if (const size_t pos = out.find("%1"); pos != std::string::npos)
        out.replace(pos, 2, argument);
    return out;
}

}  // namespace kelmar
