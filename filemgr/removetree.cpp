/*
 * Deletes a directory tree and tells whether a directory holds files. RemoveTree checks the
 * starting point, then RemoveDirectoryTree and RemoveEntry call each other down the tree, carrying
 * the starting device number along. The first failure or refusal stops the whole run, and what was
 * deleted before it stays deleted.
 */
#include "filemgr/fileops.h"

#include "filemgr/diskwalk.h"

#include "host/drives.h"
#include "host/prompter.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmar {
namespace {

bool MakeWritable(const std::string& hostPath)
{
    struct stat info {};
    if (::lstat(hostPath.c_str(), &info) != 0) return false;
    // Adds only the owner's write bit, so mode 0444 becomes 0644. chmod follows links, so callers
    // must keep links out.
    return ::chmod(hostPath.c_str(), info.st_mode | S_IWUSR) == 0;
}

bool RemoveReadOnlyFile(const std::string& dosPath, const std::string& hostPath)
{
    // Any answer but Yes returns false, which ends the removal of the whole tree.
    if (host::YesNoBox(NumberedMessage(kMsgReadOnlyDelete, dosPath)) != host::kIdYes) return false;
    if (!MakeWritable(hostPath) || ::unlink(hostPath.c_str()) != 0) {
        host::StopBox(NumberedMessage(kMsgUnableToDelete, dosPath));
        return false;
    }
    return true;
}

bool RemoveEntry(const std::string& directory, const host::DirEntry& entry, dev_t device);

bool RemoveDirectoryTree(const std::string& directory, const std::string& hostDirectory, dev_t device)
{
    const auto found = diskwalk::Search(directory, diskwalk::TreeMask());
    if (!found) return false;
    for (const host::DirEntry& entry : *found) {
        if (!RemoveEntry(directory, entry, device)) return false;
    }
    // rmdir takes only an empty directory, so the contents go first; an entry the search did not
    // report makes it fail.
    return ::rmdir(hostDirectory.c_str()) == 0;
}

bool RemoveEntry(const std::string& directory, const host::DirEntry& entry, dev_t device)
{
    const std::string path = host::JoinDos(directory, entry.name);
    const std::optional<std::string> hostPath = host::DosToHost(path);
    // A name with a backslash has no DOS form: joining it would name another file.
    if (!hostPath || entry.name.find('\\') != std::string::npos) {
        host::StopBox(NumberedMessage(kMsgUnableToDelete, path));
        return false;
    }
    struct stat info {};
    // An entry that has already vanished counts as removed; other errors stop the run.
    if (::lstat(hostPath->c_str(), &info) != 0) return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) {
        // Another file system mounted inside the tree is not part of it.
        if (info.st_dev != device) return false;
        return RemoveDirectoryTree(path, *hostPath, device);
    }
    // Links (to files or directories) are removed themselves; their targets are never touched.
    if (!S_ISLNK(info.st_mode) && (entry.attributes & host::kAttrReadOnly) != 0)
        return RemoveReadOnlyFile(path, *hostPath);
    return ::unlink(hostPath->c_str()) == 0;
}

}  // namespace

bool RemoveTree(const std::string& directory)
{
    // The first three characters are the drive root: "c:\temp" gives "c:\".
    const std::optional<std::string> root = host::DosToHost(directory.substr(0, 3));
    const std::optional<std::string> hostDirectory = host::DosToHost(directory);
    if (!root || !hostDirectory) return false;
    // A drive root is never emptied: on this host drive C: is the whole file system.
    if (host::NormaliseHostPath(*hostDirectory) == host::NormaliseHostPath(*root)) return false;
    struct stat info {};
    if (::lstat(hostDirectory->c_str(), &info) != 0) return errno == ENOENT;
    // lstat does not follow links, so a link given as directory is itself unlinked and its target
    // stays.
    if (!S_ISDIR(info.st_mode)) return ::unlink(hostDirectory->c_str()) == 0;
    return RemoveDirectoryTree(directory, *hostDirectory, info.st_dev);
}

bool ContainsFiles(const std::string& directory, bool recurse)
{
    const auto found = diskwalk::Search(directory, diskwalk::TreeMask());
    if (!found) return false;
    // This level is checked completely before descending, so a file here saves the recursive
    // searches.
    for (const host::DirEntry& entry : *found) {
        if ((entry.attributes & host::kAttrDirectory) == 0) return true;
    }
    if (!recurse) return false;
    for (const host::DirEntry& entry : *found) {
        if (diskwalk::IsWalkableDirectory(directory, entry) &&
            ContainsFiles(host::JoinDos(directory, entry.name), true))
            return true;
    }
    return false;
}

}  // namespace kelmar
