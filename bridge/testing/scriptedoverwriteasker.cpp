/*
 * Plays a queue of expected questions against the real ones and reports differences as non-fatal
 * test failures, so a mismatch still returns the scripted answer and the test runs on.
 */
#include "bridge/testing/scriptedoverwriteasker.h"

#include <gtest/gtest.h>

namespace kelmar {

ScriptedOverwriteAsker::ScriptedOverwriteAsker()
{
    InstallOverwriteAsker(this);
}

ScriptedOverwriteAsker::~ScriptedOverwriteAsker()
{
    // Restores the default asker, not one that was installed before this object.
    InstallOverwriteAsker(nullptr);
    for (const auto& [left, details] : m_script)
        ADD_FAILURE() << "question never asked: \"" << left.text << "\" (" << left.caption << ")";
}

void ScriptedOverwriteAsker::Expect(Expected expected, std::optional<std::string> details)
{
    m_script.emplace_back(std::move(expected), std::move(details));
}

int ScriptedOverwriteAsker::Ask(const OverwriteQuestion& question)
{
    ++m_asked;
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected question: \"" << question.text << "\" (" << question.caption << ")";
        // Cancel is also what the default asker answers, so an unscripted question approves
        // nothing.
        return kAnswerCancel;
    }
    // Copies the entry, because pop_front destroys the original before the comparisons use it.
    const auto [expected, details] = m_script.front();
    m_script.pop_front();
    EXPECT_EQ(question.text, expected.text);
    EXPECT_EQ(question.caption, expected.caption);
    EXPECT_EQ(question.yesToAllEnabled, expected.yesToAllEnabled) << question.text;
    EXPECT_EQ(question.defaultYes, expected.defaultYes) << question.text;
    if (details) {
        EXPECT_EQ(question.details, *details) << question.text;
    }
    return expected.answer;
}

}  // namespace kelmar
