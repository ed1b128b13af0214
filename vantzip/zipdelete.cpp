/*
 * Deletes by rewriting: entries the selection did not pick are planned in their old order, the
 * picked ones are left out, and writeArchiveUpdate() carries out the plan.
 */
#include "zipcommands.h"

#include "archiveupdate.h"
#include "itemselect.h"
#include "resultcodes.h"

namespace vantzip {

int zipDelete(ZIPCMD& cmd, Reporter& reporter, const OpenArchive& existing, const std::string& workDirectory)
{
    // Deleting "dir\*.*" removes the directory with everything below it, whatever the record's
    // recursion flag says: the program deletes directories that way.
    ItemSelection selection = selectEntries(existing.cd.entries, cmd.items, {true, cmd.patternsIgnoreCase != 0});
    for (const auto& name : selection.unmatched) reporter.warning("name not matched: " + name);
    // This exit also keeps the percentage below from dividing by zero.
    if (selection.count == 0) return kZipNothingToDo;

    ArchiveUpdate update;
    update.archiveHostPath = existing.hostPath;
    update.existing = &existing;
    update.workDirectory = workDirectory;
    update.comment = existing.cd.comment;
    std::size_t deleted = 0;
    for (std::size_t i = 0; i < existing.cd.entries.size(); ++i) {
        const auto& entry = existing.cd.entries[i];
        if (!selection.selected[i]) {
            update.entries.push_back({&entry, nullptr});
            continue;
        }
        ++deleted;
        // Progress counts selected entries only: the second of 4 reports 2 * 100 / 4 = 50.
        // Cancelling here returns before writeArchiveUpdate() is called.
        if (reporter.status(entry.name, int(deleted * 100 / selection.count)) || reporter.itemProgress(100))
            return kZipCancelled;
    }
    return writeArchiveUpdate(update, reporter);
}

}  // namespace vantzip
