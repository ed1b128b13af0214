#include "bridge/testing/scriptedoverwriteasker.h"

#include <gtest/gtest.h>

namespace kelmar {

ScriptedOverwriteAsker::ScriptedOverwriteAsker()
{
    InstallOverwriteAsker(this);
}

ScriptedOverwriteAsker::~ScriptedOverwriteAsker()
{
    InstallOverwriteAsker(nullptr);
    for (const Expected& left : m_script)
        ADD_FAILURE() << "question never asked: \"" << left.text << "\" (" << left.caption << ")";
}

void ScriptedOverwriteAsker::Expect(Expected expected)
{
    m_script.push_back(std::move(expected));
}

int ScriptedOverwriteAsker::Ask(const OverwriteQuestion& question)
{
    ++m_asked;
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected question: \"" << question.text << "\" (" << question.caption << ")";
        return kAnswerCancel;
    }
    Expected expected = m_script.front();
    m_script.pop_front();
    EXPECT_EQ(question.text, expected.text);
    EXPECT_EQ(question.caption, expected.caption);
    EXPECT_EQ(question.yesToAllEnabled, expected.yesToAllEnabled) << question.text;
    EXPECT_EQ(question.defaultYes, expected.defaultYes) << question.text;
    if (expected.details)
        EXPECT_EQ(question.details, *expected.details) << question.text;
    return expected.answer;
}

}  // namespace kelmar
