#pragma once
// The in-memory tree of an open archive: one root for the archive file, a directory node for
// every directory named in an entry name, a file node for every file entry.
//
// A node is identified by `spelling`, its last component exactly as the archive (or, for the root,
// the disk) stores it: README and readme are two nodes, Docs/ and docs/ two directories. `path`
// and `name` are the same names in lower case with backslashes between levels, for sorting.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelmar {

enum class NodeKind : int16_t { File = 0, Directory = 1, Archive = 2 };

struct ZIPNODE;

// Position of one enumeration over a node's children: the bucket being walked and the child
// that comes next (null once the bucket is used up).
struct ChildCursor {
    int bucket = 0;
    ZIPNODE* next = nullptr;
};

// The children of a node, keyed by their `spelling`, byte for byte. Enumeration visits 17 buckets
// chosen by a 16-bit "h * 33 + c" hash of the lower-case `name`, from 0 to 16, the most recently
// added child of a bucket first (so names that differ only in case share a bucket).
class ZipChildren {
public:
    static constexpr int kBuckets = 17;
    static int BucketOf(std::string_view name);

    ZipChildren() = default;
    ZipChildren(const ZipChildren&) = delete;
    ZipChildren& operator=(const ZipChildren&) = delete;
    ~ZipChildren();

    ZIPNODE* Find(std::string_view spelling) const;
    // Takes ownership; a child of the same spelling is destroyed with its subtree.
    void Insert(std::unique_ptr<ZIPNODE> child);
    // Unlinks the child of that spelling and hands it back (null if there is none). Cursors that
    // pointed at it move on to the following child.
    std::unique_ptr<ZIPNODE> Take(std::string_view spelling, ChildCursor& a, ChildCursor& b);
    std::size_t Size() const { return m_storage ? m_storage->byName.size() : 0; }
    bool Empty() const { return Size() == 0; }

    // Enumeration in bucket order; the cursor is advanced past the returned child.
    void Restart(ChildCursor& cursor) const;
    ZIPNODE* Advance(ChildCursor& cursor) const;

    template <typename Fn>
    void ForEach(Fn&& fn) const
    {
        if (!m_storage) return;
        for (ZIPNODE* head : m_storage->heads)
            for (ZIPNODE* c = head; c != nullptr;) {
                ZIPNODE* following = NextInBucket(c);
                fn(c);
                c = following;
            }
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Only directories get children, so the storage is made on the first insertion.
    struct Storage {
        std::unordered_map<std::string, std::unique_ptr<ZIPNODE>, Hash, std::equal_to<>> byName;
        std::array<ZIPNODE*, kBuckets> heads{};
    };
    static ZIPNODE* NextInBucket(const ZIPNODE* node);
    void Unlink(ZIPNODE* node);

    std::unique_ptr<Storage> m_storage;
};

struct ZIPNODE {
    ZIPNODE* parent = nullptr;
    // Root: drive and directory of the archive file. Others: the archive-internal directory
    // holding the node, empty for children of the root.
    std::string path;
    // Root: file name of the archive. Others: last component of the entry name.
    std::string name;
    NodeKind kind = NodeKind::File;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    std::string dateTime;
    int16_t complete = 1;
    ChildCursor dirCursor;
    ChildCursor fileCursor;
    uint16_t flags = 0;  // files: 0x8000 when the entry is encrypted
    ZipChildren children;

    // Host additions: `name` as the archive stores it (root: the file name as on disk), and for
    // the root the directory as on disk.
    std::string spelling;
    std::string directorySpelling;

    // Links of the child map's bucket list; owned by ZipChildren.
    ZIPNODE* bucketPrev = nullptr;
    ZIPNODE* bucketNext = nullptr;
};

constexpr uint16_t kNodeEncrypted = 0x8000;

// A root with no children, complete, for a new archive that does not exist yet.
std::unique_ptr<ZIPNODE> NewArchiveRoot(std::string_view directory, std::string_view fileName);

// A child node of `parent` (path derived from the parent), not yet inserted.
std::unique_ptr<ZIPNODE> MakeChildNode(const ZIPNODE& parent, NodeKind kind, std::string_view spelling);

// False for a File parent (the child is destroyed); otherwise inserts or replaces the child of
// the same spelling.
bool AddChild(ZIPNODE* parent, std::unique_ptr<ZIPNODE> child);
// True when the child of exactly that spelling was removed and destroyed.
bool RemoveChild(ZIPNODE* parent, std::string_view spelling);

// Root: the archive's full path (lower case). Others: the archive-internal path, "docs\old\a.txt".
// For sorting; never to name an entry.
std::string FullPath(const ZIPNODE* node);
// The same with every component as spelled by the archive or the disk: the node's identity.
std::string SpelledPath(const ZIPNODE* node);

// The engine item that names exactly this node: a file's entry, a directory's own entry with
// every entry below it, every entry of the archive for the root.
std::string EntryItem(const ZIPNODE& node);

// The deepest directory reached by following path's components (exact spellings) from the root.
ZIPNODE* FindDirectory(ZIPNODE* root, std::string_view spelledPath);

ZIPNODE* FirstDirectory(ZIPNODE* node);
ZIPNODE* NextDirectory(ZIPNODE* node);
ZIPNODE* FirstFile(ZIPNODE* node);
ZIPNODE* NextFile(ZIPNODE* node);
int CountDirectories(const ZIPNODE* node);
int CountFiles(const ZIPNODE* node);

// Adds the sizes of the node (if a file) and of every file below it to the accumulators.
void Totals(const ZIPNODE* node, uint64_t& compressed, uint64_t& uncompressed);
// Uncompressed bytes of every file at or below the node.
uint64_t TotalSize(const ZIPNODE* node);
// A file's size; for a directory or the root the sizes of its direct file children.
uint64_t DirectFilesSize(const ZIPNODE* node);

// Windows ANSI style lower-casing as the tree applies it (ASCII letters only, so UTF-8 names
// stay intact).
std::string LowerName(std::string_view text);

}  // namespace kelmar
