#pragma once
// Shared by the archive panes' commands: the document they act on, messages by string number,
// and choosing an extraction destination.

#include "archive/archivedialogs.h"
#include "archive/archivedocument.h"
#include "archive/zipnode.h"
#include "bridge/progressinfo.h"
#include "bridge/statusdialog.h"
#include "host/docview.h"
#include "host/prompter.h"
#include "appcore/settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kelmar {

// The document a pane command acts on: its archive model and the views it updates.
struct PaneTarget {
    ArchiveDocument& archive;
    host::Document& views;
    WindowHandle window = nullptr;  // parent of the status dialog
};

// The directory the file list shows (the root when the document names none).
ZIPNODE* CurrentDirectoryOf(const ArchiveDocument& archive);

// Moves the current directory to parent when it is node (before node is removed).
void ForgetCurrentDirectory(ArchiveDocument& archive, ZIPNODE* node, ZIPNODE* parent);

// Message 157 when the archive is an existing multi-volume archive; true then.
bool RefuseExistingMultiVolume(const ArchiveDocument& archive);

// Suggests LastExtractDirectory [Zip] (or the temporary directory), shows the chooser "Select
// Destination Directory" and stores a non-empty choice. Nothing when the user cancelled.
// With "into a new folder" the path becomes that folder (made here), named after the archive; the
// folder options are remembered in [Zip].
std::optional<ExtractDirectoryChoice> ChooseExtractDestination(const std::string& archivePath);

// destination\stem of the archive's name ("backup" for backup.zip), or "stem (2)", "stem (3)", ...
// when that name is taken.
std::string NewFolderForArchive(const std::string& destination, const std::string& archivePath);

// Every file manager window on the destination's drive moves to it (nothing for an empty path).
void ShowInFileManagers(const std::string& path);
// After an extraction: ShowInFileManagers, and a new file manager window on the folder when asked.
void ShowExtracted(const ExtractDirectoryChoice& choice);

// A progress record over items of these sizes (the total is their sum) shown in dialog (or none).
PROGRESSINFO MakeProgress(std::span<const uint64_t> sizes, StatusDialog* dialog);

// Keeps the add filter of the settings and puts it back at the end of the scope, for adds that
// set their own.
class IncludeExcludeGuard {
public:
    IncludeExcludeGuard()
        : m_include(CurrentSettings().Archive.AddInclude), m_exclude(CurrentSettings().Archive.AddExclude)
    {
    }
    ~IncludeExcludeGuard()
    {
        CurrentSettings().Archive.AddInclude = m_include;
        CurrentSettings().Archive.AddExclude = m_exclude;
    }
    IncludeExcludeGuard(const IncludeExcludeGuard&) = delete;
    IncludeExcludeGuard& operator=(const IncludeExcludeGuard&) = delete;

private:
    std::string m_include;
    std::string m_exclude;
};

// "Integrity of " + the path in display case.
std::string IntegrityMessage(const std::string& path);

}  // namespace kelmar
