#pragma once

// Archive and self-extracting archive windows: a ZIPDOC in a SPLITTER, opened through the
// document types; and the services those windows need from the running program (the Qt archive
// dialogs, the screen resolution, showing an archive's comment after it opened).

#include "shell/childwindows.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kelmar {

std::unique_ptr<ChildWindowFactory> MakeArchiveWindowFactory(DocumentKind kind);

// The File Open dialog on the archive file dialog: it starts in initialDosDirectory, shows the DOS
// directory, takes a typed DOS name and returns the chosen file's DOS path.
std::optional<std::string> ChooseFileToOpen(QWidget* parent, const std::string& title,
                                            const std::string& initialDosDirectory,
                                            const std::vector<std::string>& filters);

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
