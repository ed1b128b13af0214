/*
 * Copies and moves directory trees by recursion, one directory per call. The public functions
 * first refuse a target that lies in the source tree, then hand over to helpers that list the
 * source and treat each entry by its kind. Waiting messages are dispatched between files, which
 * lets a cancel arrive, and the dialog is asked after each entry that did not fail. A false result
 * at any depth ends the whole run, and what was copied or moved by then stays at the target.
 */
#include "filemgr/fileops.h"

#include "filemgr/diskwalk.h"
#include "filemgr/matchlist.h"

#include "host/dispatch.h"
#include "host/drives.h"
#include "host/prompter.h"
#include "appcore/tempdirs.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {
namespace {

bool IsCancelled(const StatusDialog* dialog)
{
    return dialog != nullptr && dialog->IsCancelled();
}

// Creates dest. Nothing when it was made; otherwise the result of the tree: message 171
// decides, Yes skips the tree (success), No aborts it.
std::optional<bool> CreateDestination(const std::string& dest)
{
    if (CreatePath(dest)) return std::nullopt;
    return host::MessageBox(NumberedMessage(kMsgCannotCreateCopyDirectory), "Kelmar", host::Buttons::YesNo) ==
           host::kIdYes;
}

void CountProgress(PROGRESSINFO* progress, uint64_t size)
{
    if (progress == nullptr) return;
    progress->bytesDone += size;
    // A total of 0 would divide by zero, so the gauge is left alone then. With 512 of 2048 bytes
    // done it is set to 25.
    if (progress->statusDialog != nullptr && progress->bytesTotal > 0)
        progress->statusDialog->SetGauge(static_cast<int>(100 * progress->bytesDone / progress->bytesTotal));
}

// Sockets, devices and FIFOs: never opened for reading.
bool IsSpecialFile(const host::DirEntry& entry)
{
    // Both bits are tested: a directory that also carries the system attribute is not special and
    // goes on to the directory branches.
    return (entry.attributes & (host::kAttrSystem | host::kAttrDirectory)) == host::kAttrSystem;
}

// The tree's own copy would be made inside it, or be the tree itself.
bool RefusesCopyIntoItself(const std::string& source, const std::string& target)
{
    if (!diskwalk::IsSameOrInside(target, source)) return false;
    host::StopBox(NumberedMessage(kMsgCopyIntoItself, source));
    return true;
}

// Has to give the same path that the recursive helpers build, or the check would guard another
// directory. Source c:\a\docs and destination d:\b give d:\b\docs, or d:\b itself with
// intoDestination.
std::string TargetOfTree(const std::string& source, const std::string& destinationDirectory, bool intoDestination)
{
    return intoDestination ? destinationDirectory
                           : host::JoinDos(destinationDirectory, diskwalk::LastComponent(source));
}

bool TargetExists(const std::string& hostPath)
{
    // lstat does not follow links, so a link whose own target is gone still counts as existing.
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// Handed unchanged to every level of the recursion. The two lists are views into the caller's
// text, which must outlive the copy.
struct CopyJob {
    std::string_view includeList;
    std::string_view excludeList;
    bool intoDestination;
    // May be null; the copy then runs without a gauge and cannot be cancelled.
    PROGRESSINFO* progress;
};

bool CopyTreeInto(const std::string& source, const std::string& destinationDirectory, const CopyJob& job)
{
    if (source.find('\\') == std::string::npos) return false;
    std::string dest = destinationDirectory;
    if (!job.intoDestination) {
        dest = host::JoinDos(destinationDirectory, diskwalk::LastComponent(source));
        // A skipped tree returns true, so the calling level goes on with its next entry; false
        // unwinds all levels.
        if (const std::optional<bool> skipped = CreateDestination(dest)) return *skipped;
    }
    const auto found = diskwalk::Search(source, diskwalk::TreeMask());
    if (!found) {
        host::StopBox(NumberedMessage(kMsgUnableToOpen, source));
        return false;
    }
    StatusDialog* dialog = job.progress ? job.progress->statusDialog : nullptr;
    for (const host::DirEntry& entry : *found) {
        const std::string from = host::JoinDos(source, entry.name);
        const std::string to = host::JoinDos(dest, entry.name);
        // Reported but not treated as a failure: the loop goes on with the next entry.
        if (IsSpecialFile(entry)) {
            host::StopBox(NumberedMessage(kMsgNotRegularFile, from));
        } else if ((entry.attributes & host::kAttrDirectory) == 0) {
            // The filter is asked for plain files only. A file it rejects is not copied, yet its
            // size is still counted below and the run goes on.
            if (PassesAddFilter(from, job.includeList, job.excludeList) && !CopyOneFile(from, to)) return false;
            host::DispatchWaitingMessages();
            CountProgress(job.progress, entry.size);
        } else if (diskwalk::IsWalkableDirectory(source, entry)) {
            if (!CopyTreeInto(from, dest, job)) return false;
        } else if (!CopyOneFile(from, to)) {
            return false;  // a link to a directory, copied as a link
        }
        // A cancel gives the same false as a failed copy, so the result alone does not tell them
        // apart.
        if (IsCancelled(dialog)) return false;
    }
    return true;
}

// Renames unless the target exists; false with errno EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    // The kernel checks the target and renames in one step, so a file that appears at the last
    // moment is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported; other errors are final
    // and stay in errno for MoveOneFile.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: look first.
    if (TargetExists(to)) {
        // Set by hand so that MoveOneFile sees the same error on both ways.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves one file by renaming it; across file systems by copying and deleting the source.
// An existing file at the target is never replaced.
bool MoveOneFile(const std::string& from, const std::string& to)
{
    const std::optional<std::string> hostFrom = host::DosToHost(from);
    const std::optional<std::string> hostTo = host::DosToHost(to);
    if (!hostFrom || !hostTo) return false;
    if (RenameNoReplace(*hostFrom, *hostTo)) return true;
    // Saved at once, because the calls that follow can overwrite errno.
    const int error = errno;
    // EXDEV can be reported without a word about the target, so its existence is looked up before
    // the copy is tried.
    const bool exists = error == EEXIST || (error == EXDEV && TargetExists(*hostTo));
    if (exists) {
        host::StopBox(NumberedMessage(kMsgMoveTargetExists, to));
        return false;
    }
    // The order matters: the source is unlinked only after the copy has succeeded.
    return error == EXDEV && CopyOneFile(from, to) && ::unlink(hostFrom->c_str()) == 0;
}

// Recreates each directory at the destination and moves the files one by one; the emptied source
// directories are left standing. A link to a directory is not walked but moved like a file.
bool MoveTreeInto(const std::string& source, const std::string& destinationDirectory, StatusDialog* dialog)
{
    if (source.find('\\') == std::string::npos) return false;
    const std::string dest = host::JoinDos(destinationDirectory, diskwalk::LastComponent(source));
    if (const std::optional<bool> skipped = CreateDestination(dest)) return *skipped;
    const auto found = diskwalk::Search(source, diskwalk::TreeMask());
    if (!found) return false;
    for (const host::DirEntry& entry : *found) {
        const std::string from = host::JoinDos(source, entry.name);
        if (diskwalk::IsWalkableDirectory(source, entry)) {
            if (!MoveTreeInto(from, dest, dialog)) return false;
        } else {
            if (!MoveOneFile(from, host::JoinDos(dest, entry.name))) return false;
            host::DispatchWaitingMessages();
        }
        if (IsCancelled(dialog)) return false;
    }
    return true;
}

}  // namespace

bool CopyTree(const std::string& sourceDirectory, const std::string& destinationDirectory, std::string_view includeList,
              std::string_view excludeList, bool intoDestination, PROGRESSINFO* progress)
{
    // A copy into its own tree would find its own output and never end; onto itself it would empty it.
    if (RefusesCopyIntoItself(sourceDirectory, TargetOfTree(sourceDirectory, destinationDirectory, intoDestination)))
        return false;
    // The values fill CopyJob in the order of its fields; the two lists have the same type, so
    // swapping them would still compile.
    return CopyTreeInto(sourceDirectory, destinationDirectory, {includeList, excludeList, intoDestination, progress});
}

bool MoveTree(const std::string& sourceDirectory, const std::string& destinationDirectory, StatusDialog* statusDialog)
{
    // The false matches MoveTreeInto, which puts the tree under its own name inside the
    // destination.
    if (RefusesCopyIntoItself(sourceDirectory, TargetOfTree(sourceDirectory, destinationDirectory, false)))
        return false;
    return MoveTreeInto(sourceDirectory, destinationDirectory, statusDialog);
}

}  // namespace kelmar
