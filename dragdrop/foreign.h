#pragma once
// Dragging between the program and other programs: files and folders of another program become
// file manager entries for the drop; archive entries dragged out are extracted into a private
// staging directory that lives until the program ends.

#include "dragdrop/payload.h"

#include <memory>
#include <string>
#include <vector>

namespace kelmar {

// Entries (without parent) for the host paths that exist and have a DOS form; the rest are left
// out.
std::vector<std::unique_ptr<FMENTRY>> EntriesForHostPaths(const std::vector<std::string>& hostPaths);

// The entries as another program receives them: their host paths.
std::vector<std::string> HostPathsOfEntries(const FmDragData& data);

// Extracts the dragged archive entries (with their directories) into a new staging directory and
// returns the host paths of what was dragged: files, directories, or the archive's folder. Empty
// when nothing could be extracted. The staging directories go with ForgetExportedEntries.
std::vector<std::string> ExportArchiveEntries(const ZipDragData& data);

// Removes every staging directory ExportArchiveEntries made (at the end of the program).
void ForgetExportedEntries();

}  // namespace kelmar
