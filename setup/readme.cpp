/*
 * Offers the read-me after an installation and finds the command that opens it. TextViewerCommand
 * tries the viewer's desktop entry first.
 */
#include "setup/readme.h"

#include "host/atomicfile.h"
#include "host/desktopentry.h"
#include "host/prompter.h"
#include "host/xdgapps.h"
#include "setup/setupstrings.h"

namespace setup {

bool AskViewReadMe(const std::string& productName, const std::string& readMeName)
{
    return host::MessageBox(text::FormatText(text::kReadMeQuestion, {productName, readMeName}), readMeName,
                            host::Buttons::YesNo, host::Icon::Question) == host::kIdYes;
}

std::vector<std::string> TextViewerCommand(const std::string& textViewerId, const std::string& file)
{
    const std::string entry = host::FindDesktopEntry(host::CurrentXdgDirectories(), textViewerId);
    if (!entry.empty()) {
        // An entry that cannot be read, does not exist or yields no command falls through to
        // xdg-open, so the caller always gets a command to run.
        if (const auto text = host::ReadWholeFile(entry); text && text->exists) {
            if (auto command = host::DesktopEntryCommand(text->contents, file, entry)) return *command;
        }
    }
    return {"xdg-open", file};
}

}  // namespace setup
