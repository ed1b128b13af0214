#pragma once
// An OverwriteAsker for tests: each expected question with its answer, in order. A question that
// differs from the next expected one, or one too many, fails the running test; so do expected
// questions left unasked when the asker is destroyed. Installs itself for its lifetime.

#include "bridge/overwritequestion.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace kelmar {

class ScriptedOverwriteAsker : public OverwriteAsker {
public:
    struct Expected {
        std::string text;
        std::string caption;
        bool yesToAllEnabled = false;
        bool defaultYes = true;
        int answer = kAnswerYes;
    };

    ScriptedOverwriteAsker();
    ~ScriptedOverwriteAsker() override;

    // details: the lines under the question, compared when given.
    void Expect(Expected expected, std::optional<std::string> details = std::nullopt);
    int Ask(const OverwriteQuestion& question) override;

    int AskedCount() const { return m_asked; }

private:
    std::deque<std::pair<Expected, std::optional<std::string>>> m_script;
    int m_asked = 0;
};

}  // namespace kelmar
