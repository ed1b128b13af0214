/*
 * Carries out a drop onto an archive pane, with items from an archive or from the file manager.
 * Source and pane choose the route, and the first item decides between file and directory
 * handling. A staged route checks the items against the archive, extracts or copies them into a
 * staging directory laid out like the target, and adds that directory; file manager entries bound
 * for the root can be added in place instead. The state lives in one ArchiveDrop per call, and
 * End() removes the staging, refreshes the views after an add and reports which sources arrived.
 */
#include "dragdrop/archivedrop.h"

#include "archive/addchecks.h"
#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "archive/stagedadd.h"
#include "dragdrop/placement.h"
#include "dragdrop/staging.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "filemgr/fmentry.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <memory>
#include <optional>

namespace kelmar {

namespace {

constexpr int kHintContentsChanged = 2;

// The archive-internal directory of a node with the archive's spelling ("" for the root).
std::string SpelledDirectory(const ZIPNODE* node)
{
    return node == nullptr || node->kind == NodeKind::Archive ? std::string() : SpelledPath(node);
}

std::vector<AddCandidate> NodeCandidates(const std::vector<ZIPNODE*>& nodes)
{
    std::vector<AddCandidate> items;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ZIPNODE* n = nodes[i];
        AddCandidate c;
        // The index lets Kept find the node again after the existing-entry check has dropped or
        // reordered candidates.
        c.origin = static_cast<int>(i);
        if (n == nullptr) {
            c.null = true;
        } else {
            c.path = FullPath(n);
            c.name = n->spelling;
            c.directory = n->kind != NodeKind::File;
            c.wholeSet = n->kind == NodeKind::Archive;
        }
        items.push_back(std::move(c));
    }
    return items;
}

std::vector<AddCandidate> EntryCandidates(const std::vector<FMENTRY*>& entries)
{
    std::vector<AddCandidate> items;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FMENTRY* e = entries[i];
        AddCandidate c;
        c.origin = static_cast<int>(i);
        if (e == nullptr) {
            c.null = true;
        } else {
            c.path = e->FullPath(false);
            c.name = e->name;
            c.directory = e->kind != FMENTRY::File;
            c.wholeSet = e->kind == FMENTRY::Root;
        }
        items.push_back(std::move(c));
    }
    return items;
}

// The items the existing-entry check left, in the order it left them.
template <typename T>
std::vector<T*> Kept(const std::vector<T*>& items, const std::vector<AddCandidate>& checked, int count)
{
    std::vector<T*> kept;
    // With count 2 and origins 2 and 0 the result is items[2], items[0]; slots from count on are
    // ignored.
    for (int i = 0; i < count; ++i) kept.push_back(items[checked[i].origin]);
    return kept;
}

std::string LastComponent(const std::string& path)
{
    const std::size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// \DOCS\A.TXT gives \DOCS, while \A.TXT and a bare name give an empty string.
std::string UpToLastBackslash(const std::string& path)
{
    const std::size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::set<std::string> StoredKeys(const std::vector<vantzip::StoredFile>& stored)
{
    std::set<std::string> keys;
    for (const vantzip::StoredFile& f : stored) keys.insert(HostKeyOfHostPath(f.hostPath));
    return keys;
}

// One drop onto an archive pane: the state every route shares and the end every route takes.
class ArchiveDrop {
public:
    // The drop goes to the marked directory on the directory pane and to the current one
    // otherwise. The root is turned into nullptr, so later code has one value to test for it, and
    // targetPath is then empty. The target is held by reference and must outlive this object.
    explicit ArchiveDrop(const ArchiveDropTarget& target) : t(target)
    {
        noPaths = !CurrentSettings().Archive.StoreFullPath;
        if (t.pane == ArchivePane::Directories) {
            targetNode = t.markedDirectory;
        } else {
            targetNode = t.document.CurrentDirectory();
        }
        if (targetNode == t.document.Root()) targetNode = nullptr;
        targetPath = SpelledDirectory(targetNode);
    }

    DropOutcome Archived(const ZipDragData& data);
    DropOutcome Managed(const FmDragData& data);

private:
    DropOutcome ArchivedOnDirectories(std::vector<ZIPNODE*> nodes, const std::string& archivePath);
    DropOutcome ArchivedOnFiles(std::vector<ZIPNODE*> nodes, const std::string& archivePath);
    DropOutcome ManagedOnDirectories(std::vector<FMENTRY*> entries);
    DropOutcome ManagedOnFiles(std::vector<FMENTRY*> entries);

    // Fills options, which AddOptions dereferences, so a route must pass this test before it
    // builds its add options.
    bool MultiVolumeAllows()
    {
        options = MultiVolumeAddOptions(t.document);
        return options.has_value();
    }
    bool RecursionRefused(const FMENTRY* first) const;
    // Uses base as it stands at the call, so a route sets base first. items and count are changed
    // in place, and Kept then applies the result to the route's own list.
    bool CheckExisting(std::vector<AddCandidate>& items, int& count, bool checkNoPaths, bool storeFullPath) const
    {
        return CheckExistingEntries({t.document.ArchivePath(), checkNoPaths, storeFullPath, base, t.window}, items,
                                    count);
    }
    // The target path is repeated below the staging directory, so names taken relative to the
    // staging root already lead to the target: for target DOCS\OLD the files go to DOCS\OLD inside
    // it.
    std::string StagingTarget() const
    {
        return targetPath.empty() ? staging.path() : host::JoinDos(staging.path(), targetPath);
    }
    bool MakeDialog()
    {
        dialog = CreateStatusDialog(t.window, "Kelmar Status", "");
        return dialog != nullptr;
    }
    // Hands out pointers to cancelled, stored and the dialog, so the add must finish before this
    // object goes; End() reads what was written there.
    DropAddOptions AddOptions(bool noDirEntries)
    {
        DropAddOptions o;
        o.statusDialog = dialog.get();
        o.parentWindow = t.window;
        o.multiVolumeOptions = *options;
        o.verifyBase = base;
        o.noDirEntries = noDirEntries;
        o.relativePaths = true;
        o.cancelled = &cancelled;
        o.storedFiles = &stored;
        return o;
    }
    // Also called for a failed add, because the archive may have been touched and End() must then
    // refresh the views.
    void Adding(bool ok)
    {
        addCalled = true;
        addSucceeded = ok;
    }
    DropOutcome End();

    const ArchiveDropTarget& t;
    bool noPaths = false;
    ZIPNODE* targetNode = nullptr;
    std::string targetPath;
    std::string base;
    std::optional<uint16_t> options;
    StagingDirectory staging;
    std::unique_ptr<StatusDialog> dialog;
    bool cancelled = false;
    bool addCalled = false;
    bool addSucceeded = false;
    std::vector<vantzip::StoredFile> stored;
    // Filled by a route before the staging goes: what may be deleted after a move.
    std::vector<NodePlacement> placements;
    std::vector<SourceFile> sources;
};

// The order matters: arrivals are worked out while the staging directory still exists, then dialog
// and staging go, then the archive is verified and the views are refreshed, even if the add
// failed. The arrived lists are handed out only for a verified, uncancelled add, so a move has
// nothing to delete after a failure.
DropOutcome ArchiveDrop::End()
{
    DropOutcome outcome;
    const std::set<std::string> keys = StoredKeys(stored);
    const std::vector<ZIPNODE*> arrivedNodes = NodesStored(placements, keys);
    const std::vector<std::string> arrivedFiles = SourcesArrived(sources, &keys);
    dialog.reset();
    staging.Remove();
    if (!addCalled) return outcome;
    const bool verified = addSucceeded && !cancelled && VerifyArchive(t.document);
    t.views.UpdateAllViews(nullptr, kHintContentsChanged);
    outcome.done = addSucceeded && !cancelled && verified;
    if (outcome.done) {
        outcome.arrivedNodes = arrivedNodes;
        outcome.arrivedFiles = arrivedFiles;
    }
    return outcome;
}

// Adding a tree that contains the temporary directory would take in the staging files as well, so
// it is refused with a message. Just the first entry is looked at, and a file cannot contain a
// directory.
bool ArchiveDrop::RecursionRefused(const FMENTRY* first) const
{
    if (first->kind == FMENTRY::File) return false;
    if (!TreeHoldsTemporaryDirectory(TempDirectory(true, true), first->FullPath(true))) return false;
    host::StopBox(NumberedMessage(kMsgRecursion));
    return true;
}

DropOutcome ArchiveDrop::Archived(const ZipDragData& data)
{
    if (data.nodes.empty() || data.nodes[0] == nullptr) return {};
    return t.pane == ArchivePane::Directories ? ArchivedOnDirectories(data.nodes, data.archivePath)
                                              : ArchivedOnFiles(data.nodes, data.archivePath);
}

DropOutcome ArchiveDrop::Managed(const FmDragData& data)
{
    if (data.entries.empty() || data.entries[0] == nullptr) return {};
    return t.pane == ArchivePane::Directories ? ManagedOnDirectories(data.entries) : ManagedOnFiles(data.entries);
}

DropOutcome ArchiveDrop::ArchivedOnDirectories(std::vector<ZIPNODE*> nodes, const std::string& archivePath)
{
    const ZIPNODE* first = nodes[0];
    const bool firstIsFile = first->kind == NodeKind::File;
    if (firstIsFile && CheckAddFilter(NodeCandidates(nodes))) return {};
    if (!MultiVolumeAllows()) return {};
    // Only the last level of a directory deeper in the archive is kept without full paths.
    const bool lastLevelOnly = noPaths && first->kind == NodeKind::Directory && first->parent != nullptr &&
                               first->parent->kind == NodeKind::Directory;
    // This local hides the member of the same name; AddOptions still hands out the member.
    std::string stored;  // where the first node lands, below the target
    switch (first->kind) {
        case NodeKind::Directory:
            stored = noPaths ? first->spelling : SpelledPath(first);
            break;
        case NodeKind::Archive:
            stored = ArchiveFolderName(first);
            break;
        case NodeKind::File:
            stored = noPaths ? std::string() : SpelledDirectory(first->parent);
            break;
    }
    base = host::JoinDos(targetPath, stored);
    // At the root the base gets a leading backslash: DOCS becomes \DOCS, whereas with target WORK
    // it is WORK\DOCS.
    if (targetPath.empty() && !stored.empty()) base = "\\" + stored;

    std::vector<AddCandidate> items = NodeCandidates(nodes);
    int count = static_cast<int>(items.size());
    // Nothing is staged yet, so a refusal can return directly; once Make() has succeeded, exits go
    // through End().
    if (!CheckExisting(items, count, false, false)) return {};
    nodes = Kept(nodes, items, count);

    if (!staging.Make()) return {};
    if (!CreatePath(StagingTarget()) || !MakeDialog()) return End();
    const bool extractNoPaths = firstIsFile && noPaths;
    if (ExtractNodes(StagingTarget(), archivePath, nodes, t.window, extractNoPaths, dialog.get()) != kOperationDone)
        return End();
    // Extraction kept the full path, so for target NEW and directory A\B\C the tree lies in
    // NEW\A\B\C. It is moved to NEW inside a second directory, which staging then takes over, so
    // the archive receives NEW\C without the levels A\B.
    if (lastLevelOnly) {
        StagingDirectory lastLevel;
        if (!lastLevel.Make()) return End();
        const std::string moveTo = targetPath.empty() ? lastLevel.path() : host::JoinDos(lastLevel.path(), targetPath);
        dialog->SetOperationText("Moving Files...");
        if (!CreatePath(moveTo) || !MoveTree(host::JoinDos(StagingTarget(), SpelledPath(first)), moveTo, dialog.get()))
            return End();
        staging.TakeFrom(lastLevel);
    }
    // Records where each node lies in the staging area, following the extraction and move above;
    // End() matches these places with the files the add stored.
    for (ZIPNODE* node : nodes) {
        std::string location;
        if (node->kind == NodeKind::Archive)
            location = ArchiveFolderName(node);
        else if (lastLevelOnly || (extractNoPaths && node->kind == NodeKind::File))
            location = node->spelling;
        else
            location = SpelledPath(node);
        placements.push_back({node, host::JoinDos(StagingTarget(), location), false});
    }
    if (firstIsFile) {
        const std::string parent = first->parent != nullptr && first->parent->kind == NodeKind::Directory
                                       ? DisplayCase(first->parent->spelling)
                                       : std::string();
        dialog->SetOperationText("Adding Files from Directory " + parent);
    } else {
        dialog->SetOperationText("Adding Directory " + DisplayCase(first->spelling));
    }
    // The staging root is passed, not StagingTarget(), so that the target path becomes part of the
    // stored names. Directory entries are left out when files are dropped.
    Adding(AddStagedDirectory(t.document, AddOptions(firstIsFile), staging.path()));
    return End();
}

// Drops onto the file pane are flat: nodes are extracted without their paths straight into the
// target directory, whatever the full path setting says. Staging is made before the check here, so
// a refusal leaves through End().
DropOutcome ArchiveDrop::ArchivedOnFiles(std::vector<ZIPNODE*> nodes, const std::string& archivePath)
{
    const bool firstIsFile = nodes[0]->kind == NodeKind::File;
    if (firstIsFile && CheckAddFilter(NodeCandidates(nodes))) return {};
    if (!MultiVolumeAllows()) return {};
    if (!staging.Make()) return {};
    base = targetPath;
    std::vector<AddCandidate> items = NodeCandidates(nodes);
    int count = static_cast<int>(items.size());
    if (!CheckExisting(items, count, true, false)) return End();
    nodes = Kept(nodes, items, count);
    if (!CreatePath(StagingTarget()) || !MakeDialog()) return End();
    if (ExtractNodes(StagingTarget(), archivePath, nodes, t.window, true, dialog.get()) != kOperationDone) return End();
    // The nodes share one directory here, so the placement names that directory, and true tells it
    // from the exact locations recorded by ArchivedOnDirectories.
    for (ZIPNODE* node : nodes) placements.push_back({node, StagingTarget(), true});
    dialog->SetOperationText("Adding Files");
    Adding(AddStagedDirectory(t.document, AddOptions(firstIsFile), staging.path()));
    return End();
}

DropOutcome ArchiveDrop::ManagedOnDirectories(std::vector<FMENTRY*> entries)
{
    const FMENTRY* first = entries[0];
    const bool firstIsFile = first->kind == FMENTRY::File;
    if (firstIsFile && CheckAddFilter(EntryCandidates(entries))) return {};
    if (!MultiVolumeAllows()) return {};
    if (RecursionRefused(first)) return {};
    std::vector<AddCandidate> items = EntryCandidates(entries);
    int count = static_cast<int>(items.size());

    // Files, or directories with full paths kept, can be added to the root from where they are. A
    // directory without full paths needs staging, so that its stored name starts at the last
    // level.
    if (targetNode == nullptr && (firstIsFile || !noPaths)) {
        // substr(2) removes the drive, so C:\DOCS gives \DOCS; the path must have at least two
        // characters.
        base = first->kind == FMENTRY::Directory ? first->FullPath(false).substr(2) : std::string();
        if (!CheckExisting(items, count, false, CurrentSettings().Archive.StoreFullPath)) return {};
        entries = Kept(entries, items, count);
        sources = SourceFilesOf(entries, "", Placing::InPlace);
        DropAddOptions o = AddOptions(first->kind == FMENTRY::Directory);
        o.statusDialog = nullptr;
        o.relativePaths = noPaths;
        o.noPaths = firstIsFile && noPaths;
        o.recurse = !firstIsFile;
        Adding(AddFileManagerEntries(t.document, o, entries));
        return End();
    }

    if (!staging.Make()) return {};
    base = targetPath;
    std::string copyInto = StagingTarget();
    if (!noPaths) {
        const std::string p = first->FullPath(false).substr(2);
        base = firstIsFile ? base + UpToLastBackslash(p) : base + p;
        // p begins with a backslash, so plain appending is enough. For \DOCS\WORK base ends in
        // \DOCS\WORK but the copy goes into \DOCS, since copying the directory brings WORK along.
        copyInto += UpToLastBackslash(p);
    } else if (first->kind == FMENTRY::Directory) {
        base = host::JoinDos(base, first->name);
    }
    if (!CheckExisting(items, count, false, false)) return End();
    entries = Kept(entries, items, count);
    if (!CreatePath(copyInto)) {
        host::StopBox(NumberedMessage(kMsgNoTempDirForMoveCopy));
        return End();
    }
    if (!MakeDialog()) return End();
    sources = SourceFilesOf(entries, copyInto, Placing::KeepTree);
    const bool copied = CopyEntries(copyInto, entries, false, t.window, dialog.get(), CopyHalf::First);
    dialog->SetOperationText(firstIsFile
                                 ? "Adding Files from Directory " + DisplayCase(LastComponent(first->parentPath))
                                 : "Adding Directory " + DisplayCase(first->name));
    // After a failed copy nothing is added, so End() clears the staging and leaves the archive and
    // views alone.
    if (copied) Adding(AddStagedDirectory(t.document, AddOptions(firstIsFile), staging.path()));
    return End();
}

DropOutcome ArchiveDrop::ManagedOnFiles(std::vector<FMENTRY*> entries)
{
    const FMENTRY* first = entries[0];
    const bool firstIsFile = first->kind == FMENTRY::File;
    if (firstIsFile && CheckAddFilter(EntryCandidates(entries))) return {};
    if (RecursionRefused(first)) return {};
    if (!MultiVolumeAllows()) return {};
    base = targetPath;
    std::vector<AddCandidate> items = EntryCandidates(entries);
    int count = static_cast<int>(items.size());
    if (!CheckExisting(items, count, true, false)) return {};
    entries = Kept(entries, items, count);

    // Below a directory the entries are copied flat into the staging target, whose layout supplies
    // the target's path; at the root they are added from where they are, without paths.
    if (targetNode != nullptr) {
        if (!staging.Make()) return {};
        if (!CreatePath(StagingTarget())) {
            host::StopBox(NumberedMessage(kMsgNoTempDirForMoveCopy));
            return End();
        }
        if (!MakeDialog()) return End();
        sources = SourceFilesOf(entries, StagingTarget(), Placing::Flat);
        const bool copied = CopyEntries(StagingTarget(), entries, true, t.window, dialog.get(), CopyHalf::First);
        dialog->SetOperationText(firstIsFile ? "Adding Files from Directory " + DisplayCase(first->parentPath)
                                             : "Adding Directory " + DisplayCase(first->name));
        if (copied) Adding(AddStagedDirectory(t.document, AddOptions(firstIsFile), staging.path()));
        return End();
    }

    sources = SourceFilesOf(entries, "", Placing::InPlace);
    DropAddOptions o = AddOptions(firstIsFile);
    o.statusDialog = nullptr;
    o.relativePaths = noPaths;
    o.noPaths = true;
    o.recurse = !firstIsFile;
    Adding(AddFileManagerEntries(t.document, o, entries));
    return End();
}

}  // namespace

// Case is ignored: temporary directory D:\WORK\TEMP and tree d:\work give true.
bool TreeHoldsTemporaryDirectory(const std::string& temporaryDirectory, const std::string& treePath)
{
    return LowerName(temporaryDirectory).find(LowerName(treePath)) != std::string::npos;
}

DropOutcome DropArchiveEntries(const ArchiveDropTarget& target, const ZipDragData& data)
{
    ArchiveDrop drop(target);
    return drop.Archived(data);
}

DropOutcome DropFileManagerEntries(const ArchiveDropTarget& target, const FmDragData& data)
{
    ArchiveDrop drop(target);
    return drop.Managed(data);
}

}  // namespace kelmar
