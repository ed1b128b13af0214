/*
 * Carries out the add chosen in the dialog by one of two routes. The direct route sends all files
 * in one request and each folder in its own. The route into the viewed folder copies the names
 * into a temporary tree shaped like that folder, adds the tree and removes it. SplitChosenNames
 * prepares the separate file and folder lists that both routes expect.
 */
#include "archive/addchoice.h"

#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"
#include "filemgr/fileops.h"
#include "host/filestat.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

// Turns \docs\old into docs. Without a further backslash, find returns npos and substr keeps the
// whole rest.
std::string FirstComponent(const std::string& path)
{
    const std::string trimmed = WithoutLeadingBackslash(path);
    return trimmed.substr(0, trimmed.find('\\'));
}

// A path whose status cannot be read counts as no folder, so SplitChosenNames puts it among the
// files.
bool IsFolder(const std::string& dosPath)
{
    const auto status = host::GetFileStatus(dosPath);
    return status && status->isDirectory;
}

// Copies the names into staging\viewed, as the add filter lets them through; false on a failure
// (already reported).
bool StageNames(const AddDialogChoice& choice, const ChosenNames& names, const std::string& target)
{
    if (!CreatePath(target)) return false;
    // Each file lands directly in target under its last component, whatever subpath the chosen
    // name had.
    for (const std::string& file : names.files)
        if (!CopyOneFile(host::JoinDos(choice.directory, file), host::JoinDos(target, FileNameOf(file)))) return false;
    const ArchiveSettings& lists = CurrentSettings().Archive;
    for (const std::string& folder : names.folders)
        if (!CopyTree(host::JoinDos(choice.directory, folder), target, lists.AddInclude, lists.AddExclude, false,
                      nullptr))
            return false;
    return true;
}

// With \docs\old viewed, the names are copied to docs\old below the staging directory and docs is
// added as a whole, so that the entries come out under docs\old.
int AddIntoViewed(const AddDialogChoice& choice, const ChosenNames& names, const std::string& archivePath,
                  const std::string& viewed, uint16_t multiVolumeOptions, WindowHandle parentWindow)
{
    const std::string staging = MakeMoveDirectory();
    if (staging.empty()) {
        host::StopBox(NumberedMessage(kMsgNoTempDirForMoveCopy));
        return kOperationFailed;
    }
    // Stands if staging fails, since AddFiles is then not run.
    int result = kOperationFailed;
    if (StageNames(choice, names, host::JoinDos(staging, WithoutLeadingBackslash(viewed)))) {
        // The tree of the viewed folder's first component, stored relative to the staging directory.
        AddFilesRequest request;
        request.archivePath = archivePath;
        request.sourceDirectory = host::JoinDos(staging, FirstComponent(viewed));
        request.addWholeDirectory = true;
        request.relativePaths = true;
        request.multiVolumeOptions = multiVolumeOptions;
        request.parentWindow = parentWindow;
        result = AddFiles(request);
    }
    // Reached after success and failure alike, and only once AddFiles has returned, because the
    // request reads from these copies.
    RemoveTree(staging);
    return result;
}

}  // namespace

ChosenNames SplitChosenNames(const std::string& directory, const std::vector<std::string>& names)
{
    ChosenNames split;
    for (const std::string& name : names)
        (IsFolder(host::JoinDos(directory, name)) ? split.folders : split.files).push_back(name);
    return split;
}

std::string DirectoryShownAfterAdd(const AddDialogChoice& choice, const std::string& viewed)
{
    if (choice.intoViewedFolder) return viewed;
    // Drops the two characters of the drive: C:\docs becomes \docs. The size test keeps a bare C:
    // from yielding anything but an empty string.
    if (choice.saveFullPath) return choice.directory.size() > 2 ? choice.directory.substr(2) : std::string();
    return std::string();
}

int AddChosenNames(const AddDialogChoice& choice, const ChosenNames& names, const std::string& archivePath,
                   const std::string& viewed, uint16_t multiVolumeOptions, WindowHandle parentWindow)
{
    // When the archive's root is viewed there is no first component to build a tree from, so the
    // direct route serves.
    if (choice.intoViewedFolder && !WithoutLeadingBackslash(viewed).empty())
        return AddIntoViewed(choice, names, archivePath, viewed, multiVolumeOptions, parentWindow);
    // Starts as done so that the folder loop can run when no files were chosen; with both lists
    // empty, this is also the answer.
    int result = kOperationDone;
    if (!names.files.empty()) {
        AddFilesRequest request;
        request.archivePath = archivePath;
        request.sourceDirectory = choice.directory;
        request.names = names.files;
        // When full paths are not wanted, files drop their paths altogether, while the folders
        // below use relativePaths to keep their inner structure.
        request.noPaths = !choice.saveFullPath;
        request.deleteSources = choice.deleteAfterAdding;
        request.noDirEntries = true;
        request.multiVolumeOptions = multiVolumeOptions;
        request.parentWindow = parentWindow;
        result = AddFiles(request);
    }
    for (const std::string& folder : names.folders) {
        // Any other result, from the files or an earlier folder, stops the rest. What earlier
        // requests added is not undone here.
        if (result != kOperationDone) break;
        AddFilesRequest request;
        request.archivePath = archivePath;
        request.sourceDirectory = host::JoinDos(choice.directory, folder);
        request.addWholeDirectory = true;
        request.relativePaths = !choice.saveFullPath;
        request.deleteSources = choice.deleteAfterAdding;
        request.multiVolumeOptions = multiVolumeOptions;
        request.parentWindow = parentWindow;
        result = AddFiles(request);
    }
    return result;
}

}  // namespace kelmar
