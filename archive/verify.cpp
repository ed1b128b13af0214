/*
 * Tests an archive's entries and rebuilds the tree that a document shows. VerifyArchive sizes the
 * progress display from that tree and hands the work to TestEntries, which is an extraction run
 * with testOnly set. RebuildTree replaces the tree with one newly read by BuildFromArchive.
 */
#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "archive/treebuild.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "filemgr/displaycase.h"
#include "appcore/settings.h"
#include "vantzip/vantzip.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

namespace kelmar {

// Borrows the encrypt password for decrypting, so that entries encrypted with it can be read, and
// puts the old one back before returning.
bool TestEntries(const std::string& archivePath, const std::vector<std::string>& items, PROGRESSINFO* progress,
                 bool recurse)
{
    const std::string savedDecrypt = DecryptPassword();
    SetDecryptPassword(EncryptPassword());
    const bool ok = ExtractEntries(
        {.archive = archivePath, .items = items, .progress = progress, .testOnly = true, .recurse = recurse});
    SetDecryptPassword(savedDecrypt);
    return ok;
}

// True also covers the cases with nothing to test: verifying switched off, or no entries. False
// means no tree or a failed test.
bool VerifyArchive(ArchiveDocument& document)
{
    if (document.NewMultiVolume() && !IsMultiVolume(document.ArchivePath())) document.SetNewMultiVolume(false);
    if (!CurrentSettings().Archive.VerifyArchives) return true;
    ZIPNODE* root = document.Root();
    if (root == nullptr) return false;
    const std::string path = SpelledPath(root);
    // An empty archive is not tested; one that cannot be counted (-1) is.
    if (CountEntries(path, false) == 0) return true;

    // The single pattern "*.*" below is one item, so its one size is the whole tree's total.
    const uint64_t sizes[1] = {TotalSize(root)};
    PROGRESSINFO progress;
    progress.bytesTotal = sizes[0];
    progress.itemSizes = sizes;
    StartProgressMode(true);
    OperationDialog dialog(nullptr, nullptr);
    progress.statusDialog = dialog.get();
    dialog.SetTexts("Verifying archive " + DisplayCase(SpelledPath(root)), "");
    if (TestEntries(path, {"*.*"}, &progress, true)) {
        // A cancelled run that reports success still returns true, but without the message.
        if (!dialog.Cancelled()) host::InformationBox(NumberedMessage(kMsgIntegrityVerified));
        return true;
    }
    host::StopBox(NumberedMessage(kMsgIntegrityCompromised));
    return false;
}

bool RebuildTree(ArchiveDocument& document, const std::string& archivePath)
{
    ZIPNODE* current = document.CurrentDirectory();
    // Kept as text because the node belongs to the tree about to be replaced.
    const std::string remembered = current != nullptr && current != document.Root() ? SpelledPath(current) : "";
    // Cleared before the root, so the document does not hold a directory of a discarded tree.
    document.SetCurrentDirectory(nullptr);
    document.SetRoot(nullptr);
    document.SetRoot(BuildFromArchive(archivePath));
    ZIPNODE* root = document.Root();
    if (root == nullptr) return false;
    document.SetCurrentDirectory(FindDirectory(root, remembered));
    return true;
}

// 0 stands for an ordinary add; nullopt tells the caller to stop, after the message.
std::optional<uint16_t> MultiVolumeAddOptions(const ArchiveDocument& document)
{
    if (!document.NewMultiVolume()) return uint16_t{0};
    if (document.ExistingMultiVolume()) {
        host::StopBox(NumberedMessage(kMsgMultiVolumeUnchangeable));
        return std::nullopt;
    }
    return document.WipeDisks() ? vantzip::kMultiVolumeWipe : vantzip::kMultiVolume;
}

std::string& LastAddDirectory()
{
    static std::string directory;
    return directory;
}

}  // namespace kelmar
