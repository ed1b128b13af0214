#pragma once

#include "appcore/testing/recordingappservices.h"

namespace kelmar::testing {

// Application services for file manager tests: the recording fake with one file manager window
// counted, installed for its lifetime.
class FakeAppServices : public RecordingAppServices {
public:
    FakeAppServices() : m_scope(this) { fileManagerWindows = 1; }

private:
    ScopedAppServices m_scope;
};

}  // namespace kelmar::testing
