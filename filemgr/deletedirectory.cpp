#include "filemgr/diskcommands.h"

#include "appcore/appservices.h"
#include "appcore/settings.h"
#include "filemgr/displaycase.h"
#include "filemgr/diskwalk.h"
#include "filemgr/fileops.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"
#include "filemgr/openarchives.h"
#include "host/dispatch.h"
#include "host/prompter.h"
#include "host/drives.h"
#include "host/textcase.h"
#include "host/trash.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

namespace kelmar {
namespace {

bool ConfirmDirectoryDelete(const FMDOC& document, const FMENTRY& entry)
{
    if (CurrentSettings().FileManager.Deletion == DeletePrompt::NeverAsk) return true;
    const std::string shown = CurrentSettings().General.ShowHostPaths ? DisplayPath(entry.FullPath(false))
                                                                      : document.InDisplayCase(entry.FullPath(false));
    if (CurrentSettings().FileManager.MoveToTrash)
        return host::YesNoBox(NumberedMessage(IDS_TRASH_DIRECTORY_QUESTION, shown)) == host::kIdYes;
    const std::string text = entry.HasSubdirectories(kReadAll) ? "Delete all files in \"" + shown + "\"?"
                                                               : "Delete directory \"" + shown + "\"?";
    return host::YesNoBox(text) == host::kIdYes;
}

// Message 191 for every open archive below the directory; Yes closes it at once.
bool CloseArchivesBelow(const FMENTRY& entry)
{
    OpenArchives* archives = GetOpenArchives();
    if (archives == nullptr) return true;
    for (const std::string& archive : OpenArchivesBelow(entry.FullPath(false))) {
        if (host::YesNoBox(NumberedMessage(kMsgOpenArchiveDelete, archive)) != host::kIdYes) return false;
        if (AppServices* services = GetAppServices()) services->RemoveFromRecentFiles(archive);
        archives->CloseArchive(archive);
    }
    return true;
}

bool IsWithin(const FMENTRY* entry, const FMENTRY* tree)
{
    for (; entry != nullptr; entry = entry->parent) {
        if (entry == tree) return true;
    }
    return false;
}

// A removal that stopped halfway has taken part of the tree: read the directory
// again so that the panes show what is left rather than what was.
void ShowWhatIsLeft(FMDOC& document, FMENTRY& entry)
{
    if (IsWithin(document.Current(), &entry)) document.SetCurrent(&entry);
    entry.RemoveChildren(kReadAll);
    entry.ReadChildren(kReadAll, true);
    document.UpdateAllViews(nullptr, hintTree);
}

// To the Trash when the preference says so (asking before a permanent delete where no trash takes it).
bool RemoveDirectoryTree(const std::string& path)
{
    if (!CurrentSettings().FileManager.MoveToTrash) return RemoveTree(path);
    const std::optional<std::string> hostPath = host::DosToHost(path);
    if (hostPath && host::MoveToTrash(*hostPath).moved) return true;
    return host::YesNoBox(NumberedMessage(IDS_TRASH_FAILED_DELETE, path)) == host::kIdYes && RemoveTree(path);
}

}  // namespace

bool DeleteDirectory(FMDOC& document, DirectoryRows& rows, int row, FMENTRY* entry)
{
    if (entry == nullptr || !ConfirmDirectoryDelete(document, *entry)) return false;
    // A link is removed as a link: nothing behind it is deleted, so no archive there closes.
    if (!diskwalk::IsSymlink(entry->FullPath(false)) && !CloseArchivesBelow(*entry)) return false;
    // A closed archive window may have had the tree rebuilt: find the row again.
    if (rows.EntryOfRow(row) != entry) row = rows.RowOfEntry(entry);
    host::WaitCursor waitCursor;
    if (!RemoveDirectoryTree(entry->FullPath(false))) {
        host::MessageBox(NumberedMessage(kMsgUnableToRemoveDirectory));
        if (entry->parent != nullptr) ShowWhatIsLeft(document, *entry);
        return false;
    }
    // The current directory may lie anywhere below the removed one.
    if (entry->parent != nullptr && IsWithin(document.Current(), entry)) document.SetCurrent(entry->parent);
    entry->RemoveChildren(kReadAll);
    if (FMENTRY* parent = entry->parent) {
        const std::string name = entry->name;
        parent->RemoveChild(name);
    }
    const int above = row >= 0 ? rows.RemoveRowSelectAbove(row) : -1;
    if (const FMENTRY* aboveEntry = rows.EntryOfRow(above))
        rows.SetRowHasSubfolders(above, aboveEntry->HasSubdirectories(kReadDirectories));
    rows.RunDirectorySelection();
    document.UpdateTitle();
    document.UpdateAllViews(nullptr, hintFiles);
    return true;
}

}  // namespace kelmar
