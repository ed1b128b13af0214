#pragma once
// Adding material that was dropped on an archive window: file manager entries where they lie on
// the disk, or a staging directory that the material was copied or extracted into first.

#include "archive/archivedocument.h"
#include "bridge/statusdialog.h"
#include "vantzip/vantzip.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelmar {

struct FMENTRY;

struct DropAddOptions {
    StatusDialog* statusDialog = nullptr;  // given: the second half of a two-step operation
    WindowHandle parentWindow = nullptr;
    uint16_t multiVolumeOptions = 0;
    // The archive-internal directory the material is stored under (backslashes, may start with
    // one): the added entries are verified there and it becomes the current directory.
    std::string verifyBase;
    bool noDirEntries = false;
    bool relativePaths = false;
    bool noPaths = false;
    bool recurse = false;
    bool* cancelled = nullptr;  // set when the user cancelled
    // Given: receives every disk file the engine stored.
    std::vector<vantzip::StoredFile>* storedFiles = nullptr;
};

// Adds the entries: the first one's whole tree when it is a directory or a drive root (only the
// first is used then), otherwise all files in one engine call. Verifies what was stored when
// VerifyFiles is set, then rebuilds the tree and moves the current directory to verifyBase.
bool AddFileManagerEntries(ArchiveDocument& document, const DropAddOptions& options, std::span<FMENTRY* const> entries);

// Adds every file below the staging directory, stored under its path relative to it.
// "No files to add!" when it holds no file at any level.
bool AddStagedDirectory(ArchiveDocument& document, const DropAddOptions& options, const std::string& stagingDirectory);

}  // namespace kelmar
