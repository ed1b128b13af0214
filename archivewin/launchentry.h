#pragma once
// Launch on the archive file list: the entry under the caret is extracted into a fresh private
// temporary directory and started with its program; the launch watcher removes the file and
// its directory when the program ends, offering a changed file back to the archive.

#include "archivewin/panecommon.h"

#include <string>

namespace kelmar {

// selectedCount: rows selected; caret: the entry of the caret row (null when the caret is on no
// row). True when a program was started.
bool LaunchEntry(PaneTarget target, int selectedCount, ZIPNODE* caret);

// Stores the changed temporary file back into the archive under the entry's stored name
// (storedPath with backslashes, as SpelledPath gives it), with the archive's add settings.
bool UpdateEntryFromFile(const std::string& archivePath, const std::string& storedPath,
                         const std::string& temporaryFile);

}  // namespace kelmar
