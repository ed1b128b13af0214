#pragma once

// Archive and self-extracting archive windows: a ZIPDOC in a SPLITTER, opened through the
// document types; and the services those windows need from the running program (the Qt archive
// dialogs, the screen resolution, showing an archive's comment after it opened).

#include "shell/childwindows.h"

#include <memory>

class QWidget;

namespace kelmar {

std::unique_ptr<ChildWindowFactory> MakeArchiveWindowFactory(DocumentKind kind);

// Installed for its lifetime.
class ArchiveWindowServices {
public:
    explicit ArchiveWindowServices(QWidget* mainWindow);
    ~ArchiveWindowServices();
    ArchiveWindowServices(const ArchiveWindowServices&) = delete;
    ArchiveWindowServices& operator=(const ArchiveWindowServices&) = delete;

private:
    struct Dialogs;
    std::unique_ptr<Dialogs> m_dialogs;
};

}  // namespace kelmar
