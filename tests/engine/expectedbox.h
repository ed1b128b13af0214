/*
 * Bundles text, icon, buttons and caption into one expected question, which a test queues on the
 * scripted prompter together with the answer to give.
 */
#pragma once
// Builds the message boxes the engine tests expect.

#include "host/testing/scriptedprompter.h"

#include <string>

namespace kelmar::testing {

// The defaults describe a plain notice with a single OK button.
inline host::testing::ExpectedQuestion Box(std::string text, host::Icon icon,
                                           host::Buttons buttons = host::Buttons::Ok,
                                           std::string caption = "Kelmar")
{
    host::testing::ExpectedQuestion question;
    question.text = std::move(text);
    question.caption = std::move(caption);
    question.buttons = buttons;
    question.icon = icon;
    return question;
}

}  // namespace kelmar::testing
