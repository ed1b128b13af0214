/*
 * Deletes, extracts or tests the selected entries of the archive's file list, mostly one engine
 * call per entry so that progress, questions and cancelling work between files. A selection pairs
 * rows with nodes by index, and the size list is built with the same indexes, so the three must
 * stay the same length and order. Deleting changes the archive first, then the node tree, then the
 * list rows. Extracting and verifying share the pattern of a size list, a status dialog that may
 * be null, and a progress record advanced after each finished entry. Extract does not delete by
 * itself but calls back to its caller.
 */
#include "archivewin/filecommands.h"

#include "filemgr/displaycase.h"
#include "archive/operations.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "bridge/overwritequestion.h"
#include "host/dispatch.h"
#include "host/freespace.h"
#include "appcore/settings.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <functional>
#include <optional>
#include <numeric>

namespace kelmar {

namespace {

constexpr const char* kStatusCaption = "Kelmar Status";

// A null node still gets a 0, so that sizes[i] keeps belonging to nodes[i].
std::vector<uint64_t> EntrySizes(const FileSelection& selection)
{
    std::vector<uint64_t> sizes;
    for (const ZIPNODE* node : selection.nodes) sizes.push_back(node ? node->size : 0);
    return sizes;
}

// index counts from zero: index 0 with count 3 gives "File 1 of 3".
std::string ItemText(int index, int count)
{
    return "File " + std::to_string(index + 1) + " of " + std::to_string(count);
}

// Removes a deleted entry from the tree and its row from the list (rows shift up as earlier ones
// go).
bool ForgetDeletedEntry(PaneList& list, ZIPNODE* node, int row, int& rowsDeleted)
{
    ZIPNODE* parent = node ? node->parent : nullptr;
    if (!parent) return false;
    // Copied because RemoveChild drops the node that owns it.
    const std::string spelling = node->spelling;
    if (!RemoveChild(parent, spelling)) return false;
    // The selection holds row numbers from before any deletion, so each earlier removal moves this
    // row up by one. With rows 2, 5 and 7, the third is deleted at 7 - 2 = 5. This relies on the
    // rows being in ascending order.
    if (!list.DeleteRow(row - rowsDeleted)) return false;
    ++rowsDeleted;
    return true;
}

// Switches redrawing off for its lifetime. The destructor turns it on again on every return path,
// and copying is barred so that this happens once.
class RedrawOff {
public:
    explicit RedrawOff(PaneList& list) : m_list(list) { m_list.SetRedraw(false); }
    ~RedrawOff() { m_list.SetRedraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    PaneList& m_list;
};

// Deletes the entries from the archive, asking for each unless prompting is off; Yes to All (or no
// prompting) deletes the rest in one engine call.
bool DeleteEntriesOf(PaneTarget target, PaneList& list, const FileSelection& selection)
{
    const bool prompting = CurrentSettings().Archive.Deletion != DeletePrompt::NeverAsk;
    const std::string archivePath = target.archive.ArchivePath();
    const int count = selection.Count();
    bool cancelled = false;
    int rowsDeleted = 0;
    for (int i = 0; i < count && !cancelled; ++i) {
        ZIPNODE* node = selection.nodes[i];
        if (!node) return false;
        bool allRemaining = !prompting;
        if (prompting) {
            const int answer =
                AskOverwriteQuestion(target.window, false, count > 1,
                                     "Delete file:\t" + DisplayCase(node->spelling) + "?", "Confirm File Delete");
            // Cancel ends the loop through its condition but is no failure: the function returns
            // true and entries already deleted stay deleted. No skips just this entry.
            if (answer == kAnswerCancel) cancelled = true;
            if (answer == kAnswerNo || answer == kAnswerCancel) continue;
            allRemaining = answer == kAnswerYesToAll;
        }
        // Yes covers one entry, Yes to All the rest: at i = 2 of 5, last is 3 or 5.
        const int last = allRemaining ? count : i + 1;
        std::vector<std::string> paths;
        for (int k = i; k < last; ++k)
            if (selection.nodes[k]) paths.push_back(EntryItem(*selection.nodes[k]));
        // The tree and the list change only after the engine succeeds, so a failed call leaves
        // this batch's rows in place.
        if (!DeleteEntries(archivePath, paths, nullptr)) return false;
        for (int k = i; k < last; ++k)
            if (!ForgetDeletedEntry(list, selection.nodes[k], selection.rows[k], rowsDeleted)) return false;
        if (allRemaining) break;
    }
    return true;
}

}  // namespace

// Works on the rows with redrawing off, then picks a new current row once it is on again. The
// failure returns inside the block leave the current row unset and send no view update.
DeleteOutcome DeleteSelectedFiles(PaneTarget target, PaneList& list, const FileSelection& selection)
{
    if (selection.Count() == 0) return DeleteOutcome::Failed;
    if (RefuseExistingMultiVolume(target.archive)) return DeleteOutcome::Failed;
    host::WaitCursor wait;
    {
        RedrawOff redraw(list);
        list.DeselectAll();
        if (!DeleteEntriesOf(target, list, selection)) return DeleteOutcome::Failed;
        if (!VerifyArchive(target.archive)) return DeleteOutcome::Failed;
    }
    // Deletions happen at or below this row, so the rows above keep their numbers: if the first
    // selected row was 3, row 2 becomes current.
    const int first = selection.rows.front();
    if (first == 0) {
        if (list.Count() == 0) {
            target.views.UpdateAllViews(nullptr, 4);
            return DeleteOutcome::Emptied;
        }
        list.SetCurrentRow(0);
    } else {
        list.SetCurrentRow(first - 1);
    }
    return DeleteOutcome::Done;
}

// Extracts one entry per engine call and stops at the first failure. A cancel ends the loop
// without setting failed, so the function still returns true, but extracted stays below count and
// the originals are kept.
bool ExtractSelectedFiles(PaneTarget target, const FileSelection& selection,
                          const std::function<void()>& deleteAfterwards)
{
    const std::optional<ExtractDirectoryChoice> choice = ChooseExtractDestination(target.archive.ArchivePath());
    if (!choice) return false;
    if (choice->path.empty()) return false;
    const std::vector<uint64_t> sizes = EntrySizes(selection);
    // The uint64_t seed fixes the type of the sum; a plain 0 would add up in int and overflow on
    // large files.
    const uint64_t total = std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
    // Also true for an empty selection and for one made up of zero-length files.
    if (total == 0) {
        host::ExclamationBox(NumberedMessage(kMsgNoFilesToExtract));
        return false;
    }
    const int64_t freeSpace = host::FreeSpace(choice->path);
    if (freeSpace < 0) {
        host::StopBox(NumberedMessage(kMsgUnableToExtractToDrive));
        return false;
    }
    if (static_cast<uint64_t>(freeSpace) < total) {
        host::StopBox(NumberedMessage(kMsgNotEnoughSpace));
        return false;
    }

    const int count = selection.Count();
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(target.window, kStatusCaption, "");
    if (dialog && CurrentSettings().Archive.ExtractOverwrite == OverwriteMode::Prompt) {
        dialog->SetPromptOverwrite(true);
        dialog->SetAllowYesToAll(count > 1);
    }
    PROGRESSINFO progress = MakeProgress(sizes, dialog.get());
    // Held in an optional so that it can be ended by hand, after the dialog closes but before
    // originals are deleted or results shown.
    std::optional<RefusedEntriesReport> refused(std::in_place);
    bool failed = false;
    int extracted = 0;
    for (int i = 0; i < count && !(dialog && dialog->IsCancelled()); ++i) {
        const ZIPNODE* node = selection.nodes[i];
        if (!node) {
            failed = true;
            break;
        }
        if (dialog) {
            dialog->SetOperationText("Extracting " + DisplayCase(node->spelling));
            dialog->SetItemText(ItemText(i, count));
        }
        progress.itemIndex = i;
        StartProgressMode(false);
        if (!ExtractEntries({.archive = target.archive.ArchivePath(),
                             .items = {EntryItem(*node)},
                             .destination = choice->path,
                             .progress = &progress,
                             .noPaths = true})) {
            failed = true;
            break;
        }
        // Added only once the entry is finished: with sizes 100 and 300, the second entry starts
        // at 100 bytes done.
        progress.bytesDone += sizes[i];
        ++extracted;
    }
    dialog.reset();
    refused.reset();
    // Needs every entry extracted and a callback that is set; an empty std::function would throw
    // when called.
    if (choice->deleteOriginals && extracted == count && deleteAfterwards) deleteAfterwards();
    if (!failed) ShowExtracted(*choice);
    return !failed;
}

// Tests each entry and lets the user go on after a bad one, but a single failure is remembered and
// makes the result false, without the closing success message.
bool VerifySelectedFiles(PaneTarget target, const FileSelection& selection)
{
    const std::vector<uint64_t> sizes = EntrySizes(selection);
    const uint64_t total = std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
    // Returns without a message when nothing is selected or all sizes are zero. Past this point
    // count is at least 1.
    if (total == 0) return false;
    const int count = selection.Count();
    const std::string archivePath = target.archive.ArchivePath();
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(target.window, kStatusCaption, "");
    host::WaitCursor wait;
    PROGRESSINFO progress = MakeProgress(sizes, dialog.get());
    bool failed = false;
    int i = 0;
    for (; i < count && !(dialog && dialog->IsCancelled()); ++i) {
        const ZIPNODE* node = selection.nodes[i];
        if (!node) {
            host::StopBox(NumberedMessage(kMsgVerifyOutOfMemory));
            return false;
        }
        if (dialog) {
            dialog->SetOperationText("Verifying " + DisplayCase(node->spelling));
            dialog->SetItemText(ItemText(i, count));
        }
        const std::string item = EntryItem(*node);
        const bool isDirectory = node->kind != NodeKind::File;
        if (CountMatching(archivePath, item, isDirectory, false) <= 0) return false;
        progress.itemIndex = i;
        StartProgressMode(false);
        if (TestEntries(archivePath, {item}, &progress, false)) {
            progress.bytesDone += sizes[i];
            continue;
        }
        const std::string message = IntegrityMessage(SpelledPath(node)) + " compromised.";
        // After the last entry there is nothing left to continue with, so the message comes
        // without a question.
        if (i == count - 1) {
            host::StopBox(message);
            return false;
        }
        if (host::YesNoBox(message + "\nContinue verifying files?", host::Icon::Stop) != host::kIdYes) return false;
        failed = true;
    }
    const bool cancelled = dialog && dialog->IsCancelled();
    dialog.reset();
    // The wait cursor would otherwise last to the end of the function and cover the result box.
    wait.Restore();
    // i < count catches a loop that stopped before reaching every entry.
    if (cancelled || failed || i < count) return false;
    if (count == 1)
        host::InformationBox(IntegrityMessage(SpelledPath(selection.nodes[0])) + " verified.");
    else
        host::InformationBox(NumberedMessage(kMsgAllFilesVerified));
    return true;
}

}  // namespace kelmar
