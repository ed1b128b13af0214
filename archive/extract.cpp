/*
 * Extracts chosen nodes of an archive tree to disk. ExtractNodes adds up the sizes, checks the
 * free space, and then takes the nodes one by one: a file goes straight to the engine's
 * ExtractEntries, a directory or archive root to ExtractDirectory, which hands over its own files
 * and calls itself for each subdirectory. One PROGRESSINFO travels through all these calls, so
 * whoever changes its item fields must put them back. Cancelling is not a failure: it is read from
 * the status dialog between steps.
 */
#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "filemgr/displaycase.h"
#include "host/freespace.h"
#include "appcore/settings.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <vector>

namespace kelmar {

namespace {

bool IsDirectoryLike(const ZIPNODE* node)
{
    return node != nullptr && (node->kind == NodeKind::Directory || node->kind == NodeKind::Archive);
}

const char* ExtractingPrefix(const ZIPNODE* node)
{
    return node->kind == NodeKind::Archive ? "Extracting Archive " : "Extracting Directory ";
}

// The files directly in the directory, by their exact names; one item for the whole tree when
// it has no subdirectories, so that a large directory costs the engine one item, not thousands.
std::vector<std::string> DirectFileItems(const ZIPNODE& directory)
{
    // An archive root is listed file by file even without subdirectories; only a Directory node
    // has the short form.
    if (directory.kind == NodeKind::Directory && CountDirectories(&directory) == 0) return {EntryItem(directory)};
    std::vector<std::string> items;
    directory.children.ForEach([&](const ZIPNODE* child) {
        if (child->kind == NodeKind::File) items.push_back(EntryItem(*child));
    });
    return items;
}

std::string TargetDirectoryOf(const ZIPNODE* node, const std::string& destination, bool noPaths)
{
    if (noPaths) return destination;
    // With paths, "Docs.zip" extracted to "C:\OUT" lands in "C:\OUT\Docs".
    if (node->kind == NodeKind::Archive) return host::JoinDos(destination, ArchiveFolderName(node));
    return host::JoinDos(destination, SpelledPath(node));
}

}  // namespace

std::string ArchiveFolderName(const ZIPNODE* root)
{
    std::string name = root->spelling.empty() ? root->name : root->spelling;
    // The length test keeps substr within the name; "Docs.ZIP" gives "Docs", and a name without
    // either ending is returned whole.
    if (name.size() >= 4) {
        std::string tail = LowerName(std::string_view(name).substr(name.size() - 4));
        if (tail == ".zip" || tail == ".exe") name.resize(name.size() - 4);
    }
    return name;
}

// Returns true after a cancel as well, so a caller must ask the dialog to tell the two apart.
bool ExtractDirectory(ZIPNODE* node, bool noPaths, PROGRESSINFO& progress, const std::string& destination,
                      const std::string& archivePath)
{
    StatusDialog* dialog = progress.statusDialog;
    if (CountFiles(node) >= 1) {
        const uint64_t ownSize = DirectFilesSize(node);
        const uint64_t oneItem[1] = {ownSize};
        const auto savedSizes = progress.itemSizes;
        const int savedIndex = progress.itemIndex;
        // The engine sees one item of this directory's size. oneItem lives only in this block, so
        // the saved sizes are put back before the failure return too.
        progress.itemSizes = oneItem;
        progress.itemIndex = 0;
        if (dialog != nullptr) {
            dialog->SetOperationText(ExtractingPrefix(node) + DisplayCase(SpelledPath(node)));
            dialog->SetItemText("");
        }
        StartProgressMode(true);
        // The destination already names this directory, hence noPaths for the engine whatever the
        // caller asked.
        const bool ok = ExtractEntries({.archive = archivePath,
                                        .items = DirectFileItems(*node),
                                        .destination = destination,
                                        .progress = &progress,
                                        .noPaths = true});
        progress.bytesDone += ownSize;
        progress.itemSizes = savedSizes;
        progress.itemIndex = savedIndex;
        if (!ok) return false;
    }
    auto cancelled = [&] { return dialog != nullptr && dialog->IsCancelled(); };
    if (cancelled()) return true;
    // NextDirectory is given only the parent, no position, so the list is completed before
    // recursion starts.
    std::vector<ZIPNODE*> subdirectories;
    for (ZIPNODE* child = FirstDirectory(node); child != nullptr; child = NextDirectory(node))
        subdirectories.push_back(child);
    for (ZIPNODE* child : subdirectories) {
        if (cancelled()) break;
        const std::string childDestination = noPaths ? destination : host::JoinDos(destination, child->spelling);
        if (!ExtractDirectory(child, noPaths, progress, childDestination, archivePath)) return false;
    }
    return true;
}

int ExtractNodes(const std::string& destination, const std::string& archivePath, std::span<ZIPNODE* const> nodes,
                 WindowHandle parentWindow, bool noPaths, StatusDialog* statusDialog)
{
    const std::size_t count = nodes.size();
    std::vector<uint64_t> sizes(count);
    uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sizes[i] = TotalSize(nodes[i]);
        sum += sizes[i];
    }
    if (sum == 0) {
        host::ExclamationBox(NumberedMessage(kMsgNoFilesToExtract));
        return kOperationDone;
    }
    const int64_t free = host::FreeSpace(destination);
    // -1 must be caught first: cast to unsigned below, it would pass as a huge amount of space.
    if (free == -1) {
        host::StopBox(NumberedMessage(kMsgUnableToExtractToDrive));
        return kOperationFailed;
    }
    if (static_cast<uint64_t>(free) < sum) {
        host::StopBox(NumberedMessage(kMsgNotEnoughSpace));
        return kOperationFailed;
    }

    StartProgressMode(count == 1 && IsDirectoryLike(nodes[0]));
    OperationDialog dialog(statusDialog, parentWindow);
    PROGRESSINFO progress;
    // For 500 bytes in a two-step operation the total is 1000, so this half ends at 50 percent.
    progress.bytesTotal = dialog.Given() ? 2 * sum : sum;
    progress.itemSizes = sizes;
    progress.statusDialog = dialog.get();
    if (CurrentSettings().Archive.ExtractOverwrite == OverwriteMode::Prompt && dialog.get() != nullptr) {
        dialog.get()->SetPromptOverwrite(true);
        // Yes to All is offered unless the only node is a single file, where there is nothing
        // further to apply it to.
        dialog.get()->SetAllowYesToAll(!(count == 1 && nodes[0] != nullptr && nodes[0]->kind == NodeKind::File));
    }

    RefusedEntriesReport refused;
    bool failed = false;
    for (std::size_t i = 0; i < count && !dialog.Cancelled(); ++i) {
        ZIPNODE* node = nodes[i];
        // A null node ends the run as failed; what was extracted before it stays on disk.
        if (node == nullptr) {
            failed = true;
            break;
        }
        progress.itemIndex = static_cast<int>(i);
        // A directory counts its files into the progress itself; set the total once it is done
        // so that the bytes are not counted twice.
        const uint64_t doneBefore = progress.bytesDone;
        if (IsDirectoryLike(node)) {
            dialog.SetTexts(ExtractingPrefix(node) + DisplayCase(node->spelling), "");
            if (!ExtractDirectory(node, noPaths, progress, TargetDirectoryOf(node, destination, noPaths),
                                  archivePath)) {
                failed = true;
                break;
            }
        } else {
            dialog.SetTexts("Extracting " + DisplayCase(node->spelling),
                            "File " + std::to_string(i + 1) + " of " + std::to_string(count));
            if (!ExtractEntries({.archive = archivePath,
                                 .items = {EntryItem(*node)},
                                 .destination = destination,
                                 .progress = &progress,
                                 .noPaths = noPaths})) {
                failed = true;
                break;
            }
        }
        // Set, not added: if ExtractDirectory counted 60 and 40 bytes of a 100-byte node, this
        // leaves 100 more than before, not 200.
        progress.bytesDone = doneBefore + sizes[i];
    }
    // A failure outranks a cancel.
    if (failed) return kOperationFailed;
    return dialog.Cancelled() ? kOperationCancelled : kOperationDone;
}

}  // namespace kelmar
