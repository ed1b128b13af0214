/*
 * Routes the program's message boxes to one installed prompter, held in a global pointer. The box
 * functions fill in a request and end in the MessageBox overload that takes it, which asks the
 * prompter or, when there is none, answers with the request's default button. Callers therefore
 * get a button id either way.
 */
#include "host/prompter.h"

#include <utility>

namespace host {

namespace {
Prompter* g_prompter = nullptr;
}

Prompter* SetPrompter(Prompter* prompter)
{
    return std::exchange(g_prompter, prompter);
}

Prompter* GetPrompter()
{
    return g_prompter;
}

int DefaultButtonOf(const MessageBoxRequest& request)
{
    if (request.defaultButton != 0) return request.defaultButton;
    switch (request.buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return kIdOk;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return kIdYes;
        case Buttons::RetryCancel:
            return kIdRetry;
        case Buttons::AbortRetryIgnore:
            return kIdAbort;
    }
    // Reached when the value of buttons is none of the enumerators.
    return kIdOk;
}

int MessageBox(const MessageBoxRequest& request)
{
    if (g_prompter == nullptr) return DefaultButtonOf(request);
    return g_prompter->MessageBox(request);
}

int MessageBox(std::string text, std::string caption, Buttons buttons, Icon icon, int defaultButton)
{
    return MessageBox(MessageBoxRequest{std::move(text), std::move(caption), buttons, icon, defaultButton});
}

void StopBox(const std::string& text)
{
    MessageBox(text, "Kelmar", Buttons::Ok, Icon::Stop);
}

void ExclamationBox(const std::string& text)
{
    MessageBox(text, "Kelmar", Buttons::Ok, Icon::Exclamation);
}

void InformationBox(const std::string& text)
{
    MessageBox(text, "Kelmar", Buttons::Ok, Icon::Information);
}

int YesNoBox(const std::string& text, Icon icon, bool defaultNo)
{
    // 0 leaves the choice to the button set, whose first button is Yes. Without a prompter the
    // answer is thus No when defaultNo is set, otherwise Yes.
    return MessageBox(text, "Kelmar", Buttons::YesNo, icon, defaultNo ? kIdNo : 0);
}

int YesNoCancelBox(const std::string& text, Icon icon)
{
    return MessageBox(text, "Kelmar", Buttons::YesNoCancel, icon);
}

Buttons ButtonsOfStyle(int style)
{
    // Bits above the low four do not affect the set: 0x34 gives 4, Yes and No. Values without a
    // case, 0 among them, give a single OK button.
    switch (style & 0x0F) {
        case 1:
            return Buttons::OkCancel;
        case 2:
            return Buttons::AbortRetryIgnore;
        case 3:
            return Buttons::YesNoCancel;
        case 4:
            return Buttons::YesNo;
        case 5:
            return Buttons::RetryCancel;
        default:
            return Buttons::Ok;
    }
}

}  // namespace host
