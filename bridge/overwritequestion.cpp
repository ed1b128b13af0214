/*
 * Passes a question to the installed asker, or to a built-in one that answers Cancel, and builds
 * the size and date lines that a caller can hand over as details. The installed pointer carries no
 * ownership, so an asker has to be uninstalled before it is destroyed.
 */
#include "bridge/overwritequestion.h"

#include "strings/stringtable.h"

namespace kelmar {

namespace {

// 1234567 as "1,234,567".
std::string GroupedNumber(uint64_t value)
{
    std::string digits = std::to_string(value);
    // Works from the right so that a comma already placed never shifts a later position: 1234567
    // gets commas at 4 and then 1, while 123 starts at 0 and gets none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

class CancellingAsker : public OverwriteAsker {
public:
    int Ask(const OverwriteQuestion&) override { return kAnswerCancel; }
};

OverwriteAsker*& InstalledAsker()
{
    static OverwriteAsker* asker = nullptr;
    return asker;
}

}  // namespace

void InstallOverwriteAsker(OverwriteAsker* asker)
{
    InstalledAsker() = asker;
}

OverwriteAsker& CurrentOverwriteAsker()
{
    static CancellingAsker fallback;
    return InstalledAsker() ? *InstalledAsker() : fallback;
}

int AskOverwriteQuestion(WindowHandle parent, bool defaultYes, bool yesToAllEnabled, const std::string& text,
                         const std::string& caption, const std::string& details)
{
    OverwriteQuestion question;
    question.details = details;
    question.parent = parent;
    question.defaultYes = defaultYes;
    question.yesToAllEnabled = yesToAllEnabled;
    question.text = text;
    question.caption = caption;
    return CurrentOverwriteAsker().Ask(question);
}

std::string OverwriteDetails(const FileFacts& existing, const FileFacts& replacement)
{
    auto line = [](int id, const FileFacts& file) {
        std::string text = ResourceString(id);
        // The resource text must hold both markers, since replace throws when find returns npos.
        text.replace(text.find("%1"), 2, GroupedNumber(file.size));
        text.replace(text.find("%2"), 2, file.date);
        return text;
    };
    return line(IDS_OVERWRITE_EXISTING, existing) + "\n" + line(IDS_OVERWRITE_REPLACEMENT, replacement);
}

}  // namespace kelmar
