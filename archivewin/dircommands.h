#pragma once
// The archive directory pane's commands on a whole directory: delete, extract, verify, and
// creating a directory below the current one.

#include "archivewin/panecommon.h"
#include "archivewin/panelist.h"

#include <string>

namespace kelmar {

// Deletes the directory (or, for the archive row, every entry) of row `row` of the tree. False
// when it failed or was refused; true also when the user said No.
bool DeleteDirectoryCommand(PaneTarget target, PaneList& tree, int row);

// Chooses a destination and extracts the directory there (with "&Delete Originals", deletes it
// afterwards through DeleteDirectoryCommand on `row`).
bool ExtractDirectoryCommand(PaneTarget target, PaneList& tree, int row);

// Extracts everything below the directory node into destination, keeping paths.
bool ExtractDirectoryNode(PaneTarget target, ZIPNODE* node, const std::string& destination);

// Tests every entry below the node and reports the result.
bool VerifyDirectoryCommand(PaneTarget target, ZIPNODE* node);

// Asks for a name and adds a directory of that name below the current directory.
bool CreateDirectoryCommand(PaneTarget target);

}  // namespace kelmar
