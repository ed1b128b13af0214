#pragma once
// The archive file list's commands on the selected entries: delete, extract, verify.

#include "archivewin/panecommon.h"
#include "archivewin/panelist.h"

#include <vector>

namespace kelmar {

// The selected rows and their file nodes, in row order.
struct FileSelection {
    std::vector<int> rows;
    std::vector<ZIPNODE*> nodes;
    int Count() const { return static_cast<int>(rows.size()); }
};

enum class DeleteOutcome {
    Failed,   // refused, or an engine call or removal failed
    Done,     // the row above the first deleted one (or row 0) is now current
    Emptied,  // the list is empty: update hint 4 has been sent
};

DeleteOutcome DeleteSelectedFiles(PaneTarget target, PaneList& list, const FileSelection& selection);

// Chooses a destination and extracts the entries there without paths. With "&Delete Originals"
// and every entry extracted, deletes them (calling deleteAfterwards).
bool ExtractSelectedFiles(PaneTarget target, const FileSelection& selection,
                          const std::function<void()>& deleteAfterwards);

// Tests the entries one by one and reports the result.
bool VerifySelectedFiles(PaneTarget target, const FileSelection& selection);

}  // namespace kelmar
