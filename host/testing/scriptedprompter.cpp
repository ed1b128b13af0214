/*
 * Plays back a queue of expected message boxes and reports every departure as a GoogleTest
 * failure. The constructor installs the object as the current prompter and keeps the one it
 * replaced; the destructor puts that one back, so nested prompters must end in reverse order.
 * Expect adds steps at the back and MessageBox takes them from the front, so questions are matched
 * strictly by order.
 */
#include "host/testing/scriptedprompter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host::testing {

namespace {

const char* ButtonsName(Buttons buttons)
{
    switch (buttons) {
        case Buttons::Ok:
            return "Ok";
        case Buttons::OkCancel:
            return "OkCancel";
        case Buttons::YesNo:
            return "YesNo";
        case Buttons::YesNoCancel:
            return "YesNoCancel";
        case Buttons::RetryCancel:
            return "RetryCancel";
        case Buttons::AbortRetryIgnore:
            return "AbortRetryIgnore";
    }
    return "?";
}

const char* IconName(Icon icon)
{
    switch (icon) {
        case Icon::None:
            return "None";
        case Icon::Stop:
            return "Stop";
        case Icon::Exclamation:
            return "Exclamation";
        case Icon::Question:
            return "Question";
        case Icon::Information:
            return "Information";
    }
    return "?";
}

std::string Describe(const std::string& text, const std::string& caption, Buttons buttons, Icon icon,
                     std::optional<int> defaultButton)
{
    std::ostringstream out;
    out << "text \"" << text << "\", caption \"" << caption << "\", buttons " << ButtonsName(buttons) << ", icon "
        << IconName(icon);
    // Left out for an expectation that names no default button, since Matches does not compare it
    // then.
    if (defaultButton) out << ", default button " << *defaultButton;
    return out.str();
}

bool Matches(const ExpectedQuestion& expected, const MessageBoxRequest& request)
{
    return expected.text == request.text && expected.caption == request.caption &&
           expected.buttons == request.buttons && expected.icon == request.icon &&
           (!expected.defaultButton || *expected.defaultButton == DefaultButtonOf(request));
}

}  // namespace

// m_previous is the last member, so the script and the record of questions exist before
// SetPrompter makes this object reachable.
ScriptedPrompter::ScriptedPrompter() : m_previous(SetPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter()
{
    SetPrompter(m_previous);
    for (const Step& step : m_script) {
        const ExpectedQuestion& q = step.question;
        ADD_FAILURE() << "Expected question was never asked: "
                      << Describe(q.text, q.caption, q.buttons, q.icon, q.defaultButton);
    }
}

ScriptedPrompter& ScriptedPrompter::Expect(ExpectedQuestion question, int answer)
{
    m_script.push_back(Step{std::move(question), answer});
    return *this;
}

int ScriptedPrompter::MessageBox(const MessageBoxRequest& request)
{
    m_asked.push_back(request);
    const std::string asked =
        Describe(request.text, request.caption, request.buttons, request.icon, DefaultButtonOf(request));
    if (m_script.empty()) {
        ADD_FAILURE() << "Unexpected question: " << asked;
        return DefaultButtonOf(request);
    }
    // The step is used up even when it does not match: with A and B scripted, asking X and then B
    // fails once for X, and B still gets its answer. An extra question, though, shifts all later
    // ones.
    Step step = std::move(m_script.front());
    m_script.pop_front();
    if (!Matches(step.question, request)) {
        const ExpectedQuestion& q = step.question;
        ADD_FAILURE() << "Question differs from the script.\n  asked:    " << asked
                      << "\n  expected: " << Describe(q.text, q.caption, q.buttons, q.icon, q.defaultButton);
        return DefaultButtonOf(request);
    }
    return step.answer;
}

}  // namespace host::testing
