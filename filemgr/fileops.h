#pragma once

#include "bridge/progressinfo.h"
#include "bridge/statusdialog.h"

#include <span>
#include <string>
#include <string_view>

namespace kelmar {

struct FMENTRY;

// Copies one file (paths in DOS form) in 61440-byte pieces into a temporary file beside
// the destination, gives it the source's mode bits and times and renames it over the
// destination once complete. Refuses a destination that is the source itself and
// anything but a regular file (never opens a FIFO or device for reading); a link to a
// directory is copied as a link. Every failure is reported by a message.
bool CopyOneFile(const std::string& source, const std::string& destination);

// Copies the tree of sourceDirectory into destinationDirectory\<last component>
// (or, with intoDestination, every file of every level straight into
// destinationDirectory), copying only files that pass the add filter of the two
// lists. Counts every file's size into progress (may be null) and moves its gauge.
// Refuses when the copy would be the tree itself or lie inside it; skips special files
// with a message; copies links to directories as links.
bool CopyTree(const std::string& sourceDirectory, const std::string& destinationDirectory, std::string_view includeList,
              std::string_view excludeList, bool intoDestination, PROGRESSINFO* progress);

// Moves the files of the tree by renaming them into destinationDirectory\<last
// component>; the emptied source directories stay. An existing file at a target is never
// replaced (the move stops with a message); a tree is never moved into itself.
bool MoveTree(const std::string& sourceDirectory, const std::string& destinationDirectory, StatusDialog* statusDialog);

// Whether the directory (and with recurse any directory below it) holds an entry
// that is not a directory. False when it cannot be searched.
bool ContainsFiles(const std::string& directory, bool recurse);

// Which half of a two-step operation a passed status dialog belongs to.
enum class CopyHalf { First, Second };

// Copies file manager entries into destinationDirectory with progress, files
// through the add filter, directories with CopyTree. Without a status dialog one
// is made (owned by ownerWindow) and destroyed at the end.
bool CopyEntries(const std::string& destinationDirectory, std::span<FMENTRY* const> entries, bool intoDestination,
                 WindowHandle ownerWindow, StatusDialog* statusDialog, CopyHalf half);

// Removes a directory tree. Asks before deleting a read-only file; never follows
// a symbolic link out of the tree (a link is removed, not its target).
bool RemoveTree(const std::string& directory);

}  // namespace kelmar
