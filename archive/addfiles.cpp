#include "host/prompter.h"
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
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <filesystem>
#include <map>
#include <optional>

#include <sys/stat.h>

namespace kelmar {

namespace {

AddDiskRoutines& InstalledRoutines()
{
    static AddDiskRoutines routines;
    return routines;
}

int64_t TreeSizeOf(const std::string& directory)
{
    const auto& fn = InstalledRoutines().treeSize;
    return fn ? fn(directory) : TreeSize(directory);
}

// What a source file on disk is at one moment; a file may be deleted after the add only when it
// is still what it was before the engine read it.
struct SourceState {
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeSeconds = 0;
    long mtimeNanoseconds = 0;
    bool operator==(const SourceState&) const = default;
};

std::string PathKey(const std::filesystem::path& hostPath)
{
    return hostPath.lexically_normal().string();
}

// The state of a regular file (never followed through a link); std::nullopt for anything else.
std::optional<SourceState> StateOf(const std::string& hostPath)
{
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return SourceState{st.st_dev, st.st_ino, static_cast<uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The sources of one engine call as they were before it, by host path, and the directories
// seen below a source directory (deepest last).
struct SourceSnapshot {
    std::map<std::string, SourceState> files;
    std::vector<std::string> directories;

    void AddFile(const std::string& hostPath)
    {
        if (auto state = StateOf(hostPath)) files[PathKey(hostPath)] = *state;
    }
    void AddTree(const std::string& hostDirectory)
    {
        std::error_code ec;
        directories.push_back(hostDirectory);
        using Walk = std::filesystem::recursive_directory_iterator;
        for (Walk it(hostDirectory, ec), end; !ec && it != end; it.increment(ec)) {
            const auto type = it->symlink_status(ec).type();
            if (type == std::filesystem::file_type::directory)
                directories.push_back(it->path().string());
            else if (type == std::filesystem::file_type::regular)
                AddFile(it->path().string());
        }
    }
    // True when the engine stored this file as it was before the call and it has not changed since.
    bool UnchangedSinceStored(const vantzip::StoredFile& stored) const
    {
        auto before = files.find(PathKey(stored.hostPath));
        if (before == files.end() || before->second.size != stored.size) return false;
        auto now = StateOf(stored.hostPath);
        return now && *now == before->second;
    }
};

bool RemoveSourceFile(const std::string& hostPath)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(hostPath, ec))) return false;
    return std::filesystem::remove(hostPath, ec) && !ec;
}

// Removes the directories that deleting the stored files left empty, deepest first.
void RemoveEmptiedDirectories(const std::vector<std::string>& directories)
{
    for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
        std::error_code ec;
        if (std::filesystem::is_empty(*it, ec) && !ec) std::filesystem::remove(*it, ec);
    }
}

// The size of a file that a search for normal, read-only and (as the settings say) hidden and
// system files would find; std::nullopt when there is none.
std::optional<uint64_t> FindSourceFile(const std::string& dosPath)
{
    auto status = host::GetFileStatus(dosPath);
    if (!status || status->isDirectory) return std::nullopt;
    const uint16_t allowed = static_cast<uint16_t>(CurrentSettings().FileManager.HiddenFileMask);
    if ((status->attributes & (host::kAttrHidden | host::kAttrSystem) & ~allowed) != 0) return std::nullopt;
    return status->size;
}

const vantzip::StoredFile* FindStored(const std::vector<vantzip::StoredFile>& stored, const std::string& hostPath)
{
    const std::string key = PathKey(hostPath);
    for (const vantzip::StoredFile& file : stored)
        if (PathKey(file.hostPath) == key) return &file;
    return nullptr;
}

// The source directory without its drive and root backslash, as the engine stores it.
std::string StoredDirectoryOf(const std::string& sourceDirectory)
{
    return sourceDirectory.size() > 3 ? sourceDirectory.substr(3) : std::string();
}

// The entry name under which a name of the request is stored.
std::string StoredNameOf(const AddFilesRequest& r, const std::string& name)
{
    if (!r.verifyBase.empty() || r.relativePaths)
        return WithoutLeadingBackslash(host::JoinDos(r.verifyBase, FileNameOf(name)));
    // Without paths the engine stores the bare file name.
    if (r.noPaths) return FileNameOf(name);
    return WithoutLeadingBackslash(host::JoinDos(StoredDirectoryOf(r.sourceDirectory), name));
}

bool InArchive(const std::string& archivePath, const std::string& storedName, bool recurse)
{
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
    Outcome DeleteOneFile(const std::string& full, const SourceSnapshot& before);
    Outcome AddWholeDirectory();
    Outcome VerifyWholeDirectory();
    Outcome DeleteWholeDirectory(const SourceSnapshot& before);
    int Finish(Outcome outcome) const;

    const AddFilesRequest& r;
    std::optional<OperationDialog> dialog;  // made once the sizes are known
    std::vector<uint64_t> sizes;
    PROGRESSINFO progress;
    std::vector<vantzip::StoredFile> stored;  // what the last engine call reported stored
    bool deleteAll = false;
};

bool AddRun::CollectSizes()
{
    const std::size_t count = r.names.size();
    sizes.assign(count + (r.addWholeDirectory ? 1 : 0), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string full = host::JoinDos(r.sourceDirectory, r.names[i]);
        auto size = FindSourceFile(full);
        if (!size) {
            host::StopBox(NumberedMessage(kMsgCannotFindFile, full));
            return false;
        }
        sizes[i] = *size;
    }
    if (r.addWholeDirectory) {
        const int64_t size = TreeSizeOf(r.sourceDirectory);
        if (size == -1) {
            host::StopBox(NumberedMessage(kMsgErrorCalculatingSize));
            return false;
        }
        sizes[count] = static_cast<uint64_t>(size);
    }
    return true;
}

Outcome AddRun::VerifyOneFile(const std::string& storedName, bool isLast)
{
    dialog->SetOperationText("Verifying File " + DisplayCase(storedName));
    StartProgressMode(false);
    // A name that the include or exclude list left out is not in the archive: there is nothing
    // to test, and the names after it are still added.
    const std::string item = vantzip::exactItem(storedName);
    if (!InArchive(r.archivePath, item, false)) return Outcome::Continue;
    if (TestEntries(r.archivePath, {item}, nullptr, false)) return Outcome::Done;
    const std::string text = "Integrity of " + DisplayCase(storedName) + " compromised.";
    if (isLast) {
        host::StopBox(text);
        return Outcome::Failed;
    }
    return host::YesNoBox(text + "\nContinue operation?", host::Icon::Stop) == host::kIdYes ? Outcome::Continue
                                                                                            : Outcome::Failed;
}

// Only a file that the engine reported stored is offered for deletion, and it goes only while it
// is still the file that was stored.
Outcome AddRun::DeleteOneFile(const std::string& full, const SourceSnapshot& before)
{
    auto hostPath = host::DosToHost(full);
    const vantzip::StoredFile* file = hostPath ? FindStored(stored, *hostPath) : nullptr;
    if (file == nullptr) return Outcome::Continue;
    if (CurrentSettings().Archive.Deletion != DeletePrompt::NeverAsk && !deleteAll) {
        const int answer = AskOverwriteQuestion(r.parentWindow, false, r.names.size() > 1,
                                                "Delete file:\t" + DisplayCase(full) + "?", "Confirm File Delete");
        if (answer == kAnswerNo) return Outcome::Continue;
        if (answer == kAnswerCancel) return Outcome::ToEnd;
        if (answer == kAnswerYesToAll) deleteAll = true;
    }
    if (!before.UnchangedSinceStored(*file)) return Outcome::Continue;
    return RemoveSourceFile(file->hostPath) ? Outcome::Continue : Outcome::Failed;
}

Outcome AddRun::AddOneFile(std::size_t i)
{
    const std::string& name = r.names[i];
    dialog->SetTexts("Adding File " + DisplayCase(name),
                     "File " + std::to_string(i + 1) + " of " + std::to_string(r.names.size()));
    StartProgressMode(false);
    const std::string full = host::JoinDos(r.sourceDirectory, name);
    progress.itemIndex = static_cast<int>(i);
    SourceSnapshot before;
    if (auto hostPath = host::DosToHost(full)) before.AddFile(*hostPath);
    if (!AddEntries({.archive = r.archivePath,
                     .items = {vantzip::exactItem(full)},
                     .progress = &progress,
                     .noPaths = r.noPaths,
                     .relativePaths = r.relativePaths,
                     .noDirEntries = r.noDirEntries,
                     .multiVolumeOptions = r.multiVolumeOptions,
                     .storedFiles = &stored}))
        return Outcome::Failed;
    if (dialog->Cancelled()) return Outcome::ToEnd;
    const std::string storedName = StoredNameOf(r, name);
    if (CurrentSettings().Archive.VerifyFiles) {
        // Done here means "verified": go on with this name.
        Outcome verified = VerifyOneFile(storedName, i + 1 == r.names.size());
        if (verified != Outcome::Done) return verified;
    }
    progress.bytesDone += sizes[i];
    return r.deleteSources ? DeleteOneFile(full, before) : Outcome::Continue;
}

Outcome AddRun::VerifyWholeDirectory()
{
    std::string base = !r.verifyBase.empty() || r.relativePaths ? r.verifyBase
                       : r.noPaths                              ? std::string()
                                                                : StoredDirectoryOf(r.sourceDirectory);
    dialog->SetOperationText(base.empty() ? "Verifying Archive " + DisplayCase(r.archivePath)
                                          : "Verifying Directory " + DisplayCase(base));
    StartProgressMode(false);
    const std::string pattern = WithoutLeadingBackslash(host::JoinDos(base, "*.*"));
    if (!InArchive(r.archivePath, pattern, true)) return Outcome::Done;
    // Only the files directly in the directory are tested.
    if (!TestEntries(r.archivePath, {pattern}, nullptr, false)) {
        host::StopBox(NumberedMessage(kMsgIntegrityOfCompromised, DisplayCase(pattern)));
        return Outcome::Failed;
    }
    return Outcome::Continue;
}

// Deletes the files of the tree that the engine stored and that are unchanged since, then the
// directories left empty; whatever was not stored stays.
Outcome AddRun::DeleteWholeDirectory(const SourceSnapshot& before)
{
    std::vector<std::string> deletable;
    for (const vantzip::StoredFile& file : stored)
        if (before.files.count(PathKey(file.hostPath)) != 0) deletable.push_back(file.hostPath);
    if (deletable.empty()) return Outcome::Continue;
    const std::string pattern = host::JoinDos(r.sourceDirectory, "*.*");
    if (CurrentSettings().Archive.Deletion != DeletePrompt::NeverAsk && !deleteAll) {
        const int answer =
            host::YesNoCancelBox(NumberedMessage(kMsgDeleteDirectory, DisplayCase(pattern)), host::Icon::Question);
        if (answer == host::kIdNo) return Outcome::Continue;
        if (answer == host::kIdCancel) return Outcome::ToEnd;
    }
    bool removedAll = true;
    for (const vantzip::StoredFile& file : stored)
        if (before.files.count(PathKey(file.hostPath)) != 0 && before.UnchangedSinceStored(file))
            removedAll = RemoveSourceFile(file.hostPath) && removedAll;
    RemoveEmptiedDirectories(before.directories);
    return removedAll ? Outcome::Continue : Outcome::Failed;
}

Outcome AddRun::AddWholeDirectory()
{
    const std::size_t count = r.names.size();
    if (!dialog->Given()) dialog->SetOperationText("Adding Directory " + DisplayCase(r.sourceDirectory));
    dialog->SetItemText("");
    StartProgressMode(true);
    progress.itemIndex = static_cast<int>(count);
    SourceSnapshot before;
    if (auto hostDirectory = host::DosToHost(r.sourceDirectory); hostDirectory && r.deleteSources)
        before.AddTree(*hostDirectory);
    if (!AddEntries({.archive = r.archivePath,
                     .items = {vantzip::exactTreeItem(r.sourceDirectory)},
                     .progress = &progress,
                     .recurse = true,
                     .noPaths = r.noPaths,
                     .relativePaths = r.relativePaths,
                     .noDirEntries = r.noDirEntries,
                     .multiVolumeOptions = r.multiVolumeOptions,
                     .storedFiles = &stored}))
        return Outcome::Failed;
    if (dialog->Cancelled()) return Outcome::ToEnd;
    if (CurrentSettings().Archive.VerifyFiles) {
        Outcome verified = VerifyWholeDirectory();
        if (verified != Outcome::Continue) return verified;
    }
    progress.bytesDone += sizes[count];
    return r.deleteSources ? DeleteWholeDirectory(before) : Outcome::Continue;
}

int AddRun::Finish(Outcome outcome) const
{
    // Files may have gone from the source directory even when the add stopped early.
    if (r.deleteSources) {
        if (AppServices* app = GetAppServices()) app->RefreshFileManagers(r.sourceDirectory, false);
    }
    switch (outcome) {
        case Outcome::Failed:
            return kOperationFailed;
        case Outcome::Done:
            return kOperationDone;
        case Outcome::Continue:
        case Outcome::ToEnd:
            break;
    }
    return dialog->Cancelled() ? kOperationCancelled : kOperationDone;
}

int AddRun::Run()
{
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

int AddFiles(const AddFilesRequest& request)
{
    if (request.names.empty() && !request.addWholeDirectory) return kOperationDone;
    AddRun run(request);
    return run.Run();
}

void InstallAddDiskRoutines(AddDiskRoutines routines)
{
    InstalledRoutines() = std::move(routines);
}

}  // namespace kelmar
