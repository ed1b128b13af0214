/*
 * Deletes, renames and copies the file behind an open archive document and keeps the node tree,
 * the views, the recent-file list and the file manager windows in step with it. RenameOrCopy asks
 * for the new name, has RenameOrCopyFile change the disk and updates the document only once that
 * has succeeded. A rename within one DOS drive is tried directly; otherwise the contents are
 * copied through a temporary file and, for a rename, the old file is removed last. Paths stay in
 * DOS form until a host file call needs them, when DosToHost translates them.
 */
#include "archive/archivename.h"
#include "archive/diskfiles.h"
#include "archive/opsupport.h"
#include "archive/zipdoc.h"
#include "archive/zipdocsupport.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "host/dispatch.h"
#include "host/drives.h"
#include "host/prompter.h"
#include "host/filestat.h"
#include "host/freespace.h"
#include "vantzip/vantzip.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {

namespace {

std::error_code RenameOnDisk(const std::string& from, const std::string& to)
{
    auto hostFrom = host::DosToHost(from);
    auto hostTo = host::DosToHost(to);
    // A path that has no host counterpart is returned as an ordinary error code, so the caller
    // handles it together with the errors of the rename itself.
    if (!hostFrom || !hostTo) return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code ec;
    std::filesystem::rename(*hostFrom, *hostTo, ec);
    return ec;
}

bool CopyContents(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        // A signal may interrupt the read before it delivers data; that is no failure, so the read
        // is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        // A read may deliver fewer bytes than the buffer holds, so just the bytes received are
        // written. The loop ends in success only at end of file, where read returns 0.
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got))) return false;
    }
}

// Copies the archive to a hidden temporary file beside the new name, syncs it and only then
// renames it into place: a failure or a kill never leaves a partial archive under the new name.
// The copy keeps the source's mode and modification time.
bool CopyIntoPlace(const std::string& hostFrom, const std::string& hostTo)
{
    FileDescriptor in(::open(hostFrom.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat source {};
    if (in.get() < 0 || ::fstat(in.get(), &source) != 0) return false;
    const std::filesystem::path target(hostTo);
    std::string temporary;
    // The temporary file has to share the target's directory: rename can replace a name in one
    // step only within one file system.
    FileDescriptor out(CreateFileBeside(target, temporary));
    if (out.get() < 0) return false;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    // The order matters: writing changes the modification time, so the times are set after the
    // contents, and fsync comes last to cover data, mode and times together. The mask drops the
    // file type bits of st_mode: 0100644 becomes 0644.
    const bool written = CopyContents(in.get(), out.get()) && ::fchmod(out.get(), source.st_mode & 07777) == 0 &&
                         ::futimens(out.get(), times) == 0 && ::fsync(out.get()) == 0;
    // Close stands first so that it runs even when writing failed, and its own failure counts as a
    // failed copy. The rename is reached only if both went well.
    if (!out.Close() || !written || ::rename(temporary.c_str(), hostTo.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name is an entry of the directory, which the fsync of the file itself need not
    // cover.
    SyncDirectoryOf(target);
    return true;
}

// Copies the archive, then deletes the old file when renaming.
bool CopyArchiveFile(bool rename, const std::string& oldPath, const std::string& newPath)
{
    auto hostFrom = host::DosToHost(oldPath);
    auto hostTo = host::DosToHost(newPath);
    if (!hostFrom || !hostTo || !CopyIntoPlace(*hostFrom, *hostTo)) {
        host::ExclamationBox(NumberedMessage(kMsgUnableToRenameCopy));
        return false;
    }
    // The new file is complete by now. If the old one cannot be removed, both exist, and the false
    // result makes RenameOrCopy keep the document on the old path.
    if (rename && !RemoveArchiveFile(oldPath)) {
        host::StopBox(NumberedMessage(kMsgUnableToDeleteArchive));
        return false;
    }
    return true;
}

// Renames or copies the archive file; every failure is reported.
bool RenameOrCopyFile(bool rename, const std::string& oldPath, const std::string& newPath)
{
    // One file may be reached under several DOS paths (drives that overlap, links).
    if (host::SameFile(oldPath, newPath)) {
        host::ExclamationBox(NumberedMessage(kMsgSameName));
        return false;
    }
    const bool sameDrive = host::DriveLetterOf(oldPath) == host::DriveLetterOf(newPath);
    if (!rename || !sameDrive) {
        // A copy needs room for a second archive, so this is checked before anything is written. A
        // free space of -1 means that it could not be determined.
        const int64_t free = host::FreeSpace(newPath);
        auto size = host::GetFileStatus(oldPath);
        if (free == -1 || !size) {
            host::ExclamationBox(NumberedMessage(kMsgUnableToRenameCopy));
            return false;
        }
        // The cast is sound because -1 was excluded above; it would otherwise turn into the
        // largest possible value. Free space equal to the size is accepted.
        if (static_cast<uint64_t>(free) < size->size) {
            host::StopBox(NumberedMessage(kMsgNotEnoughSpace));
            return false;
        }
        return CopyArchiveFile(rename, oldPath, newPath);
    }
    const std::error_code ec = RenameOnDisk(oldPath, newPath);
    // One DOS drive may span several host file systems, which rename cannot cross.
    if (ec == std::errc::cross_device_link) return CopyArchiveFile(true, oldPath, newPath);
    if (ec) {
        host::ExclamationBox("Unable to rename archive from '" + oldPath + "' to '" + newPath + "'");
        return false;
    }
    return true;
}

}  // namespace

void ZIPDOC::OnDeleteArchive()
{
    const std::string path = m_pathName;
    if (host::YesNoBox(NumberedMessage(kMsgConfirmDeleteArchive, path), host::Icon::Question, true) != host::kIdYes)
        return;
    // An archive without a file on disk has nothing to remove, yet its window is closed all the
    // same.
    if (host::PathExists(path) && !RemoveArchiveFile(path)) {
        host::StopBox(NumberedMessage(kMsgUnableToDelete, path));
        return;
    }
    ForgetRecentFile(path);
    RefreshFileManagersOf(path, false);
    // Closing destroys this document: nothing may follow.
    if (closeWindows) closeWindows();
}

// Returns false with the tree and the path name unchanged when the dialog is cancelled, the name
// is refused or the disk operation fails.
bool ZIPDOC::RenameOrCopy(bool rename)
{
    if (root == nullptr) return false;
    if (newMultiVolume && existingMultiVolume) {
        host::StopBox(NumberedMessage(kMsgMultiVolumeUnchangeable));
        return false;
    }
    const std::string oldPath = m_pathName;
    RenameDialogRequest request;
    request.caption = rename ? "Rename Archive" : "Save Copy of Archive As";
    request.fileName = SpelledFileName(oldPath);
    request.initialDirectory = EnterableOr(DirectoryPartOf(oldPath));
    request.selfExtracting = selfExtracting;
    auto choice = CurrentArchiveDialogs().AskRenameArchive(request);
    if (!choice) return false;
    std::string newPath = choice->path, fileName = choice->fileName, directory;
    if (!CheckArchiveName(newPath, fileName, choice->title, choice->extension, directory, selfExtracting)) return false;
    WriteZipKey("LastRenameDirectory", directory);
    {
        host::WaitCursor wait;
        // A document whose archive is not on disk yet just takes the new name. The enclosing block
        // ends the wait cursor before the views are updated, and also on the early return.
        if (host::PathExists(oldPath) && !RenameOrCopyFile(rename, oldPath, newPath)) return false;
    }
    // The root holds each name twice: for "Docs.ZIP" the name becomes "docs.zip", while the
    // spelling keeps the capitals.
    root->name = LowerName(fileName);
    root->spelling = fileName;
    root->directorySpelling = host::JoinDos(directory, "");
    root->path = LowerName(root->directorySpelling);
    UpdateAllViews(nullptr, kHintFileNameChanged);
    RefreshFileManagersOf(oldPath, false);
    // After a copy, too, the document continues with the new file; the old path then stays in the
    // recent list because its file still exists.
    if (rename) ForgetRecentFile(oldPath);
    SetPathName(newPath, true);
    RefreshFileManagersOf(newPath, true);
    return true;
}

}  // namespace kelmar
