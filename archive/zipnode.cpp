/*
 * Implements the tree of an open archive: child storage, node creation, paths, lookup, enumeration
 * and size sums. Each child sits in two structures at once, a map by exact spelling that owns it
 * and a bucket list that fixes the enumeration order, so insertion and removal must update both.
 * MakeChildNode prepares a node, and AddChild then sets its parent and hands over ownership. The
 * First and Next functions walk children through cursors stored in the parent node, while the
 * counts and sums use ForEach and leave those cursors alone.
 */
#include "archive/zipnode.h"

#include "vantzip/vantzip.h"

namespace kelmar {

int ZipChildren::BucketOf(std::string_view name)
{
    uint16_t h = 0;
    // The cast wraps the hash to 16 bits at every step, and signed char makes bytes above 127
    // count as negative on every platform. For "ab" this gives 97 * 33 + 98 = 3299, and 3299 % 17
    // = bucket 1.
    for (char c : name) h = static_cast<uint16_t>(h * 33 + static_cast<signed char>(c));
    return h % kBuckets;
}

ZipChildren::~ZipChildren()
{
    // Destroy children explicitly so their bucket links never point into a half-destroyed map.
    if (m_storage) {
        m_storage->heads.fill(nullptr);
        m_storage->byName.clear();
    }
}

ZIPNODE* ZipChildren::NextInBucket(const ZIPNODE* node)
{
    return node->bucketNext;
}

ZIPNODE* ZipChildren::Find(std::string_view spelling) const
{
    if (!m_storage) return nullptr;
    auto it = m_storage->byName.find(spelling);
    return it == m_storage->byName.end() ? nullptr : it->second.get();
}

void ZipChildren::Unlink(ZIPNODE* node)
{
    // A node without a predecessor is the head of its bucket, which is found by hashing the name
    // again. The name of a child must therefore not change while it is in the map.
    if (node->bucketPrev != nullptr)
        node->bucketPrev->bucketNext = node->bucketNext;
    else
        m_storage->heads[BucketOf(node->name)] = node->bucketNext;
    if (node->bucketNext != nullptr) node->bucketNext->bucketPrev = node->bucketPrev;
    node->bucketPrev = node->bucketNext = nullptr;
}

void ZipChildren::Insert(std::unique_ptr<ZIPNODE> child)
{
    if (!m_storage) m_storage = std::make_unique<Storage>();
    ZIPNODE* raw = child.get();
    auto [it, added] = m_storage->byName.try_emplace(raw->spelling);
    // The old child of this spelling has to leave its bucket list before the assignment below
    // destroys it; otherwise its neighbours would point to freed memory.
    if (!added) Unlink(it->second.get());
    it->second = std::move(child);
    ZIPNODE*& head = m_storage->heads[BucketOf(raw->name)];
    raw->bucketPrev = nullptr;
    raw->bucketNext = head;
    if (head != nullptr) head->bucketPrev = raw;
    head = raw;
}

std::unique_ptr<ZIPNODE> ZipChildren::Take(std::string_view spelling, ChildCursor& a, ChildCursor& b)
{
    if (!m_storage) return nullptr;
    auto it = m_storage->byName.find(spelling);
    if (it == m_storage->byName.end()) return nullptr;
    ZIPNODE* raw = it->second.get();
    // This must come before Unlink, which clears the link to the following child. If the removed
    // child was the last of its bucket, the cursor becomes null and Advance goes on with the next
    // bucket.
    for (ChildCursor* cursor : {&a, &b})
        if (cursor->next == raw) cursor->next = raw->bucketNext;
    Unlink(raw);
    // Ownership is moved out first, since erasing the map entry would otherwise destroy the node.
    std::unique_ptr<ZIPNODE> taken = std::move(it->second);
    m_storage->byName.erase(it);
    return taken;
}

void ZipChildren::Restart(ChildCursor& cursor) const
{
    cursor.bucket = 0;
    cursor.next = m_storage ? m_storage->heads[0] : nullptr;
}

ZIPNODE* ZipChildren::Advance(ChildCursor& cursor) const
{
    while (cursor.next == nullptr) {
        // Bucket 16 is the last one. Setting the cursor to 17 marks the walk as finished, so
        // further calls return null until Restart.
        if (cursor.bucket >= kBuckets - 1) {
            cursor.bucket = kBuckets;
            return nullptr;
        }
        ++cursor.bucket;
        cursor.next = m_storage ? m_storage->heads[cursor.bucket] : nullptr;
    }
    ZIPNODE* result = cursor.next;
    // The cursor moves on before the child is handed out, so the caller may remove that child and
    // still continue the walk.
    cursor.next = result->bucketNext;
    return result;
}

std::string LowerName(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// The path of the root is a directory on disk and must not enter the paths inside the archive.
// Children of the root get an empty path, children of docs get "docs", and those of old within it
// "docs\old".
std::string ChildPathOf(const ZIPNODE& parent)
{
    if (parent.kind == NodeKind::Archive) return {};
    if (parent.path.empty()) return parent.name;
    return parent.path + "\\" + parent.name;
}

ZIPNODE* NextOfKind(ZIPNODE* node, ChildCursor& cursor, NodeKind kind)
{
    while (ZIPNODE* child = node->children.Advance(cursor))
        if (child->kind == kind) return child;
    return nullptr;
}

// Counts with ForEach rather than a cursor, so it can be called in the middle of an enumeration of
// the same node.
int CountOfKind(const ZIPNODE* node, NodeKind kind)
{
    int n = 0;
    node->children.ForEach([&](const ZIPNODE* c) { n += c->kind == kind ? 1 : 0; });
    return n;
}

void AppendComponent(std::string& text, std::string_view component)
{
    if (!text.empty() && text.back() != '\\') text += '\\';
    text += component;
}

}  // namespace

std::unique_ptr<ZIPNODE> NewArchiveRoot(std::string_view directory, std::string_view fileName)
{
    auto root = std::make_unique<ZIPNODE>();
    root->kind = NodeKind::Archive;
    root->path = LowerName(directory);
    root->name = LowerName(fileName);
    root->directorySpelling = std::string(directory);
    root->spelling = std::string(fileName);
    root->complete = 1;
    return root;
}

std::unique_ptr<ZIPNODE> MakeChildNode(const ZIPNODE& parent, NodeKind kind, std::string_view spelling)
{
    auto node = std::make_unique<ZIPNODE>();
    node->kind = kind;
    // The path is computed once, here, so the parent's path and name must be final before its
    // children are made.
    node->path = ChildPathOf(parent);
    node->name = LowerName(spelling);
    node->spelling = std::string(spelling);
    node->complete = 1;
    return node;
}

bool AddChild(ZIPNODE* parent, std::unique_ptr<ZIPNODE> child)
{
    if (parent == nullptr || child == nullptr || parent->kind == NodeKind::File) return false;
    // The parent is set before the move, which leaves the local pointer empty.
    child->parent = parent;
    parent->children.Insert(std::move(child));
    return true;
}

bool RemoveChild(ZIPNODE* parent, std::string_view spelling)
{
    if (parent == nullptr) return false;
    // Both cursors of the parent are passed so that a running directory or file walk survives the
    // removal. The returned node is destroyed, with its subtree, at the end of the statement.
    return parent->children.Take(spelling, parent->dirCursor, parent->fileCursor) != nullptr;
}

std::string FullPath(const ZIPNODE* node)
{
    if (node == nullptr) return {};
    std::string text = node->path;
    if (node->parent != nullptr && !node->path.empty()) text += '\\';
    AppendComponent(text, node->name);
    return text;
}

std::string SpelledPath(const ZIPNODE* node)
{
    if (node == nullptr) return {};
    if (node->parent == nullptr) {
        std::string text = node->directorySpelling;
        AppendComponent(text, node->spelling);
        return text;
    }
    // The recursion stops below the root, so the archive's own file name stays out: a.txt in docs
    // gives "docs\a.txt".
    if (node->parent->parent == nullptr) return node->spelling;
    return SpelledPath(node->parent) + "\\" + node->spelling;
}

// The item is built from the exact spelling, so README and readme yield different items.
std::string EntryItem(const ZIPNODE& node)
{
    switch (node.kind) {
        case NodeKind::Archive:
            return "*.*";
        case NodeKind::Directory:
            return vantzip::exactTreeItem(SpelledPath(&node));
        case NodeKind::File:
            break;
    }
    return vantzip::exactItem(SpelledPath(&node));
}

// Stops at the first component that is missing or is no directory and returns what was reached:
// "docs\old\a.txt" ends at old if a.txt is a file. An empty path gives the root itself.
ZIPNODE* FindDirectory(ZIPNODE* root, std::string_view path)
{
    ZIPNODE* cur = root;
    if (cur == nullptr) return nullptr;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find_first_of("\\/", pos);
        if (end == std::string_view::npos) end = path.size();
        // Leading, doubled and trailing separators produce empty components, which are skipped.
        if (end > pos) {
            ZIPNODE* child = cur->children.Find(path.substr(pos, end - pos));
            if (child == nullptr || child->kind != NodeKind::Directory) break;
            cur = child;
        }
        pos = end + 1;
    }
    return cur;
}

// Directories and files have separate cursors, so the two walks over one node may be interleaved.
// Two directory walks over the same node would share one cursor and disturb each other.
ZIPNODE* FirstDirectory(ZIPNODE* node)
{
    node->children.Restart(node->dirCursor);
    return NextDirectory(node);
}

ZIPNODE* NextDirectory(ZIPNODE* node)
{
    return NextOfKind(node, node->dirCursor, NodeKind::Directory);
}

ZIPNODE* FirstFile(ZIPNODE* node)
{
    node->children.Restart(node->fileCursor);
    return NextFile(node);
}

ZIPNODE* NextFile(ZIPNODE* node)
{
    return NextOfKind(node, node->fileCursor, NodeKind::File);
}

int CountDirectories(const ZIPNODE* node)
{
    return CountOfKind(node, NodeKind::Directory);
}
int CountFiles(const ZIPNODE* node)
{
    return CountOfKind(node, NodeKind::File);
}

// Adds to the values passed in and does not reset them, which lets the recursion share them; a
// caller that wants a plain sum starts from zero.
void Totals(const ZIPNODE* node, uint64_t& compressed, uint64_t& uncompressed)
{
    if (node == nullptr) return;
    if (node->kind == NodeKind::File) {
        compressed += node->compressedSize;
        uncompressed += node->size;
        return;
    }
    node->children.ForEach([&](const ZIPNODE* c) { Totals(c, compressed, uncompressed); });
}

uint64_t TotalSize(const ZIPNODE* node)
{
    uint64_t compressed = 0, uncompressed = 0;
    Totals(node, compressed, uncompressed);
    return uncompressed;
}

// Does not descend: a directory with files of 10 and 20 bytes and a subdirectory holding 500 gives
// 30, where TotalSize gives 530.
uint64_t DirectFilesSize(const ZIPNODE* node)
{
    if (node == nullptr) return 0;
    if (node->kind == NodeKind::File) return node->size;
    uint64_t sum = 0;
    node->children.ForEach([&](const ZIPNODE* c) {
        if (c->kind == NodeKind::File) sum += c->size;
    });
    return sum;
}

}  // namespace kelmar
