#pragma once
// Gives a test the default preferences and puts back the record it found when the scope ends,
// so no test sees what another one set.

#include "appcore/settings.h"

#include <utility>

namespace kelmar::testing {

class ScopedSettings {
public:
    ScopedSettings() : m_saved(std::move(CurrentSettings())) { CurrentSettings() = SETTINGS{}; }
    ~ScopedSettings() { CurrentSettings() = std::move(m_saved); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    SETTINGS m_saved;
};

}  // namespace kelmar::testing
