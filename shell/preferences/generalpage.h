#pragma once

// General page (123): the [General] preferences. It may be left only when the temporary
// directory passes the asking check.

#include "shell/preferences/preferencepage.h"

class QBoxLayout;
class QLineEdit;

namespace kelmar {

class ValueScroller;

class GeneralPage : public PreferencePage {
    Q_OBJECT
public:
    static constexpr int kMaxTempPath = 132;
    explicit GeneralPage(QWidget* parent = nullptr);

    void Load(const SETTINGS& settings) override;
    // Stores only when the quiet temporary directory check passes.
    void Store(SETTINGS& settings) override;
    int SwitchFrom() override;

    ValueScroller* Delay() const { return m_delay; }

private:
    std::string TypedTempPath() const;
    // The Lowercase preference: names as stored, in lower case or in upper case.
    void AddNameCaseChoice(QBoxLayout* options);
    void EnableDelayControls();

    QLineEdit* m_tempPath;
    ValueScroller* m_delay;
};

}  // namespace kelmar
