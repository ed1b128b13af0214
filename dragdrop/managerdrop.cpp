/*
 * Carries out drops on a file manager window and the deleting half of a move. Both drop functions
 * resolve the destination, extract or copy, refresh the windows and then look at the disk to
 * report what arrived. A return before that leaves the outcome not done and its lists empty. For a
 * move the order is DraggedDirectories before the drag, then the drop, then DeleteArrivedFiles
 * with the files the drop reported.
 */
#include "dragdrop/managerdrop.h"

#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "archive/zipnode.h"
#include "bridge/overwritequestion.h"
#include "dragdrop/placement.h"
#include "dragdrop/staging.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "appcore/settings.h"

#include <filesystem>
#include <memory>
#include <set>

namespace kelmar {

namespace {

// The row counts only for the directory pane; in other cases the document's current directory is
// taken. The result can be null, and DirectoryPath then falls back to CurrentPath.
FMENTRY* TargetDirectory(const ManagerDropTarget& t)
{
    if (t.pane == ManagerPane::Directories && t.directory != nullptr) return t.directory;
    return t.document.Current();
}

std::string DirectoryPath(const ManagerDropTarget& t)
{
    FMENTRY* target = TargetDirectory(t);
    return target != nullptr ? target->FullPath(false) : t.document.CurrentPath();
}

// The file manager windows show the new material: the target's directories read again (the
// window moves to goTo), the files of the current directory re-read.
void ShowNewMaterial(const ManagerDropTarget& t, FMENTRY* target, const std::string& goTo)
{
    if (target != nullptr) {
        target->RemoveChildren(kReadDirectories);
        target->ReadChildren(kReadDirectories, false);
        // The drive is cut off: C:\WORK is passed as \WORK, and a bare C: as an empty string.
        t.document.GoToPath(goTo.size() > 2 ? goTo.substr(2) : std::string());
        t.document.UpdateAllViews(nullptr, hintTree);
    }
    RefreshFileManagerDocuments(t.document.CurrentPath(), false);
}

// Compares the directories themselves, not their spelling, so two paths that lead to the same
// place match. A path without a host form, or one that does not exist, gives false.
bool IsSameDirectory(const std::string& a, const std::string& b)
{
    auto ha = host::DosToHost(a);
    auto hb = host::DosToHost(b);
    std::error_code ec;
    return ha && hb && std::filesystem::equivalent(*ha, *hb, ec);
}

}  // namespace

DropOutcome DropArchiveEntriesOnDisk(const ManagerDropTarget& t, const ZipDragData& data)
{
    DropOutcome outcome;
    if (data.nodes.empty() || data.nodes[0] == nullptr) return outcome;
    const ZIPNODE* first = data.nodes[0];
    FMENTRY* target = TargetDirectory(t);
    const std::string destination = DirectoryPath(t);
    std::vector<NodePlacement> placements;
    int result = kOperationFailed;

    if (t.pane == ManagerPane::Files) {
        result = ExtractNodes(destination, data.archivePath, data.nodes, t.window, true, nullptr);
        for (ZIPNODE* node : data.nodes) placements.push_back({node, destination, true});
        // Only outright failure leaves here. Another result that is not done still refreshes the
        // pane, because some files may have been written, and ends with done false.
        if (result == kOperationFailed) return outcome;
        if (FMENTRY* current = t.document.Current()) t.document.RereadFiles(*current, false, nullptr, hintReload);
    } else {
        // The first node decides the layout. Extraction recreates the directories above a node, so
        // a directory inside another one has to go through staging to arrive without its parents.
        const bool deeper = first->kind == NodeKind::Directory && first->parent != nullptr &&
                            first->parent->kind == NodeKind::Directory;
        if (!deeper) {
            const bool noPaths = first->kind == NodeKind::File;
            result = ExtractNodes(destination, data.archivePath, data.nodes, t.window, noPaths, nullptr);
            // Each placement has to name the spot where the extraction put the node, because
            // NodesOnDisk looks exactly there. With destination C:\OUT, a top-level directory A is
            // expected at C:\OUT\A and a file directly in C:\OUT.
            for (ZIPNODE* node : data.nodes) {
                if (node->kind == NodeKind::Archive)
                    placements.push_back({node, host::JoinDos(destination, ArchiveFolderName(node)), false});
                else if (noPaths)
                    placements.push_back({node, destination, true});
                else
                    placements.push_back({node, host::JoinDos(destination, SpelledPath(node)), false});
            }
        } else {
            // For A\B dropped on C:\OUT, the tree is extracted to A\B below the staging path and
            // then copied to C:\OUT\B, which is the path in sub.
            const std::string sub = host::JoinDos(destination, first->spelling);
            // Asked before anything is extracted, so an answer other than yes leaves the
            // destination as it was.
            if (host::PathExists(sub) &&
                host::YesNoBox(NumberedMessage(kMsgMayOverwrite), host::Icon::Question) != host::kIdYes)
                return outcome;
            // Local to this branch, so the copy has to finish before the block ends and the
            // staging directory goes.
            StagingDirectory staging;
            if (!staging.Make()) return outcome;
            std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(t.window, "Kelmar Status", "");
            if (dialog == nullptr) return outcome;
            result = ExtractNodes(staging.path(), data.archivePath, data.nodes, t.window, false, dialog.get());
            if (result == kOperationDone) {
                dialog->SetOperationText("Copying Files to Directory " + DisplayCase(destination));
                PROGRESSINFO progress;
                progress.statusDialog = dialog.get();
                // Extracted material is copied whole: the add lists do not apply to it.
                if (!CopyTree(host::JoinDos(staging.path(), SpelledPath(first)), destination, "", "", false, &progress))
                    result = kOperationFailed;
            }
            // The location is the final sub, not the staging path, since arrival is judged by the
            // copy.
            placements.push_back({data.nodes[0], sub, false});
        }
        if (result == kOperationFailed) return outcome;
        // The window moves into the dropped directory or archive folder; dropped files leave it at
        // the destination itself.
        std::string goTo = destination;
        if (first->kind == NodeKind::Directory) goTo = host::JoinDos(goTo, first->spelling);
        if (first->kind == NodeKind::Archive) goTo = host::JoinDos(goTo, ArchiveFolderName(first));
        ShowNewMaterial(t, target, goTo);
    }
    outcome.done = result == kOperationDone;
    // Arrival is checked only after a complete operation, so a partial one reports no nodes.
    if (outcome.done) outcome.arrivedNodes = NodesOnDisk(placements);
    return outcome;
}

DropOutcome DropDiskEntries(const ManagerDropTarget& t, const FmDragData& data)
{
    DropOutcome outcome;
    const std::string destination = DirectoryPath(t);
    std::vector<FMENTRY*> kept;
    bool replaceAll = false;
    for (FMENTRY* entry : data.entries) {
        if (entry == nullptr) continue;
        if (IsSameDirectory(entry->kind == FMENTRY::File ? entry->parentPath : entry->FullPath(false),
                            entry->kind == FMENTRY::File ? destination : host::JoinDos(destination, entry->name))) {
            host::StopBox(NumberedMessage(kMsgCopyOntoItself, entry->FullPath(false)));
            continue;
        }
        const std::string there = host::JoinDos(destination, entry->name);
        if (!replaceAll && host::PathExists(there)) {
            const int answer =
                AskOverwriteQuestion(t.window, false, data.entries.size() > 1,
                                     "Overwrite file:\t" + DisplayCase(there) + "?", "Confirm File Overwrite");
            // The questions are all asked before the first copy, so Cancel leaves the disk
            // unchanged. No drops just this entry, and Yes to all silences the question for the
            // entries that follow.
            if (answer == kAnswerCancel) return outcome;
            if (answer == kAnswerNo) continue;
            if (answer == kAnswerYesToAll) replaceAll = true;
        }
        kept.push_back(entry);
    }
    if (kept.empty()) return outcome;
    // Has to run before the copying: it records the size and time of each source file, which
    // SourcesArrived later compares to notice a source that changed in between.
    const std::vector<SourceFile> sources = SourceFilesOf(kept, destination, Placing::KeepTree);
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(t.window, "Kelmar Status", "");
    PROGRESSINFO progress;
    progress.statusDialog = dialog.get();
    for (const SourceFile& s : sources) progress.bytesTotal += s.size;
    bool copied = true;
    for (FMENTRY* entry : kept) {
        // Cancelling ends the loop but not the function, so the refresh below still shows what was
        // already copied.
        if (dialog != nullptr && dialog->IsCancelled()) break;
        if (dialog != nullptr)
            dialog->SetOperationText((entry->kind == FMENTRY::File ? "Copying File " : "Copying Directory ") +
                                     DisplayCase(entry->name));
        // The copy stands left of &&, so one failed entry is remembered without stopping the
        // others.
        copied =
            (entry->kind == FMENTRY::File ? CopyOneFile(entry->FullPath(false), host::JoinDos(destination, entry->name))
                                          : CopyTree(entry->FullPath(false), destination, "", "", false, &progress)) &&
            copied;
        // CopyTree is given the progress record and CopyOneFile is not, so a single file's bytes
        // are added here.
        if (entry->kind == FMENTRY::File) progress.bytesDone += entry->size;
    }
    // Read before the reset below destroys the dialog.
    const bool cancelled = dialog != nullptr && dialog->IsCancelled();
    dialog.reset();
    // The refresh may free the entries that kept points to. After it only sources is used, which
    // holds its own strings and numbers.
    ShowNewMaterial(t, TargetDirectory(t), destination);
    outcome.done = copied && !cancelled;
    // The null set makes SourcesArrived look for the copies on disk. The list is emptied again
    // after a failure or a cancel, so a moving source then deletes nothing.
    outcome.arrivedFiles = SourcesArrived(sources, nullptr);
    if (!outcome.done) outcome.arrivedFiles.clear();
    return outcome;
}

std::vector<std::string> DraggedDirectories(const FmDragData& dragged)
{
    std::vector<std::string> directories;
    for (const FMENTRY* entry : dragged.entries)
        if (entry != nullptr && entry->kind == FMENTRY::Directory)
            if (auto host = host::DosToHost(entry->FullPath(false))) directories.push_back(*host);
    return directories;
}

bool DeleteArrivedFiles(const std::vector<std::string>& draggedDirectories,
                        const std::vector<std::string>& arrivedFiles, WindowHandle parentWindow)
{
    namespace fs = std::filesystem;
    // NeverAsk starts the loop in the state that a Yes to all answer would bring about.
    bool deleteAll = CurrentSettings().FileManager.Deletion == DeletePrompt::NeverAsk;
    bool ok = true;
    std::set<std::string> touched;
    for (const std::string& hostPath : arrivedFiles) {
        const std::string dos = host::HostToDos(hostPath).value_or(hostPath);
        if (!deleteAll) {
            const int answer = AskOverwriteQuestion(parentWindow, false, arrivedFiles.size() > 1,
                                                    "Delete file:\t" + DisplayCase(dos) + "?", "Confirm File Delete");
            // Files already deleted stay deleted, and the directory cleanup and the refresh below
            // still run.
            if (answer == kAnswerCancel) {
                ok = false;
                break;
            }
            if (answer == kAnswerNo) continue;
            if (answer == kAnswerYesToAll) deleteAll = true;
        }
        std::error_code ec;
        // remove returns false without an error when the file is already gone, and that counts as
        // a failure too.
        if (!fs::remove(hostPath, ec) || ec) {
            host::StopBox(NumberedMessage(kMsgUnableToDelete, dos));
            ok = false;
        }
        touched.insert(fs::path(hostPath).parent_path().string());
    }
    // The directory entries that were dragged go when the move emptied them, deepest first.
    for (const std::string& top : draggedDirectories) {
        const std::optional<std::string> host = top;
        std::vector<fs::path> directories{*host};
        std::error_code ec;
        // The walk lists a directory before its contents and does not enter linked directories.
        for (fs::recursive_directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
            if (it->symlink_status(ec).type() == fs::file_type::directory) directories.push_back(it->path());
        // Going backwards meets the children first: with A, A\B and A\B\C, removing C can empty B,
        // and removing B can empty A. A directory that still holds a file stays.
        for (auto it = directories.rbegin(); it != directories.rend(); ++it)
            if (fs::is_empty(*it, ec) && !ec) fs::remove(*it, ec);
        // The parent is noted because the dragged directory itself may be gone by now.
        touched.insert(fs::path(*host).parent_path().string());
    }
    for (const std::string& directory : touched)
        if (auto dos = host::HostToDos(directory)) RefreshFileManagerDocuments(*dos, false);
    return ok;
}

}  // namespace kelmar
