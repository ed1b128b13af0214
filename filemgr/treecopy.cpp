#include "filemgr/fileops.h"

#include "filemgr/diskwalk.h"
#include "filemgr/matchlist.h"
#include "filemgr/messages.h"

#include "host/dispatch.h"
#include "host/drives.h"
#include "host/prompter.h"
#include "appcore/tempdirs.h"

#include <cerrno>
#include <cstdio>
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
    if (CreatePath(dest))
        return std::nullopt;
    return host::MessageBox(kMsgCannotCreateCopyDirectory, "Kelmar", host::Buttons::YesNo) == host::kIdYes;
}

// Whether the host directory of path lies inside the host directory of tree (or is it).
bool IsInside(const std::string& path, const std::string& tree)
{
    const std::optional<std::string> p = host::DosToHost(path);
    const std::optional<std::string> t = host::DosToHost(tree);
    if (!p || !t)
        return false;
    const std::string prefix = (*t == "/") ? *t : *t + "/";
    return *p == *t || p->rfind(prefix, 0) == 0;
}

void CountProgress(PROGRESSINFO* progress, uint64_t size)
{
    if (progress == nullptr)
        return;
    progress->bytesDone += size;
    if (progress->statusDialog != nullptr && progress->bytesTotal > 0)
        progress->statusDialog->SetGauge(static_cast<int>(100 * progress->bytesDone / progress->bytesTotal));
}

struct CopyJob {
    std::string_view includeList;
    std::string_view excludeList;
    bool intoDestination;
    PROGRESSINFO* progress;
};

bool CopyTreeInto(const std::string& source, const std::string& destinationDirectory, const CopyJob& job)
{
    if (source.find('\\') == std::string::npos)
        return false;
    std::string dest = destinationDirectory;
    if (!job.intoDestination) {
        dest = diskwalk::Join(destinationDirectory, diskwalk::LastComponent(source));
        if (const std::optional<bool> skipped = CreateDestination(dest))
            return *skipped;
    }
    const auto found = diskwalk::Search(source, diskwalk::TreeMask());
    if (!found) {
        ShowStop("Unable to open " + source);
        return false;
    }
    StatusDialog* dialog = job.progress ? job.progress->statusDialog : nullptr;
    for (const host::DirEntry& entry : *found) {
        const std::string from = diskwalk::Join(source, entry.name);
        if ((entry.attributes & host::kAttrDirectory) == 0) {
            if (PassesAddFilter(from, job.includeList, job.excludeList) &&
                !CopyOneFile(from, diskwalk::Join(dest, entry.name)))
                return false;
            host::DispatchWaitingMessages();
            CountProgress(job.progress, entry.size);
        } else if (diskwalk::IsWalkableDirectory(source, entry) && !CopyTreeInto(from, dest, job)) {
            return false;
        }
        if (IsCancelled(dialog))
            return false;
    }
    return true;
}

// Moves one file by renaming it; across file systems by copying and deleting the source.
bool MoveOneFile(const std::string& from, const std::string& to)
{
    const std::optional<std::string> hostFrom = host::DosToHost(from);
    const std::optional<std::string> hostTo = host::DosToHost(to);
    if (!hostFrom || !hostTo)
        return false;
    if (std::rename(hostFrom->c_str(), hostTo->c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    return CopyOneFile(from, to) && ::unlink(hostFrom->c_str()) == 0;
}

bool MoveTreeInto(const std::string& source, const std::string& destinationDirectory, StatusDialog* dialog)
{
    if (source.find('\\') == std::string::npos)
        return false;
    const std::string dest = diskwalk::Join(destinationDirectory, diskwalk::LastComponent(source));
    if (const std::optional<bool> skipped = CreateDestination(dest))
        return *skipped;
    const auto found = diskwalk::Search(source, diskwalk::TreeMask());
    if (!found)
        return false;
    for (const host::DirEntry& entry : *found) {
        const std::string from = diskwalk::Join(source, entry.name);
        if (diskwalk::IsWalkableDirectory(source, entry)) {
            if (!MoveTreeInto(from, dest, dialog))
                return false;
        } else {
            if (!MoveOneFile(from, diskwalk::Join(dest, entry.name)))
                return false;
            host::DispatchWaitingMessages();
        }
        if (IsCancelled(dialog))
            return false;
    }
    return true;
}

}  // namespace

bool CopyTree(const std::string& sourceDirectory, const std::string& destinationDirectory,
              std::string_view includeList, std::string_view excludeList, bool intoDestination,
              PROGRESSINFO* progress)
{
    // A copy into its own tree would find its own output and never end.
    if (IsInside(destinationDirectory, sourceDirectory)) {
        ShowStop("Unable to create " + destinationDirectory);
        return false;
    }
    return CopyTreeInto(sourceDirectory, destinationDirectory, {includeList, excludeList, intoDestination, progress});
}

bool MoveTree(const std::string& sourceDirectory, const std::string& destinationDirectory, StatusDialog* statusDialog)
{
    if (IsInside(destinationDirectory, sourceDirectory))
        return false;
    return MoveTreeInto(sourceDirectory, destinationDirectory, statusDialog);
}

}  // namespace kelmar
