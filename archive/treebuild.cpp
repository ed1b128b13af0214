#include "archive/treebuild.h"

#include "host/prompter.h"
#include "bridge/bridge.h"
#include "bridge/callbacks.h"
#include "strings/stringtable.h"
#include "vantzip/vantzip.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

class BridgeListing : public ArchiveListing {
public:
    int64_t CountEntries(const std::string& archivePath, bool wantMessages) override
    {
        return kelmar::CountEntries(archivePath, wantMessages);
    }
    bool NextEntryInfo(const std::string& archivePath, vantzip::ZIPENTRYINFO& info) override
    {
        return kelmar::NextEntryInfo(archivePath, info);
    }
};

struct SplitName {
    std::string_view directory;  // with its final separator, or empty
    std::string_view file;       // empty for a directory entry
};

// Backslash and slash both end a directory; a leading "x:" is the drive, which belongs to the
// directory part of an archive path and is dropped from an entry name.
SplitName SplitAtLastSeparator(std::string_view text, bool keepDrive)
{
    std::string_view drive;
    if (text.size() >= 2 && text[1] == ':') {
        drive = text.substr(0, 2);
        text.remove_prefix(2);
    }
    std::size_t last = text.find_last_of("\\/");
    std::string_view dir = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    std::string_view file = last == std::string_view::npos ? text : text.substr(last + 1);
    if (!keepDrive || drive.empty()) return {dir, file};
    return {std::string_view(drive.data(), drive.size() + dir.size()), file};
}

}  // namespace

ArchiveListing& EngineListing()
{
    static BridgeListing listing;
    return listing;
}

std::string SqueezeBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

namespace {

// The directory that the previous entry went into, so that the entries of one directory, which
// archives list one after another, do not walk the tree from the root each time. Inserting never
// destroys the directory an entry went into (a replaced child is one of its children), so the
// node stays valid for the next entry.
struct LastDirectory {
    std::string text;  // the directory part of the entry name, as listed
    ZIPNODE* node = nullptr;
};

// How an entry went into the tree.
enum class Insertion {
    Inserted,
    Refused,          // after the message for a part without "/" between its directories
    FileAsDirectory,  // a part of its directory is a file of the archive ("a" and "a/b.txt")
};

// The directory node for an entry's directory part ("a/b/"), made where missing; the file node
// where a part names a file; null after the message for a part without "/" between its directories.
ZIPNODE* DirectoryFor(ZIPNODE* root, std::string_view dir, std::string_view dateText)
{
    ZIPNODE* cur = root;
    while (!dir.empty()) {
        std::size_t slash = dir.find('/');
        if (slash == std::string_view::npos) {
            host::StopBox(NumberedMessage(kMsgDirectoryDelineator));
            return nullptr;
        }
        std::string_view segSpelling = dir.substr(0, slash);
        if (ZIPNODE* existing = cur->children.Find(segSpelling)) {
            if (existing->kind == NodeKind::File) return existing;
            cur = existing;
        } else {
            auto node = MakeChildNode(*cur, NodeKind::Directory, segSpelling);
            node->dateTime = std::string(dateText);
            ZIPNODE* raw = node.get();
            if (!AddChild(cur, std::move(node))) return nullptr;
            cur = raw;
        }
        dir.remove_prefix(slash + 1);
    }
    return cur;
}

Insertion InsertEntryAt(ZIPNODE* root, std::string_view entryName, uint64_t size, uint64_t compressedSize,
                        std::string_view dateText, uint16_t flags, LastDirectory& last)
{
    SplitName split = SplitAtLastSeparator(entryName, false);
    ZIPNODE* cur = nullptr;
    if (last.node != nullptr && split.directory == last.text) {
        cur = last.node;
    } else {
        cur = DirectoryFor(root, split.directory, dateText);
        if (cur == nullptr) return Insertion::Refused;
        if (cur->kind == NodeKind::File) return Insertion::FileAsDirectory;
        last.text = std::string(split.directory);
        last.node = cur;
    }
    if (split.file.empty()) return Insertion::Inserted;
    auto node = MakeChildNode(*cur, NodeKind::File, split.file);
    node->size = size;
    node->compressedSize = compressedSize;
    node->dateTime = std::string(dateText);
    node->flags = flags;
    return AddChild(cur, std::move(node)) ? Insertion::Inserted : Insertion::Refused;
}

}  // namespace

bool InsertEntry(ZIPNODE* root, std::string_view entryName, uint64_t size, uint64_t compressedSize,
                 std::string_view dateText, uint16_t flags)
{
    LastDirectory none;
    return InsertEntryAt(root, entryName, size, compressedSize, dateText, flags, none) == Insertion::Inserted;
}

std::unique_ptr<ZIPNODE> BuildFromArchive(const std::string& archivePath)
{
    return BuildFromArchive(archivePath, EngineListing());
}

std::unique_ptr<ZIPNODE> BuildFromArchive(const std::string& archivePath, ArchiveListing& listing)
{
    SplitName split = SplitAtLastSeparator(archivePath, true);
    auto root = NewArchiveRoot(split.directory, split.file);
    int64_t count = listing.CountEntries(archivePath, true);
    if (count < 0) {
        root->complete = 0;
        return root;
    }
    vantzip::ZIPENTRYINFO info;
    LastDirectory last;
    std::vector<std::string> belowFiles;
    for (int64_t i = 0; i < count; ++i) {
        info = vantzip::ZIPENTRYINFO{};
        if (!listing.NextEntryInfo(archivePath, info)) {
            root->complete = 0;
            return root;
        }
        std::string date = SqueezeBlanks(info.dateText);
        const Insertion insertion = InsertEntryAt(root.get(), info.name, info.uncompressedSize, info.compressedSize,
                                                  date, info.attributes & kNodeEncrypted, last);
        // An entry below a file (a link "lnk" and then "lnk/passwd") has no place in the tree;
        // the rest of the archive opens, and the user learns which entries are left out.
        if (insertion == Insertion::FileAsDirectory) {
            belowFiles.push_back(info.name);
        } else if (insertion != Insertion::Inserted) {
            root->complete = 0;
            return root;
        }
    }
    if (!belowFiles.empty()) host::ExclamationBox(EntryListMessage(IDS_ENTRIES_NOT_SHOWN, belowFiles));
    return root;
}

}  // namespace kelmar
