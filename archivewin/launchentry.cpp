/*
 * Runs one archive entry in its program from a temporary copy, and stores such a copy back into
 * the archive. LaunchEntry checks the selection, reserves a file name in a fresh directory, looks
 * up the program, extracts the entry there and starts the program. If there is a launch watcher,
 * it then gets a LaunchRecord whose callback leads to UpdateEntryFromFile. Paths stay in DOS form
 * for the archive and temporary file functions; the system calls get the host form from HostOf.
 */
#include "archivewin/launchentry.h"

#include "appcore/appservices.h"
#include "appcore/launching.h"
#include "appcore/tempdirs.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "host/drives.h"
#include "host/programstart.h"
#include "host/textcase.h"
#include "host/prompter.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {

namespace {

// A path that has no host form becomes an empty string, on which open and access fail, so that the
// launch is given up.
std::string HostOf(const std::string& dosPath)
{
    return host::DosToHost(dosPath).value_or(std::string());
}

// Creates the file empty and private, so that its extension's program can be looked up.
bool CreatePrivateFile(const std::string& hostPath)
{
    // O_EXCL makes the call fail when the name is already there, even as a symbolic link, so
    // success means that the file is new.
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool Readable(const std::string& hostPath)
{
    return ::access(hostPath.c_str(), R_OK) == 0;
}

bool ExtractOneEntry(PaneTarget target, ZIPNODE& entry, const std::string& directory)
{
    const uint64_t sizes[1] = {entry.size};
    std::unique_ptr<StatusDialog> dialog = CreateStatusDialog(target.window, "Kelmar Status", "");
    if (dialog) dialog->SetOperationText("Extracting " + DisplayCase(entry.spelling));
    PROGRESSINFO progress = MakeProgress(sizes, dialog.get());
    StartProgressMode(false);
    // LaunchEntry looks for the file directly in directory, so the entry's own folders must not be
    // recreated below it.
    return ExtractEntries({.archive = target.archive.ArchivePath(),
                           .items = {EntryItem(entry)},
                           .destination = directory,
                           .progress = &progress,
                           .noPaths = true});
}

// The program for the file: itself for ".exe", else what its extension or type opens with.
std::optional<LaunchCommand> CommandFor(const std::string& hostFile, const std::string& extension)
{
    // An executable is both the program and its only argument. The extension is compared in lower
    // case, so "EXE" counts too.
    if (host::AsciiLower(extension) == "exe") return LaunchCommand{hostFile, {hostFile}};
    return ProgramForFile(hostFile, extension);
}

}  // namespace

// Once the temporary file has a name, each failure goes through giveUp. The result is true as soon
// as the program runs, whether or not a watcher takes the record.
bool LaunchEntry(PaneTarget target, int selectedCount, ZIPNODE* caret)
{
    // The count is only a gate with two different messages; the entry that is launched is the
    // caret's.
    if (selectedCount >= 2 || selectedCount == 0) {
        host::MessageBox(NumberedMessage(selectedCount >= 2 ? kMsgOnlyOneFile : kMsgSelectAFile));
        return false;
    }
    if (caret == nullptr || caret->kind != NodeKind::File) return false;

    const std::string directory = MakeMoveDirectory();
    if (directory.empty()) {
        host::StopBox(NumberedMessage(kMsgNoTempDirectory));
        return false;
    }
    const std::string file = host::JoinDos(directory, caret->spelling);
    const std::string hostFile = HostOf(file);
    // Also runs when the file could not be created, so the name it passes on may not exist.
    auto giveUp = [&] {
        RemoveTemporaryFile(file);
        return false;
    };
    if (::access(hostFile.c_str(), F_OK) == 0) {
        // After a Yes the existing file serves the program lookup in place of an empty one, and is
        // unlinked before the extraction.
        if (host::YesNoBox(NumberedMessage(kMsgTempFileExists), host::Icon::Question) != host::kIdYes) return giveUp();
    } else if (!CreatePrivateFile(hostFile)) {
        return giveUp();
    }

    const std::string extension = ExtensionOfName(caret->spelling);
    if (extension.empty()) {
        host::MessageBox(NumberedMessage(kMsgCannotLaunchWithoutExtension));
        return giveUp();
    }
    if (host::AsciiLower(extension) == "zip") {
        host::MessageBox(NumberedMessage(kMsgCannotLaunchEmbeddedZip));
        return giveUp();
    }
    // Looked up before the extraction, so that an entry without a program costs no unpacking.
    const std::optional<LaunchCommand> command = CommandFor(hostFile, extension);
    if (!command) return giveUp();

    ::unlink(hostFile.c_str());
    // The name was freed just before, so the extraction does not meet the placeholder. Readable
    // then checks that the file is really there, on top of the reported success.
    if (!ExtractOneEntry(target, *caret, directory) || !Readable(hostFile)) return giveUp();
    // Just an executable gets the execute bit; other files stay readable and writable for the user
    // alone.
    const bool program = host::AsciiLower(extension) == "exe";
    ::chmod(hostFile.c_str(), program ? 0700 : 0600);

    // Taken after the extraction and before the start, so that even a change the program makes at
    // once differs from this stamp.
    const std::optional<FileStamp> stamp = StampOf(hostFile);
    const std::optional<std::int64_t> instance = host::StartProgram(command->arguments, true);
    if (!instance) {
        host::MessageBox(NumberedMessage(kMsgUnableToLaunch));
        return giveUp();
    }
    LaunchWatcher* watcher = GetAppServices() ? GetAppServices()->GetLaunchWatcher() : nullptr;
    if (watcher == nullptr) return true;
    LaunchRecord record;
    record.program = command->program;
    record.temporaryFile = file;
    record.instance = *instance;
    record.entryName = DisplayCase(caret->spelling);
    record.startSize = stamp ? stamp->size : 0;
    record.startModifiedNs = stamp ? stamp->modifiedNs : 0;
    // The path and the stored name are captured as strings, not through target or caret, because
    // the callback can run long after this call, when the node may be gone.
    record.updateEntry = [archivePath = target.archive.ArchivePath(),
                          stored = SpelledPath(caret)](const std::string& temporaryFile) {
        return UpdateEntryFromFile(archivePath, stored, temporaryFile);
    };
    watcher->RememberLaunch(record);
    return true;
}

// Rebuilds the entry's folders in a staging directory and adds that tree with relative paths. For
// "docs\a.txt" the file is copied to staging\docs\a.txt, and adding staging\*.* recursively gives
// the name "docs\a.txt" again.
bool UpdateEntryFromFile(const std::string& archivePath, const std::string& storedPath,
                         const std::string& temporaryFile)
{
    const std::string staging = MakeMoveDirectory();
    if (staging.empty()) {
        host::StopBox(NumberedMessage(kMsgNoTempDirectory));
        return false;
    }
    const std::string staged = host::JoinDos(staging, storedPath);
    // For an entry at the top of the archive this is the separator after the staging directory, so
    // CreatePath gets the staging directory itself.
    const auto lastSeparator = staged.rfind('\\');
    bool stored = CreatePath(staged.substr(0, lastSeparator)) && CopyOneFile(temporaryFile, staged);
    if (stored) {
        // The user's own add filters could leave the file out, so they are replaced for this one
        // add. The guard puts them back at the end of the block, even if AddEntries throws.
        IncludeExcludeGuard savedLists;
        CurrentSettings().Archive.AddInclude = "*.*";
        CurrentSettings().Archive.AddExclude = "";
        stored = AddEntries({.archive = archivePath,
                             .items = {host::JoinDos(staging, "*.*")},
                             .recurse = true,
                             .relativePaths = true,
                             .noDirEntries = true});
    }
    // Cleaning up and rereading happen after a failure too; the result still tells whether the
    // file was stored.
    RemoveTree(staging);
    if (AppServices* services = GetAppServices()) services->RereadArchive(archivePath);
    return stored;
}

}  // namespace kelmar
