#pragma once

// Expected message boxes for the scripted prompter, caption "Kelmar".

#include "host/testing/scriptedprompter.h"

#include <string>

namespace kelmar {

inline host::testing::ExpectedQuestion Question(std::string text, host::Buttons buttons, host::Icon icon)
{
    host::testing::ExpectedQuestion question;
    question.text = std::move(text);
    question.buttons = buttons;
    question.icon = icon;
    return question;
}

}  // namespace kelmar
