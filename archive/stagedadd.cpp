/*
 * Adds dropped material to the open archive in one engine call and brings the document in line
 * with the result. AddStagedDirectory wraps a directory in a temporary entry and hands it to
 * AddFileManagerEntries, which sums the sizes, sets up the progress display and calls AddEntries.
 * The list of stored files that the engine fills then drives the optional verification. After that
 * the tree is rebuilt, and the current directory is looked up in the new tree. A cancelled run
 * leaves this path before verification.
 */
#include "archive/stagedadd.h"

#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "filemgr/fmentry.h"
#include "appcore/settings.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <optional>

namespace kelmar {

namespace {

// Null entries are skipped. An empty result means that a size could not be found, which the caller
// reports differently from a sum of 0. Sizes of 100 and 250 give 350.
std::optional<uint64_t> SumOfSizes(std::span<FMENTRY* const> entries, bool fromDisk)
{
    uint64_t sum = 0;
    for (const FMENTRY* entry : entries) {
        if (entry == nullptr) continue;
        const int64_t size = entry->TotalSize(fromDisk);
        // Must come before the cast: -1 as uint64_t would be the largest possible value.
        if (size < 0) return std::nullopt;
        sum += static_cast<uint64_t>(size);
    }
    return sum;
}

bool IsDirectoryEntry(const FMENTRY* entry)
{
    // Tested against File rather than for Directory, so that a drive root takes the directory path
    // too.
    return entry->kind != FMENTRY::File;
}

// The items of the engine call: the first entry's tree, or every file by its exact name.
std::vector<std::string> EngineItems(std::span<FMENTRY* const> entries)
{
    if (IsDirectoryEntry(entries[0])) return {host::JoinDos(entries[0]->FullPath(false), "*.*")};
    std::vector<std::string> items;
    for (const FMENTRY* entry : entries)
        if (entry != nullptr) items.push_back(vantzip::exactItem(entry->FullPath(false)));
    return items;
}

// Tests exactly the entries the engine reported stored.
bool VerifyStored(const std::string& archivePath, const std::vector<vantzip::StoredFile>& stored, bool directory,
                  const std::string& verifyBase, const OperationDialog& dialog)
{
    // With nothing stored there is nothing to test, so this counts as success.
    if (stored.empty()) return true;
    const std::string base = WithoutLeadingBackslash(verifyBase);
    if (!dialog.Given())
        dialog.SetOperationText(directory ? "Verifying Directory " + DisplayCase(host::JoinDos(verifyBase, ""))
                                          : "Verifying Files");
    // Verifying is a progress run of its own, started after the one for adding has finished.
    StartProgressMode(true);
    std::vector<std::string> items;
    items.reserve(stored.size());
    for (const vantzip::StoredFile& file : stored) items.push_back(vantzip::exactItem(file.storedName));
    if (TestEntries(archivePath, items, nullptr, false)) return true;
    host::StopBox(directory ? "Integrity of " + DisplayCase(host::JoinDos(base, "*.*")) + " compromised."
                            : NumberedMessage(kMsgIntegrityCompromised));
    return false;
}

// The multi-volume state is set before the rebuild, and the directory is looked up after it,
// because the node has to come from the tree that the document now holds.
bool FinishAdded(ArchiveDocument& document, const std::string& verifyBase)
{
    const std::string archivePath = document.ArchivePath();
    if (document.NewMultiVolume() && IsMultiVolume(archivePath)) document.SetExistingMultiVolume(true);
    if (!RebuildTree(document, archivePath)) return false;
    document.SetCurrentDirectory(FindDirectory(document.Root(), verifyBase));
    return true;
}

bool FinishCancelled(ArchiveDocument& document, const DropAddOptions& options, const OperationDialog& dialog)
{
    if (options.cancelled != nullptr) *options.cancelled = true;
    if (dialog.get() != nullptr && dialog.get()->MultiVolume()) {
        document.CloseIncompleteMultiVolume();
        return true;
    }
    return RebuildTree(document, document.ArchivePath());
}

}  // namespace

bool AddFileManagerEntries(ArchiveDocument& document, const DropAddOptions& options, std::span<FMENTRY* const> entries)
{
    // IsDirectoryEntry and EngineItems read the first entry without a check of their own. Null
    // entries further back are skipped.
    if (entries.empty() || entries[0] == nullptr) return false;
    const std::optional<uint64_t> sum = SumOfSizes(entries, options.recurse);
    if (!sum) {
        host::StopBox(NumberedMessage(kMsgErrorCalculatingSize));
        return false;
    }
    if (*sum == 0) {
        host::ExclamationBox(NumberedMessage(kMsgNoFilesToAdd));
        return false;
    }
    const bool directory = IsDirectoryEntry(entries[0]);
    if (directory) entries = entries.first(1);

    OperationDialog dialog(options.statusDialog, options.parentWindow);
    // The whole call is shown as one item, however many files it adds. The array and progress are
    // locals that AddEntries uses through pointers, so they must live until it returns.
    const uint64_t oneItem[1] = {*sum};
    PROGRESSINFO progress;
    progress.itemSizes = oneItem;
    progress.statusDialog = dialog.get();
    // A given dialog has already shown the first half. With 300 bytes to add, the total is 600
    // with 300 done, so the gauge goes on from 50 percent; without one it runs from 0 to 300.
    progress.bytesTotal = dialog.Given() ? 2 * *sum : *sum;
    progress.bytesDone = dialog.Given() ? *sum : 0;
    if (dialog.get() != nullptr) {
        if (dialog.Given()) dialog.get()->SetGauge(50);
        dialog.get()->SetMultiVolume(options.multiVolumeOptions != 0);
    }
    if (!dialog.Given())
        dialog.SetOperationText(directory ? "Adding Directory " + DisplayCase(entries[0]->name) : "Adding Files");
    StartProgressMode(true);

    std::vector<vantzip::StoredFile> stored;
    if (!AddEntries({.archive = document.ArchivePath(),
                     .items = EngineItems(entries),
                     .progress = &progress,
                     .recurse = options.recurse,
                     .noPaths = options.noPaths,
                     .relativePaths = options.relativePaths,
                     .noDirEntries = options.noDirEntries,
                     .multiVolumeOptions = options.multiVolumeOptions,
                     .storedFiles = &stored}))
        return false;
    // Copied before the checks below, so the caller gets the list after a cancelled run or a
    // failed verification too. It is not moved, because VerifyStored still needs it.
    if (options.storedFiles != nullptr) *options.storedFiles = stored;
    if (dialog.Cancelled()) return FinishCancelled(document, options, dialog);
    if (CurrentSettings().Archive.VerifyFiles &&
        !VerifyStored(document.ArchivePath(), stored, directory, options.verifyBase, dialog))
        return false;
    return FinishAdded(document, options.verifyBase);
}

bool AddStagedDirectory(ArchiveDocument& document, const DropAddOptions& options, const std::string& stagingDirectory)
{
    if (!ContainsFiles(stagingDirectory, true)) {
        host::ExclamationBox(NumberedMessage(kMsgNoFilesToAdd));
        return false;
    }
    // Lives on the stack, so the entry is valid only during the call below.
    FMENTRY staged;
    const std::size_t cut = stagingDirectory.find_last_of('\\');
    staged.kind = FMENTRY::Directory;
    // "C:\tmp\stage" gives the parent "C:\tmp" and the name "stage". The path needs a backslash
    // and must not end in one, or the name would be empty.
    staged.parentPath = stagingDirectory.substr(0, cut);
    staged.name = stagingDirectory.substr(cut + 1);
    staged.attributes = kAttrDirectory;
    // The copy shares the caller's pointers, so the cancelled flag and the stored list still reach
    // the caller. Setting recurse also makes SumOfSizes ask for sizes from the disk.
    DropAddOptions whole = options;
    whole.recurse = true;
    whole.relativePaths = true;
    whole.noPaths = false;
    FMENTRY* only[1] = {&staged};
    return AddFileManagerEntries(document, whole, only);
}

}  // namespace kelmar
