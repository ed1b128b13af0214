#pragma once
// The checks an add runs before it starts: whether anything passes the include and exclude lists,
// and which items are already in the archive. They serve the Add command (names chosen in its
// dialog) and drops (file manager entries and archive nodes).

#include "bridge/statusdialog.h"

#include <string>
#include <vector>

namespace kelmar {

// One item of an add as the checks see it.
struct AddCandidate {
    std::string path;        // what the add filter is applied to
    std::string name;        // last component, as stored or spelled on disk
    bool directory = false;  // a directory, a drive root or a whole archive
    bool wholeSet = false;   // a drive root or a whole archive
    bool null = false;       // an item that is missing: stops the existing-entry check
    int origin = 0;          // the caller's index of the item
};

// True when no item passes the add filter; then "No files to add!" has been shown.
bool CheckAddFilter(const std::vector<AddCandidate>& items);

// What the existing-entry check needs to know about the add.
struct ExistingEntryQuery {
    std::string archivePath;
    bool noPaths = false;
    bool storeFullPath = false;  // StoreFullPath [Archive], or the Add dialog's choice
    std::string verifyBase;
    WindowHandle parentWindow = nullptr;
};

// Asks before entries of the archive are overwritten. Items declined are swapped to the end and
// count is lowered; true when the caller may go on with the first count items.
bool CheckExistingEntries(const ExistingEntryQuery& query, std::vector<AddCandidate>& items, int& count);

// True when no name (relative to directory) passes the add filter; then "No files to add!" has
// been shown.
bool NothingPassesAddFilter(const std::string& directory, const std::vector<std::string>& names);

// Drops the names whose entries are already in the archive (asking first when AddOverwrite is
// Prompt) and answers whether the add may go on. Dropped names are removed from names.
bool CheckExistingNames(const std::string& archivePath, const std::string& directory, std::vector<std::string>& names,
                        bool saveFullPath, bool noPaths, const std::string& verifyBase);

}  // namespace kelmar
