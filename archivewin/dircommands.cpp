/*
 * Turns a tree row or the current directory into an item name for the archive engine, runs the
 * operation, then brings the node tree and the views into line with the archive. A row leads to
 * its node through the item's data pointer, and EntryItem makes the engine's name from the node.
 * Delete and create change the tree, so nodes and rows held from before must be dropped or looked
 * up again. Extract and verify hand the engine a progress record tied to a status dialog, which is
 * closed before views refresh or a verdict appears. Extract can end by running the delete command.
 */
#include "archivewin/dircommands.h"

#include "filemgr/displaycase.h"
#include "archive/operations.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "filemgr/fileops.h"
#include "host/dispatch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/freespace.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <fstream>
#include <vector>

namespace kelmar {

namespace {

constexpr const char* kStatusCaption = "Kelmar Status";

// The wording follows the node's children: with none it asks about the directory itself, otherwise
// about all files in it. The node's kind plays no part, so the archive row is worded the same way.
std::string DeleteQuestion(const ZIPNODE& node)
{
    const std::string start = node.children.Empty() ? "Delete directory \"" : "Delete all files in \"";
    return start + DisplayCase(SpelledPath(&node)) + "\"?";
}

// NeverAsk returns before the question is built, so no box appears. Otherwise any answer but Yes
// counts as a refusal.
bool ConfirmDelete(const ZIPNODE& node)
{
    if (CurrentSettings().Archive.Deletion == DeletePrompt::NeverAsk) return true;
    return host::YesNoBox(DeleteQuestion(node)) == host::kIdYes;
}

// Passes relative to JoinDos one component at a time and skips empty ones, so leading, doubled or
// trailing backslashes add nothing: "\ONE\TWO\" joins ONE and then TWO. An empty relative returns
// directory unchanged. After a last component without a backslash, start becomes size + 1, which
// ends the loop.
std::string JoinPath(const std::string& directory, const std::string& relative)
{
    std::string path = directory;
    for (size_t start = 0; start < relative.size();) {
        size_t end = relative.find('\\', start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) path = host::JoinDos(path, relative.substr(start, end - start));
        start = end + 1;
    }
    return path;
}

bool WritePlaceholder(const std::string& dosDirectory)
{
    // The stream opens a path of the host's file system, so the DOS path has to be translated
    // first; without a translation nothing is written.
    const std::optional<std::string> host = host::DosToHost(JoinPath(dosDirectory, "xxx.xxx"));
    if (!host) return false;
    std::ofstream file(*host, std::ios::binary);
    if (!file) return false;
    file << "xxx";
    return static_cast<bool>(file);
}

// Compares addresses and does not follow node, so a pointer whose row has gone simply gives -1.
// Rows without an item are skipped.
int RowOfNode(const PaneList& tree, const ZIPNODE* node)
{
    for (int row = 0; row < tree.Count(); ++row)
        if (HIERITEM* item = tree.Item(row); item && item->data == node) return row;
    return -1;
}

}  // namespace

bool DeleteDirectoryCommand(PaneTarget target, PaneList& tree, int row)
{
    HIERITEM* item = tree.Item(row);
    if (!item) return false;
    auto* node = static_cast<ZIPNODE*>(item->data);
    if (!node) return false;
    if (RefuseExistingMultiVolume(target.archive)) return false;
    if (!ConfirmDelete(*node)) return true;

    host::WaitCursor wait;
    const std::string archivePath = target.archive.ArchivePath();
    // The engine goes first: if it fails, the tree and its rows are still as they were and still
    // match the archive.
    if (!DeleteEntries(archivePath, {EntryItem(*node)}, nullptr)) return false;
    // From here on the node is gone: rebuilding drops the whole tree, removing drops the node.
    const bool isArchive = node->kind == NodeKind::Archive;
    if (isArchive) {
        RebuildTree(target.archive, archivePath);
    } else {
        ZIPNODE* parent = node->parent;
        if (!parent) return false;
        // Has to run while node is still in the tree, since the removal below drops it; parent is
        // passed along with it.
        ForgetCurrentDirectory(target.archive, node, parent);
        // A copy, because the node that owns the string goes away during RemoveChild.
        const std::string spelling = node->spelling;
        RemoveChild(parent, spelling);
    }
    node = nullptr;
    // The rows below still point at removed nodes: every view rebuilds before it looks at them.
    if (!VerifyArchive(target.archive)) {
        // Sent on failure too, since the entries are already deleted and the old rows must not
        // stay in use.
        target.views.UpdateAllViews(nullptr, 4);
        return false;
    }
    // Only for a removed directory: after a rebuild of the whole archive the row above would hold
    // a pointer into the dropped tree. Row 0 has nothing above it.
    if (!isArchive && row > 0) {
        if (HIERITEM* above = tree.Item(row - 1)) {
            auto* aboveNode = static_cast<ZIPNODE*>(above->data);
            tree.SetCurrentRow(row - 1);
            // The deleted directory may have been the last one below this row. If the count falls
            // from 1 to 0, the row must stop claiming children.
            above->hasChildren = aboveNode && CountDirectories(aboveNode) > 0;
            if (aboveNode) target.archive.SetCurrentDirectory(aboveNode);
        }
    }
    target.views.UpdateAllViews(nullptr, 4);
    return true;
}

// Extracting refreshes every view, so the tree's rows are new afterwards: the directory to
// delete is looked up again by its node, never by its old row number.
bool ExtractDirectoryCommand(PaneTarget target, PaneList& tree, int row)
{
    const std::optional<ExtractDirectoryChoice> choice = ChooseExtractDestination(target.archive.ArchivePath());
    if (!choice) return false;
    // An empty path skips extraction and deletion, but ShowExtracted still runs and the command
    // returns true.
    if (!choice->path.empty()) {
        HIERITEM* item = tree.Item(row);
        auto* node = item ? static_cast<ZIPNODE*>(item->data) : nullptr;
        if (!node) return false;
        if (!ExtractDirectoryNode(target, node, choice->path)) return false;
        if (choice->deleteOriginals) {
            // Gives -1 if the refreshed tree has no row for the node; the originals are then kept.
            // The result of the delete does not change what this command returns.
            const int rowNow = RowOfNode(tree, node);
            if (rowNow >= 0) DeleteDirectoryCommand(target, tree, rowNow);
        }
    }
    ShowExtracted(*choice);
    return true;
}

// The destination keeps its spelling: the host's file system tells case apart.
bool ExtractDirectoryNode(PaneTarget target, ZIPNODE* node, const std::string& destination)
{
    // A negative value reports a drive error and must be caught before the cast below, where -1
    // would turn into a huge unsigned number and pass as plenty of space.
    const int64_t freeSpace = host::FreeSpace(destination);
    if (freeSpace < 0) {
        host::ExclamationBox(NumberedMessage(kMsgDriveErrorExtracting));
        return false;
    }
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    Totals(node, compressed, uncompressed);
    // Only the uncompressed total counts, as that is what lands on the drive. An exact fit passes:
    // 1000 bytes free for 1000 bytes is enough, 999 is not.
    if (static_cast<uint64_t>(freeSpace) < uncompressed) {
        host::StopBox(NumberedMessage(kMsgNotEnoughSpace));
        return false;
    }
    const bool isArchive = node->kind == NodeKind::Archive;
    const std::string operation =
        (isArchive ? "Extracting All Entries In  " : "Extracting Directory ") + DisplayCase(node->spelling);
    // The directory goes to the engine as one recursive item, so the progress has one size, the
    // total of everything below it.
    const std::vector<uint64_t> sizes = {uncompressed};
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(target.window, kStatusCaption, operation);
    if (dialog) {
        if (CurrentSettings().Archive.ExtractOverwrite == OverwriteMode::Prompt) {
            dialog->SetPromptOverwrite(true);
            dialog->SetAllowYesToAll(true);
        }
        dialog->SetOperationText(operation);
        dialog->SetItemText("");
    }
    PROGRESSINFO progress = MakeProgress(sizes, dialog.get());
    StartProgressMode(true);
    if (!ExtractEntries({.archive = target.archive.ArchivePath(),
                         .items = {EntryItem(*node)},
                         .destination = destination,
                         .progress = &progress,
                         .recurse = true}))
        return false;
    // progress still holds the raw dialog pointer, so it must not be used from here on.
    dialog.reset();
    target.views.UpdateAllViews(nullptr, 0);
    return true;
}

bool VerifyDirectoryCommand(PaneTarget target, ZIPNODE* node)
{
    if (!node) return false;
    const std::string message = IntegrityMessage(SpelledPath(node));
    const bool isArchive = node->kind == NodeKind::Archive;
    const std::string archivePath = target.archive.ArchivePath();
    // With no archive file there is nothing to test. The archive row then counts as verified,
    // while a directory in it is reported as compromised.
    if (!host::PathExists(archivePath)) {
        if (isArchive) {
            host::InformationBox(message + " verified.");
            return true;
        }
        host::StopBox(message + " compromised.\nFile does not exist.");
        return false;
    }
    const std::string entries = EntryItem(*node);
    {
        // The inner block ends the wait cursor before the status dialog is created. A count of
        // zero or less returns false without a message.
        host::WaitCursor wait;
        if (CountMatching(archivePath, entries, true, false) <= 0) return false;
    }
    const std::vector<uint64_t> sizes = {TotalSize(node)};
    const std::string operation =
        (isArchive ? "Verifying archive " : "Verifying directory ") + DisplayCase(SpelledPath(node));
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(target.window, kStatusCaption, operation);
    PROGRESSINFO progress = MakeProgress(sizes, dialog.get());
    StartProgressMode(true);
    const bool tested = TestEntries(archivePath, {entries}, &progress, true);
    // Read before the dialog is destroyed. A cancelled test gives no verdict, so it returns
    // without a message box.
    const bool cancelled = dialog && dialog->IsCancelled();
    dialog.reset();
    if (cancelled) return false;
    if (tested)
        host::InformationBox(message + " verified.");
    else
        host::StopBox(message + " compromised.");
    return tested;
}

// Builds the new directory as a real one inside a temporary tree and adds that tree to the archive
// with relative paths. For relative ONE and name TWO, the temporary directory holds
// ONE\TWO\xxx.xxx, and the add starts at its top so that the entry's path includes ONE.
bool CreateDirectoryCommand(PaneTarget target)
{
    if (RefuseExistingMultiVolume(target.archive)) return false;
    ZIPNODE* current = CurrentDirectoryOf(target.archive);
    ZIPNODE* root = target.archive.Root();
    if (!current || !root) return false;
    // The archive node stands for the top level, so its own spelling must not become part of the
    // path inside the archive.
    const std::string relative = current->kind == NodeKind::Archive ? "" : SpelledPath(current);
    const std::string shownPath = "\\" + relative;
    const std::optional<std::string> name =
        CurrentArchiveDialogs().AskNewDirectoryName(DisplayCase(root->spelling) + shownPath);
    if (!name) return false;

    // Declared ahead of the changes to AddExclude and AddInclude below, so that its scope covers
    // them on every way out of the function.
    IncludeExcludeGuard savedLists;
    const std::string temporary = MakeMoveDirectory();
    if (temporary.empty()) {
        host::StopBox(NumberedMessage(kMsgNoTempDirectory));
        return false;
    }
    const std::string newDirectory = JoinPath(JoinPath(temporary, relative), *name);
    bool rebuilt = false;
    if (!CreatePath(newDirectory)) {
        host::StopBox(NumberedMessage(kMsgNoTempDirectory));
    } else if (WritePlaceholder(newDirectory)) {
        // Keeps the placeholder itself out of the archive, while the include pattern names
        // everything else.
        CurrentSettings().Archive.AddExclude = "xxx.xxx";
        CurrentSettings().Archive.AddInclude = "*.*";
        const std::string archivePath = target.archive.ArchivePath();
        if (!AddEntries({.archive = archivePath,
                         .items = {JoinPath(temporary, "*.*")},
                         .recurse = true,
                         .relativePaths = true}))
            host::StopBox(NumberedMessage(kMsgUnableToCreateDirectory));
        host::WaitCursor wait;
        rebuilt = RebuildTree(target.archive, archivePath);
        if (rebuilt && target.archive.Root()) {
            // The rebuild replaced the nodes, so the new directory is found by path from the new
            // root; current and root from above are out of date.
            const std::string newPath = JoinPath(relative, *name);
            target.archive.SetCurrentDirectory(FindDirectory(target.archive.Root(), newPath));
        }
        target.views.UpdateAllViews(nullptr, 2);
    }
    // Comes after the add, which reads its files from here, and is reached whether or not the
    // earlier steps worked.
    RemoveTree(temporary);
    return rebuilt;
}

}  // namespace kelmar
