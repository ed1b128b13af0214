#pragma once

// The window kinds the shell opens, installed as the factories of the document types: archive and
// self-extracting archive windows (ZIPDOC in a SPLITTER), file manager windows (FMDOC in an
// FMSPLITTER), with the Qt dialogs those windows ask through. A build without those layers
// installs nothing, so that their commands stay disabled.

#include <memory>

class QWidget;

namespace kelmar {

class KelmarApplication;

class WindowKinds {
public:
    WindowKinds();
    ~WindowKinds();
    WindowKinds(const WindowKinds&) = delete;
    WindowKinds& operator=(const WindowKinds&) = delete;

    // mainWindow: the owner of the dialogs.
    void Install(KelmarApplication& app, QWidget* mainWindow);

private:
    struct Kinds;
    std::unique_ptr<Kinds> m_kinds;
};

}  // namespace kelmar
