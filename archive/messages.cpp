/*
 * Shows the archive layer's message boxes through the host with a fixed caption. The question
 * boxes return the host's button id unchanged, so callers comparing with kBoxYes, kBoxNo or
 * kBoxCancel rely on both sets of numbers being equal.
 */
#include "archive/messages.h"

#include "host/prompter.h"

namespace kelmar {

namespace {

host::Icon HostIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Stop: return host::Icon::Stop;
    case BoxIcon::Exclamation: return host::Icon::Exclamation;
    case BoxIcon::Question: return host::Icon::Question;
    case BoxIcon::Information: return host::Icon::Information;
    // None, and a value outside the enumeration, end up at the return below.
    case BoxIcon::None: break;
    }
    return host::Icon::None;
}

}  // namespace

void StopBox(const std::string& text) { host::MessageBox(text, "Kelmar", host::Buttons::Ok, host::Icon::Stop); }

void ExclamationBox(const std::string& text) {
    host::MessageBox(text, "Kelmar", host::Buttons::Ok, host::Icon::Exclamation);
}

void InformationBox(const std::string& text) {
    host::MessageBox(text, "Kelmar", host::Buttons::Ok, host::Icon::Information);
}

int YesNoBox(const std::string& text, BoxIcon icon, bool defaultNo) {
    return host::MessageBox(text, "Kelmar", host::Buttons::YesNo, HostIcon(icon), defaultNo ? host::kIdNo : 0);
}

int YesNoCancelBox(const std::string& text, BoxIcon icon) {
    return host::MessageBox(text, "Kelmar", host::Buttons::YesNoCancel, HostIcon(icon));
}

}  // namespace kelmar
