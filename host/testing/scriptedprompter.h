#pragma once
// A Prompter for tests: answers a script of expected message boxes in order.
//
//     host::testing::ScriptedPrompter prompter;   // installs itself for its lifetime
//     prompter.Expect({.text = "Create this directory?", .buttons = host::Buttons::YesNo,
//                      .icon = host::Icon::Exclamation}, host::kIdNo);
//     ... code under test ...
//
// Each question must equal the next expected one in text, caption, buttons and icon (and in
// the default button when the expectation names one); otherwise the test fails with
// ADD_FAILURE and the question gets its default button. Expectations still unasked when the
// prompter is destroyed fail the test too.

#include "host/prompter.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace host::testing {

struct ExpectedQuestion {
    std::string text;
    std::string caption = "Kelmar";
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::optional<int> defaultButton;
};

// An expected message box: its text, icon and buttons, caption "Kelmar" unless given.
inline ExpectedQuestion Box(std::string text, Icon icon, Buttons buttons = Buttons::Ok, std::string caption = "Kelmar")
{
    ExpectedQuestion question;
    question.text = std::move(text);
    question.caption = std::move(caption);
    question.buttons = buttons;
    question.icon = icon;
    return question;
}

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // Appends a question and the button id to answer it with.
    ScriptedPrompter& Expect(ExpectedQuestion question, int answer);

    int MessageBox(const MessageBoxRequest& request) override;

    // Every question asked so far, expected or not.
    const std::vector<MessageBoxRequest>& Asked() const { return m_asked; }
    // Expectations not yet asked.
    std::size_t Remaining() const { return m_script.size(); }

private:
    struct Step {
        ExpectedQuestion question;
        int answer;
    };
    std::deque<Step> m_script;
    std::vector<MessageBoxRequest> m_asked;
    Prompter* m_previous;
};

}  // namespace host::testing
