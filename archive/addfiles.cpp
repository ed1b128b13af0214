#include "archive/messages.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "bridge/overwritequestion.h"
#include "filemgr/diskqueries.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "host/dirsearch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "appcore/appservices.h"
#include "appcore/settings.h"

#include <filesystem>
#include <optional>

namespace kelmar {

namespace {

AddDiskRoutines& InstalledRoutines() {
    static AddDiskRoutines routines;
    return routines;
}

int64_t TreeSizeOf(const std::string& directory) {
    const auto& fn = InstalledRoutines().treeSize;
    return fn ? fn(directory) : TreeSize(directory);
}

bool RemoveTreeAt(const std::string& directory) {
    const auto& fn = InstalledRoutines().removeTree;
    return fn ? fn(directory) : RemoveTree(directory);
}

// The size of a file that a search for normal, read-only and (as the settings say) hidden and
// system files would find; std::nullopt when there is none.
std::optional<uint64_t> FindSourceFile(const std::string& dosPath) {
    auto status = host::GetFileStatus(dosPath);
    if (!status || status->isDirectory) return std::nullopt;
    const uint16_t allowed = static_cast<uint16_t>(CurrentSettings().FileManager.HiddenFileMask);
    if ((status->attributes & (host::kAttrHidden | host::kAttrSystem) & ~allowed) != 0) return std::nullopt;
    return status->size;
}

bool DeleteSourceFile(const std::string& dosPath) {
    auto hostPath = host::DosToHost(dosPath);
    if (!hostPath) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*hostPath, ec))) return false;
    return std::filesystem::remove(*hostPath, ec) && !ec;
}

// The source directory without its drive and root backslash, as the engine stores it.
std::string StoredDirectoryOf(const std::string& sourceDirectory) {
    return sourceDirectory.size() > 3 ? sourceDirectory.substr(3) : std::string();
}

// The entry name under which a name of the request is stored.
std::string StoredNameOf(const AddFilesRequest& r, const std::string& name) {
    if (!r.verifyBase.empty() || r.relativePaths) return WithoutLeadingBackslash(JoinDos(r.verifyBase, FileNameOf(name)));
    // Without paths the engine stores the bare file name.
    if (r.noPaths) return FileNameOf(name);
    return WithoutLeadingBackslash(JoinDos(StoredDirectoryOf(r.sourceDirectory), name));
}

bool InArchive(const std::string& archivePath, const std::string& storedName, bool recurse) {
    return CountMatching(archivePath, storedName, recurse, false) >= 1;
}

// What one step of the add leads to.
enum class Outcome {
    Continue,  // go on with the next name
    Failed,    // end with kOperationFailed
    Done,      // end at once with kOperationDone
    ToEnd,     // stop adding and finish normally (cancelled, or a question answered Cancel)
};

class AddRun {
public:
    explicit AddRun(const AddFilesRequest& request) : r(request) {}

    int Run();

private:
    bool CollectSizes();
    Outcome AddOneFile(std::size_t i);
    Outcome VerifyOneFile(const std::string& storedName, bool isLast);
    Outcome DeleteOneFile(const std::string& full, const std::string& storedName);
    Outcome AddWholeDirectory();
    Outcome VerifyWholeDirectory();
    Outcome DeleteWholeDirectory();
    int Finish(Outcome outcome) const;

    const AddFilesRequest& r;
    std::optional<OperationDialog> dialog;  // made once the sizes are known
    std::vector<uint64_t> sizes;
    PROGRESSINFO progress;
    bool deleteAll = false;
};

bool AddRun::CollectSizes() {
    const std::size_t count = r.names.size();
    sizes.assign(count + (r.addWholeDirectory ? 1 : 0), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string full = JoinDos(r.sourceDirectory, r.names[i]);
        auto size = FindSourceFile(full);
        if (!size) {
            StopBox("Cannot find file '" + full + "'");
            return false;
        }
        sizes[i] = *size;
    }
    if (r.addWholeDirectory) {
        const int64_t size = TreeSizeOf(r.sourceDirectory);
        if (size == -1) {
            StopBox("Error calculating total size");
            return false;
        }
        sizes[count] = static_cast<uint64_t>(size);
    }
    return true;
}

Outcome AddRun::VerifyOneFile(const std::string& storedName, bool isLast) {
    dialog->SetOperationText("Verifying File " + DisplayCase(storedName));
    StartProgressMode(false);
    // A name that the include or exclude list left out is not in the archive: there is nothing
    // to test, and the names after it are still added.
    if (!InArchive(r.archivePath, storedName, false)) return Outcome::Continue;
    if (TestEntries(r.archivePath, {storedName}, nullptr, false)) return Outcome::Done;
    const std::string text = "Integrity of " + DisplayCase(storedName) + " compromised.";
    if (isLast) {
        StopBox(text);
        return Outcome::Failed;
    }
    return YesNoBox(text + "\nContinue operation?", BoxIcon::Stop) == kBoxYes ? Outcome::Continue : Outcome::Failed;
}

Outcome AddRun::DeleteOneFile(const std::string& full, const std::string& storedName) {
    if (CurrentSettings().Archive.Deletion != DeletePrompt::NeverAsk && !deleteAll) {
        const int answer = AskOverwriteQuestion(r.parentWindow, false, r.names.size() > 1,
                                                "Delete file:\t" + DisplayCase(full) + "?", "Confirm File Delete");
        if (answer == kAnswerNo) return Outcome::Continue;
        if (answer == kAnswerCancel) return Outcome::ToEnd;
        if (answer == kAnswerYesToAll) deleteAll = true;
    }
    // A source whose entry did not reach the archive (left out by the lists) is kept.
    if (!InArchive(r.archivePath, storedName, false)) return Outcome::Continue;
    return DeleteSourceFile(full) ? Outcome::Continue : Outcome::Failed;
}

Outcome AddRun::AddOneFile(std::size_t i) {
    const std::string& name = r.names[i];
    dialog->SetTexts("Adding File " + DisplayCase(name),
                    "File " + std::to_string(i + 1) + " of " + std::to_string(r.names.size()));
    StartProgressMode(false);
    const std::string full = JoinDos(r.sourceDirectory, name);
    progress.itemIndex = static_cast<int>(i);
    if (!AddEntries(r.archivePath, {full}, &progress, false, r.noPaths, r.relativePaths, r.noDirEntries, "",
                    r.multiVolumeOptions, false))
        return Outcome::Failed;
    if (dialog->Cancelled()) return Outcome::ToEnd;
    const std::string storedName = StoredNameOf(r, name);
    if (CurrentSettings().Archive.VerifyFiles) {
        // Done here means "verified": go on with this name.
        Outcome verified = VerifyOneFile(storedName, i + 1 == r.names.size());
        if (verified != Outcome::Done) return verified;
    }
    progress.bytesDone += sizes[i];
    return r.deleteSources ? DeleteOneFile(full, storedName) : Outcome::Continue;
}

Outcome AddRun::VerifyWholeDirectory() {
    std::string base = !r.verifyBase.empty() || r.relativePaths ? r.verifyBase
                       : r.noPaths                              ? std::string()
                                                                : StoredDirectoryOf(r.sourceDirectory);
    dialog->SetOperationText(base.empty() ? "Verifying Archive " + DisplayCase(r.archivePath)
                                         : "Verifying Directory " + DisplayCase(base));
    StartProgressMode(false);
    const std::string pattern = WithoutLeadingBackslash(JoinDos(base, "*.*"));
    if (!InArchive(r.archivePath, pattern, true)) return Outcome::Done;
    // Only the files directly in the directory are tested.
    if (!TestEntries(r.archivePath, {pattern}, nullptr, false)) {
        StopBox("Integrity of " + DisplayCase(pattern) + " compromised.");
        return Outcome::Failed;
    }
    return Outcome::Continue;
}

Outcome AddRun::DeleteWholeDirectory() {
    const std::string pattern = JoinDos(r.sourceDirectory, "*.*");
    if (CurrentSettings().Archive.Deletion != DeletePrompt::NeverAsk && !deleteAll) {
        const int answer = YesNoCancelBox("Delete directory " + DisplayCase(pattern), BoxIcon::Question);
        if (answer == kBoxNo) return Outcome::Continue;
        if (answer == kBoxCancel) return Outcome::ToEnd;
    }
    return RemoveTreeAt(r.sourceDirectory) ? Outcome::Continue : Outcome::Failed;
}

Outcome AddRun::AddWholeDirectory() {
    const std::size_t count = r.names.size();
    if (!dialog->Given()) dialog->SetOperationText("Adding Directory " + DisplayCase(r.sourceDirectory));
    dialog->SetItemText("");
    StartProgressMode(true);
    progress.itemIndex = static_cast<int>(count);
    if (!AddEntries(r.archivePath, {JoinDos(r.sourceDirectory, "*.*")}, &progress, true, r.noPaths,
                    r.relativePaths, r.noDirEntries, "", r.multiVolumeOptions, false))
        return Outcome::Failed;
    if (dialog->Cancelled()) return Outcome::ToEnd;
    if (CurrentSettings().Archive.VerifyFiles) {
        Outcome verified = VerifyWholeDirectory();
        if (verified != Outcome::Continue) return verified;
    }
    progress.bytesDone += sizes[count];
    return r.deleteSources ? DeleteWholeDirectory() : Outcome::Continue;
}

int AddRun::Finish(Outcome outcome) const {
    // Files may have gone from the source directory even when the add stopped early.
    if (r.deleteSources) {
        if (AppServices* app = GetAppServices()) app->RefreshFileManagers(r.sourceDirectory, false);
    }
    switch (outcome) {
    case Outcome::Failed: return kOperationFailed;
    case Outcome::Done: return kOperationDone;
    case Outcome::Continue:
    case Outcome::ToEnd: break;
    }
    return dialog->Cancelled() ? kOperationCancelled : kOperationDone;
}

int AddRun::Run() {
    if (!CollectSizes()) return kOperationFailed;
    dialog.emplace(r.statusDialog, r.parentWindow);
    uint64_t sum = 0;
    for (uint64_t size : sizes) sum += size;
    progress.itemSizes = sizes;
    progress.statusDialog = dialog->get();
    if (dialog->Given()) {
        progress.bytesDone = sum;
        progress.bytesTotal = 2 * sum;
        dialog->get()->SetGauge(50);
    } else {
        progress.bytesTotal = sum;
    }
    if (dialog->get() != nullptr) dialog->get()->SetMultiVolume(r.multiVolumeOptions != 0);

    for (std::size_t i = 0; i < r.names.size(); ++i) {
        Outcome outcome = AddOneFile(i);
        if (outcome != Outcome::Continue) return Finish(outcome);
    }
    if (r.addWholeDirectory && !dialog->Cancelled()) return Finish(AddWholeDirectory());
    return Finish(Outcome::Continue);
}

}  // namespace

int AddFiles(const AddFilesRequest& request) {
    if (request.names.empty() && !request.addWholeDirectory) return kOperationDone;
    AddRun run(request);
    return run.Run();
}

void InstallAddDiskRoutines(AddDiskRoutines routines) { InstalledRoutines() = std::move(routines); }

}  // namespace kelmar
