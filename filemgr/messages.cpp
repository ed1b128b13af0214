#include "filemgr/messages.h"

#include "host/prompter.h"

namespace kelmar {

std::string FormatMessage(const char* text, const std::string& argument)
{
    std::string out(text);
    if (const size_t pos = out.find("%1"); pos != std::string::npos)
        out.replace(pos, 2, argument);
    return out;
}

void ShowStop(const std::string& text)
{
    host::MessageBox(text, "Kelmar", host::Buttons::Ok, host::Icon::Stop);
}

void ShowExclamation(const std::string& text)
{
    host::MessageBox(text, "Kelmar", host::Buttons::Ok, host::Icon::Exclamation);
}

bool AskYesNo(const std::string& text)
{
    return host::MessageBox(text, "Kelmar", host::Buttons::YesNo, host::Icon::Question) == host::kIdYes;
}

}  // namespace kelmar
