/*
 * Checks how a message box gets its answer: from the installed prompter, or from the default
 * button when there is none. ScopedPrompter installs a prompter for one block and puts the earlier
 * one back at its end, and ScriptedPrompter does the same for itself. Because the installed
 * prompter is shared by the whole process, a test that left one behind would change the answers in
 * the tests after it.
 */
#include "host/prompter.h"
#include "host/testing/scriptedprompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace host;
using host::testing::ScriptedPrompter;

TEST(Prompter, WithoutPrompterTheDefaultButtonAnswers)
{
    ASSERT_EQ(GetPrompter(), nullptr);
    // A defaultButton of 0 means the first button of the set, so AbortRetryIgnore answers
    // kIdAbort; an explicit one such as kIdIgnore is returned as it is.
    const struct {
        Buttons buttons;
        int defaultButton;
        int answer;
    } cases[] = {
        {Buttons::Ok, 0, kIdOk},
        {Buttons::OkCancel, 0, kIdOk},
        {Buttons::OkCancel, kIdCancel, kIdCancel},
        {Buttons::YesNo, 0, kIdYes},
        {Buttons::YesNo, kIdNo, kIdNo},
        {Buttons::YesNoCancel, 0, kIdYes},
        {Buttons::RetryCancel, 0, kIdRetry},
        {Buttons::AbortRetryIgnore, 0, kIdAbort},
        {Buttons::AbortRetryIgnore, kIdIgnore, kIdIgnore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBox("q", "Kelmar", c.buttons, Icon::Question, c.defaultButton), c.answer);
}

// Keeps a copy of the latest request and answers with a fixed number, which the test expects back
// unchanged from MessageBox.
class RecordingPrompter : public Prompter {
public:
    int MessageBox(const MessageBoxRequest& request) override
    {
        last = request;
        return 42;
    }
    MessageBoxRequest last;
};

TEST(Prompter, InstalledPrompterGetsTheWholeRequestAndScopesNest)
{
    RecordingPrompter outer, inner;
    {
        // Leaving the inner block has to bring back outer, not nullptr; only the end of the outer
        // block leaves no prompter.
        ScopedPrompter installOuter(&outer);
        {
            ScopedPrompter installInner(&inner);
            EXPECT_EQ(host::MessageBox("Text", "Kelmar Warning", Buttons::RetryCancel, Icon::Stop, kIdCancel), 42);
            EXPECT_EQ(inner.last.text, "Text");
            EXPECT_EQ(inner.last.caption, "Kelmar Warning");
            EXPECT_EQ(inner.last.buttons, Buttons::RetryCancel);
            EXPECT_EQ(inner.last.icon, Icon::Stop);
            EXPECT_EQ(inner.last.defaultButton, kIdCancel);
        }
        EXPECT_EQ(GetPrompter(), &outer);
    }
    EXPECT_EQ(GetPrompter(), nullptr);
}

TEST(ScriptedPrompter, AnswersScriptedQuestionsInOrder)
{
    ScriptedPrompter prompter;
    // Empty braces for the default button accept whatever the caller passes, here kIdNo. The
    // second question names kIdOk and still matches a call that gives no default.
    prompter.Expect({"First?", "Kelmar", Buttons::YesNo, Icon::Question, {}}, kIdNo)
        .Expect({"Second", "Kelmar Message", Buttons::Ok, Icon::Information, kIdOk}, kIdOk);
    EXPECT_EQ(host::MessageBox("First?", "Kelmar", Buttons::YesNo, Icon::Question, kIdNo), kIdNo);
    EXPECT_EQ(prompter.Remaining(), 1u);
    EXPECT_EQ(host::MessageBox("Second", "Kelmar Message", Buttons::Ok, Icon::Information), kIdOk);
    EXPECT_EQ(prompter.Remaining(), 0u);
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[0].text, "First?");
}

TEST(ScriptedPrompter, FailsOnAnyDifferenceAndAnswersWithTheDefault)
{
    // Every row below differs from this request in exactly one field, so each comparison is tested
    // by itself.
    const MessageBoxRequest asked{"Text", "Kelmar", Buttons::YesNo, Icon::Exclamation, kIdNo};
    const struct {
        const char* what;
        host::testing::ExpectedQuestion expected;
    } cases[] = {
        {"text", {"Other text", "Kelmar", Buttons::YesNo, Icon::Exclamation, {}}},
        {"caption", {"Text", "Kelmar Warning", Buttons::YesNo, Icon::Exclamation, {}}},
        {"buttons", {"Text", "Kelmar", Buttons::YesNoCancel, Icon::Exclamation, {}}},
        {"icon", {"Text", "Kelmar", Buttons::YesNo, Icon::Question, {}}},
        {"default button", {"Text", "Kelmar", Buttons::YesNo, Icon::Exclamation, kIdYes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        prompter.Expect(c.expected, kIdYes);
        int answer = 0;
        // The macro demands exactly one failure containing this text. The prompter is destroyed
        // after it, still inside the loop, so a differing question must count as asked or its
        // destructor would fail the test.
        EXPECT_NONFATAL_FAILURE(answer = host::MessageBox(asked), "Question differs from the script");
        // The script offers kIdYes, but after a mismatch the request's own default button, kIdNo,
        // answers.
        EXPECT_EQ(answer, kIdNo);
    }
}

TEST(ScriptedPrompter, FailsOnUnexpectedQuestion)
{
    ScriptedPrompter prompter;
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = host::MessageBox("Surprise", "Kelmar", Buttons::OkCancel, Icon::Stop),
                            "Unexpected question: text \"Surprise\"");
    // With no default given, the first button of OkCancel answers.
    EXPECT_EQ(answer, kIdOk);
}

TEST(ScriptedPrompter, FailsWhenScriptedQuestionsRemainAndRestoresPreviousPrompter)
{
    RecordingPrompter previous;
    ScopedPrompter install(&previous);
    // Leftover questions are reported when the prompter is destroyed, so its whole lifetime has to
    // lie inside the macro's block for the failure to be caught.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompter;
            prompter.Expect({"Never asked", "Kelmar", Buttons::Ok, Icon::None, {}}, kIdOk);
            EXPECT_EQ(GetPrompter(), &prompter);
        },
        "Expected question was never asked: text \"Never asked\"");
    EXPECT_EQ(GetPrompter(), &previous);
}

}  // namespace
