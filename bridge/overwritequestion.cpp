#include "bridge/overwritequestion.h"

namespace kelmar {

namespace {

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

int AskOverwriteQuestion(WindowHandle parent, bool defaultYes, bool yesToAllEnabled,
                         const std::string& text, const std::string& caption)
{
    OverwriteQuestion question;
    question.parent = parent;
    question.defaultYes = defaultYes;
    question.yesToAllEnabled = yesToAllEnabled;
    question.text = text;
    question.caption = caption;
    return CurrentOverwriteAsker().Ask(question);
}

}  // namespace kelmar
