/*
 * Copies selected files and directory trees to a destination directory while showing progress.
 * CopyEntries first measures the entries and checks the free space, then CopyEach works through
 * them in order, with one PROGRESSINFO carrying the byte counts and the dialog. A failure or a
 * cancel ends the run with false, and what was copied by then stays in place.
 */
#include "filemgr/fileops.h"

#include "filemgr/displaycase.h"
#include "filemgr/diskwalk.h"
#include "filemgr/fmentry.h"
#include "filemgr/matchlist.h"

#include "host/dispatch.h"
#include "host/drives.h"
#include "host/freespace.h"
#include "appcore/settings.h"
#include "host/prompter.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <memory>
#include <vector>

namespace kelmar {
namespace {

// Sizes of the entries: a file's size, a directory's tree on disk. Empty when a
// tree cannot be read.
std::optional<std::vector<uint64_t>> EntrySizes(std::span<FMENTRY* const> entries)
{
    // The result has one size per entry in the same order; a null entry keeps its place with size
    // 0.
    std::vector<uint64_t> sizes;
    sizes.reserve(entries.size());
    for (const FMENTRY* entry : entries) {
        if (entry == nullptr) {
            sizes.push_back(0);
            continue;
        }
        const int64_t size = entry->TotalSize(true);
        // A negative size is the failure mark. It must be caught before the cast, which would turn
        // it into a huge unsigned number.
        if (size < 0) return std::nullopt;
        sizes.push_back(static_cast<uint64_t>(size));
    }
    return sizes;
}

// Shows the message itself, so callers just return on false. Exactly as much free space as needed
// is enough.
bool CheckFreeSpace(const std::string& destinationDirectory, uint64_t needed)
{
    const int64_t free = host::FreeSpace(destinationDirectory);
    // Tested before the cast below, as a negative value would otherwise pass for a vast amount of
    // space.
    if (free < 0) {
        host::StopBox(NumberedMessage(kMsgTempDriveUnreadable));
        return false;
    }
    if (static_cast<uint64_t>(free) < needed) {
        host::StopBox(NumberedMessage(kMsgTempDriveFull));
        return false;
    }
    return true;
}

// Multiplies before dividing, because integer division first would give 0 until the end: 50 of 200
// bytes is 100 * 50 / 200 = 25. A zero total is skipped to avoid dividing by it.
void SetGauge(PROGRESSINFO& progress)
{
    if (progress.statusDialog != nullptr && progress.bytesTotal > 0)
        progress.statusDialog->SetGauge(static_cast<int>(100 * progress.bytesDone / progress.bytesTotal));
}

bool CopyEach(const std::string& destinationDirectory, std::span<FMENTRY* const> entries, bool intoDestination,
              PROGRESSINFO& progress)
{
    const ArchiveSettings& lists = CurrentSettings().Archive;
    StatusDialog* dialog = progress.statusDialog;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FMENTRY* entry = entries[i];
        if (entry == nullptr) return false;
        progress.itemIndex = static_cast<int>(i);
        // Lets waiting input through between entries, so a press on Cancel can take effect while
        // this loop holds the thread.
        host::DispatchWaitingMessages();
        const std::string source = entry->FullPath(false);
        if (entry->kind == FMENTRY::File) {
            // A file the include and exclude lists reject is passed over without ending the copy.
            if (PassesAddFilter(source, lists.AddInclude, lists.AddExclude)) {
                if (dialog != nullptr) {
                    dialog->SetOperationText("Copying File " + DisplayCase(entry->name));
                    dialog->SetItemText("File " + std::to_string(i + 1) + " of " + std::to_string(entries.size()));
                }
                if (!CopyOneFile(source, host::JoinDos(destinationDirectory, entry->name))) return false;
                progress.bytesDone += entry->size;
                SetGauge(progress);
            }
        } else {
            if (dialog != nullptr) dialog->SetOperationText("Copying Directory " + DisplayCase(entry->name));
            if (!CopyTree(source, destinationDirectory, lists.AddInclude, lists.AddExclude, intoDestination, &progress))
                return false;
        }
        // Checked after the entry is finished, so a cancel during a single file takes effect once
        // that file is in place.
        if (dialog != nullptr && dialog->IsCancelled()) return false;
    }
    return true;
}

}  // namespace

bool CopyEntries(const std::string& destinationDirectory, std::span<FMENTRY* const> entries, bool intoDestination,
                 WindowHandle ownerWindow, StatusDialog* statusDialog, CopyHalf half)
{
    const std::optional<std::vector<uint64_t>> sizes = EntrySizes(entries);
    if (!sizes) {
        host::StopBox(NumberedMessage(kMsgErrorCalculatingSize));
        return false;
    }
    uint64_t sum = 0;
    for (uint64_t size : *sizes) sum += size;
    // An empty selection ends here as well, since its sum is 0.
    if (sum == 0) {
        host::ExclamationBox(NumberedMessage(kMsgNoFilesToAdd));
        return false;
    }
    if (!CheckFreeSpace(destinationDirectory, sum)) return false;

    PROGRESSINFO progress;
    progress.itemSizes = *sizes;
    progress.bytesTotal = sum;
    // Declared at this level so that a dialog made here lives until CopyEach has returned.
    std::unique_ptr<StatusDialog> ownDialog;
    if (statusDialog == nullptr) {
        ownDialog = CreateStatusDialog(ownerWindow, "Kelmar Status", "");
        progress.statusDialog = ownDialog.get();
    } else {
        progress.statusDialog = statusDialog;
        // A caller's dialog covers two passes over the same bytes. With a sum of 1000 the total is
        // 2000: the first half runs from 0 to 50 percent, and the second starts with 1000 bytes
        // done, at 50.
        progress.bytesTotal = 2 * sum;
        if (half == CopyHalf::Second) {
            progress.bytesDone = sum;
            statusDialog->SetGauge(50);
        }
    }
    host::WaitCursor waitCursor;
    return CopyEach(destinationDirectory, entries, intoDestination, progress);
}

}  // namespace kelmar
