#pragma once

// The window kinds the shell can open, installed as factories of the document types. A kind that
// is not built yet installs nothing, so that its commands stay disabled.

namespace kelmar {

class KelmarApplication;

class WindowKinds {
public:
    WindowKinds();
    ~WindowKinds();
    WindowKinds(const WindowKinds&) = delete;
    WindowKinds& operator=(const WindowKinds&) = delete;

    void Install(KelmarApplication& app);
};

}  // namespace kelmar
