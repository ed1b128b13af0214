/*
 * Builds and queries a tree of entries that mirrors the parts of a drive read so far. Each node
 * owns its children through a map and points back to its parent without owning it. MakeRoot reads
 * one level, and deeper levels appear when ReadChildren runs on a directory node. Paths are joined
 * from parentPath and name, not by walking up the parents. Listing, counting and finding use the
 * tree alone, while HasSubdirectories and TotalSize with fromDisk ask the disk, so their answers
 * can differ until the next read.
 */
#include "filemgr/fmentry.h"

#include "filemgr/diskqueries.h"
#include "filemgr/displaycase.h"

#include "host/dirsearch.h"
#include "host/filestat.h"
#include "host/freespace.h"
#include "appcore/settings.h"
#include "host/prompter.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <ctime>

namespace kelmar {
namespace {

uint16_t HiddenMask()
{
    // Looked up for each search, so a changed preference takes effect at the next read, not on
    // entries already in the tree.
    return CurrentSettings().FileManager.ShowHiddenFiles ? kHiddenFileMask : 0;
}

uint16_t SearchMask(FmRead what)
{
    uint16_t mask = 0;
    if (what == kReadAll || what == kReadFiles) mask |= HiddenMask() | host::kAttrReadOnly;
    // A directories-only search leaves out the hidden mask even when hidden files are shown.
    if (what == kReadAll || what == kReadDirectories) mask |= host::kAttrDirectory;
    return mask;
}

bool IsDirectoryEntry(const host::DirEntry& found)
{
    return (found.attributes & host::kAttrDirectory) != 0;
}

std::string DateTextOfFile(const std::string& fullPath)
{
    const std::optional<host::FileStatus> status = host::GetFileStatus(fullPath);
    return status ? FormatDateText(status->mtime) : std::string(kUnknownDateText);
}

std::unique_ptr<FMENTRY> NewEntry(FMENTRY* parent, const std::string& parentPath, const std::string& name,
                                  FMENTRY::Kind kind, uint64_t size, uint16_t attributes)
{
    auto entry = std::make_unique<FMENTRY>();
    entry->parent = parent;
    entry->parentPath = parentPath;
    entry->name = name;
    entry->kind = kind;
    entry->size = size;
    entry->attributes = attributes;
    return entry;
}

}  // namespace

std::string FormatDateText(int64_t unixSeconds)
{
    const std::time_t when = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return kUnknownDateText;
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, so month 0 of year 100 prints as 01 and 2000.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);
    return text;
}

// The entry is not added to parent's children; the caller owns it and has to insert it.
std::unique_ptr<FMENTRY> MakeChild(FMENTRY* parent, const std::string& parentPath, const std::string& name,
                                   FMENTRY::Kind kind, uint64_t size, uint16_t attributes)
{
    auto entry = NewEntry(parent, parentPath, name, kind, size, attributes);
    if (kind == FMENTRY::File) entry->dateText = DateTextOfFile(entry->FullPath(false));
    return entry;
}

std::unique_ptr<FMENTRY> MakeRoot(char driveLetter, bool quiet)
{
    auto root = NewEntry(nullptr, {}, AsciiLower(std::string(1, driveLetter)) + ":\\", FMENTRY::Root, 0, 0);
    // The root is returned even when this read fails, so callers must check readOk, not test for
    // null.
    root->readOk = root->ReadChildren(kReadAll, quiet);
    return root;
}

std::string FMENTRY::FullPath(bool directoryForm) const
{
    // Dropping the root's backslash keeps joined paths from doubling it: "c:" and "dos" give
    // "c:\dos".
    if (kind == Root) return directoryForm ? name.substr(0, name.size() - 1) : name;
    return parentPath + "\\" + name;
}

bool FMENTRY::ReadChildren(FmRead what, bool quiet)
{
    const std::string directory = FullPath(true);
    const std::string pattern = directory + "\\*.*";
    if (host::FreeSpace(pattern) < 0) {
        if (!quiet) host::StopBox(NumberedMessage(kMsgUnableToReadDrive));
        return false;
    }
    const std::optional<std::vector<host::DirEntry>> found = host::FindFiles(pattern, SearchMask(what));
    if (!found) {
        // The directory vanished or may not be read: say so rather than show it empty.
        if (!quiet) host::StopBox(NumberedMessage(kMsgUnableToReadDrive));
        return false;
    }
    if (kind == File) return true;
    for (const host::DirEntry& item : *found) {
        const bool isDirectory = IsDirectoryEntry(item);
        // Entries of the kind not asked for are skipped, so a files-only read leaves the directory
        // nodes and their subtrees in place.
        if ((what == kReadDirectories && !isDirectory) || (what == kReadFiles && isDirectory)) continue;
        auto child = NewEntry(this, directory, item.name, isDirectory ? Directory : File, isDirectory ? 0 : item.size,
                              item.attributes);
        if (!isDirectory) child->dateText = FormatDateText(item.mtime);
        // An entry of the same name is replaced and destroyed with its subtree, so pointers to it
        // dangle. Names gone from disk stay until RemoveChildren is called.
        children[item.name] = std::move(child);
    }
    return true;
}

bool FMENTRY::HasSubdirectories(FmRead what) const
{
    // Any other value of what searches with the full mask, which includes hidden directories when
    // the preference shows them.
    const uint16_t mask = what == kReadDirectories ? uint16_t{host::kAttrDirectory} : SearchMask(kReadAll);
    const std::optional<std::vector<host::DirEntry>> found = host::FindFiles(FullPath(true) + "\\*.*", mask);
    if (!found) return false;
    for (const host::DirEntry& item : *found) {
        if (IsDirectoryEntry(item)) return true;
    }
    return false;
}

int FMENTRY::CountSubdirectories() const
{
    return static_cast<int>(Subdirectories().size());
}

int FMENTRY::CountFiles() const
{
    return static_cast<int>(Files().size());
}

// The pointers are borrowed and last only until the child is removed or read again. Order is by
// bytes, so "Zeta" comes before "alpha".
std::vector<FMENTRY*> FMENTRY::Subdirectories() const
{
    std::vector<FMENTRY*> out;
    for (const auto& [key, child] : children) {
        if (child->kind == Directory) out.push_back(child.get());
    }
    return out;
}

std::vector<FMENTRY*> FMENTRY::Files() const
{
    std::vector<FMENTRY*> out;
    for (const auto& [key, child] : children) {
        if (child->kind == File) out.push_back(child.get());
    }
    return out;
}

void FMENTRY::RemoveChildren(FmRead what)
{
    for (auto it = children.begin(); it != children.end();) {
        const Kind childKind = it->second->kind;
        const bool remove = what == kReadAll || (what == kReadFiles && childKind == File) ||
                            (what == kReadDirectories && childKind == Directory);
        // erase returns the next valid iterator; advancing an erased one would be undefined.
        it = remove ? children.erase(it) : std::next(it);
    }
}

bool FMENTRY::RemoveChild(const std::string& childName)
{
    return children.erase(childName) > 0;
}

FMENTRY* FMENTRY::FindSubdirectory(const std::string& childName) const
{
    // Names are exact: "Foo" and "foo" are two directories.
    if (const auto it = children.find(childName); it != children.end())
        return it->second->kind == Directory ? it->second.get() : nullptr;
    return nullptr;
}

int64_t FMENTRY::TotalSize(bool fromDisk) const
{
    if (kind == File) return static_cast<int64_t>(size);
    if (fromDisk) return TreeSize(FullPath(false));
    int64_t total = 0;
    // Only direct files count: files of 100 and 250 bytes beside a full subdirectory give 350.
    for (const FMENTRY* file : Files()) total += static_cast<int64_t>(file->size);
    return total;
}

}  // namespace kelmar
