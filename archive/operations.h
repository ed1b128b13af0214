#pragma once
// The long-running operations on archives: extracting nodes, adding files, testing entries,
// verifying an archive after a change, rebuilding an open archive's tree, and the multi-volume
// rule of an add.
//
// The drivers return kOperationFailed (a message has been shown), kOperationDone or
// kOperationCancelled (the user cancelled in the status dialog). A driver given a status dialog
// is one half of a two-step operation (extract, then add) and counts its bytes against twice its
// total so that the gauge runs once from 0 to 100 over both halves; otherwise it makes its own
// dialog "Kelmar Status" and destroys it on every way out.

#include "archive/archivedocument.h"
#include "archive/zipnode.h"
#include "bridge/progressinfo.h"
#include "bridge/statusdialog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelmar {

enum OperationResult : int { kOperationFailed = 0, kOperationDone = 1, kOperationCancelled = 2 };

// The folder a whole archive is extracted into: its file name as the disk spells it, without a
// final ".zip" or ".exe".
std::string ArchiveFolderName(const ZIPNODE* root);

// Extracts the nodes (of one tree) into destination. With noPaths 0 an archive root lands in
// destination\<archive name without .zip/.exe> and a directory in destination\<its path>.
int ExtractNodes(const std::string& destination, const std::string& archivePath, std::span<ZIPNODE* const> nodes,
                 WindowHandle parentWindow, bool noPaths, StatusDialog* statusDialog);

// Extracts a directory node's files into destination, then its subdirectories (below
// destination\<name>, or into destination itself with noPaths).
bool ExtractDirectory(ZIPNODE* node, bool noPaths, PROGRESSINFO& progress, const std::string& destination,
                      const std::string& archivePath);

struct AddFilesRequest {
    std::string archivePath;
    std::string sourceDirectory;
    std::vector<std::string> names;  // relative to sourceDirectory
    bool noPaths = false;
    bool addWholeDirectory = false;
    bool relativePaths = false;
    bool deleteSources = false;
    bool noDirEntries = false;
    uint16_t multiVolumeOptions = 0;
    WindowHandle parentWindow = nullptr;
    // Stored directory the added names are tested under; empty: derived from sourceDirectory.
    std::string verifyBase;
    StatusDialog* statusDialog = nullptr;  // given: the second half of a two-step operation
};

int AddFiles(const AddFilesRequest& request);

// Tests the entries with the encryption password standing in for the decryption password, so
// that entries just encrypted can be read.
bool TestEntries(const std::string& archivePath, const std::vector<std::string>& items, PROGRESSINFO* progress,
                 bool recurse);

// Called after every change to an open archive: tests the whole archive when VerifyArchives is
// set and says whether its integrity holds.
bool VerifyArchive(ArchiveDocument& document);

// Builds the document's tree again from the archive and finds the current directory again by
// its path. False when no tree could be made. The caller refreshes the views.
bool RebuildTree(ArchiveDocument& document, const std::string& archivePath);

// The options word of an add into an open archive: 0, kMultiVolume or kMultiVolumeWipe.
// std::nullopt: the add is refused (an existing multi-volume archive, after message 157).
std::optional<uint16_t> MultiVolumeAddOptions(const ArchiveDocument& document);

// The directory files were last added from, shared by every archive document.
std::string& LastAddDirectory();

// The disk routines of the file manager's core that an add uses, replaceable in tests.
struct AddDiskRoutines {
    std::function<int64_t(const std::string&)> treeSize;  // bytes below a directory, -1 on failure
};
// Empty members restore the file manager's routines.
void InstallAddDiskRoutines(AddDiskRoutines routines);

}  // namespace kelmar
