/*
 * Reads a spanned archive as one long input while a single disk at a time is in the drive.
 * identify classifies the file found there by its end record and first bytes; open uses that to
 * reach the last disk. readAt then turns a logical offset into a disk and a position, and haveDisk
 * fetches the disk when needed. The sizes and inodes kept in m_seen tell the disks apart later.
 * Questions go through g_question, so a DiskQuestionScope must be alive for a disk change to
 * succeed.
 */
#include "volume_disks.h"

#include "host/drives.h"
#include "zip/format.h"
#include "zip/volume_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vantzip {

namespace {

const DiskQuestion* g_question = nullptr;  // one engine call at a time
// Bounds the question loops, so that a program answering OK without changing the disk can't keep
// them going for good.
constexpr int kMaxAsks = 1000;

enum class VolumeKind { None, First, Middle, Last };

struct Identity {
    VolumeKind kind = VolumeKind::None;
    uint32_t lastDisk = 0;  // for the last disk
};

Identity identify(zip::FileInput& file)
{
    using namespace zip;
    const uint64_t size = file.size();
    // The end record lies at most one comment of maximal length before the end of the file; the
    // extra locator length keeps a zip64 locator in front of it inside the buffer too.
    const uint64_t window = std::min<uint64_t>(size, kEndOfCentralDirLen + kMaxCommentLen + kZip64LocatorLen);
    std::vector<uint8_t> tail(static_cast<std::size_t>(window));
    if (window < kEndOfCentralDirLen || !file.readAt(size - window, tail.data(), tail.size())) return {};
    // Searches backwards, so the record nearest the end wins. With a tail of just one end record
    // the counter starts at 1 and the body sees pos 0 once.
    for (std::size_t pos = tail.size() - kEndOfCentralDirLen + 1; pos-- > 0;) {
        const uint8_t* p = tail.data() + pos;
        if (get32(p) != kEndOfCentralDirSignature) continue;
        // The comment length must lead exactly to the end of the file; otherwise the signature is
        // taken for chance bytes in a comment or in entry data.
        if (pos + kEndOfCentralDirLen + get16(p + 20) != tail.size()) continue;
        uint32_t thisDisk = get16(p + 4);
        uint32_t cdDisk = get16(p + 6);
        // A saturated 16-bit disk number defers to zip64: the locator just before the record holds
        // the total number of disks, so a total of 3 makes this one disk 2.
        if (thisDisk == kMax16 && pos >= kZip64LocatorLen &&
            get32(p - kZip64LocatorLen) == kZip64EndOfCentralDirLocatorSignature) {
            uint32_t total = get32(p - kZip64LocatorLen + 16);
            thisDisk = total > 0 ? total - 1 : 0;
            cdDisk = thisDisk;
        }
        if (thisDisk == 0 && cdDisk == 0) return {};  // an ordinary archive
        return {VolumeKind::Last, thisDisk};
    }
    uint8_t head[4];
    if (size >= 4 && file.readAt(0, head, 4) && get32(head) == kDataDescriptorSignature) return {VolumeKind::First, 0};
    // Middle is what remains, and a file that is no archive at all ends here too, so callers can't
    // take it as proof of a spanned set.
    return {VolumeKind::Middle, 0};
}

// Returns 0 for a file that can't be examined.
uint64_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}

// With no question installed the answer is the same as Cancel.
bool ask(const std::string& text)
{
    return g_question && *g_question && (*g_question)(text);
}

}  // namespace

// m_previous is taken before the body replaces g_question, so scopes can nest as long as they end
// in reverse order. The global points into this object, which is why it must not be copied.
DiskQuestionScope::DiskQuestionScope(DiskQuestion ask) : m_ask(std::move(ask)), m_previous(g_question)
{
    g_question = &m_ask;
}

DiskQuestionScope::~DiskQuestionScope()
{
    g_question = m_previous;
}

bool isSpannedVolume(const std::string& hostPath)
{
    auto dos = host::HostToDos(hostPath);
    if (!dos || !host::IsRemovableDrive(host::DriveLetterOf(*dos))) return false;
    auto file = zip::FileInput::open(hostPath);
    if (!file) return false;
    VolumeKind kind = identify(*file).kind;
    return kind == VolumeKind::First || kind == VolumeKind::Last;
}

std::unique_ptr<SpannedDiskInput> SpannedDiskInput::open(const std::string& hostPath, bool* cancelled)
{
    if (cancelled) *cancelled = false;
    auto dos = host::HostToDos(hostPath);
    if (!dos || !host::IsRemovableDrive(host::DriveLetterOf(*dos))) return nullptr;
    auto file = zip::FileInput::open(hostPath);
    if (!file) return nullptr;
    Identity id = identify(*file);
    // Only the first disk says so at its start; any other file without an end record of a set
    // is no archive of ours to ask disks for.
    if (id.kind == VolumeKind::None || id.kind == VolumeKind::Middle) return nullptr;
    std::unique_ptr<SpannedDiskInput> input(new SpannedDiskInput(hostPath, *dos));
    // Repeats until the disk with the end record is in the drive; a file that can't be opened
    // counts as None and leads to another question. Running out of questions is reported as a
    // cancel.
    for (int asked = 0; id.kind != VolumeKind::Last; ++asked) {
        // Closed before asking, so that the engine doesn't hold the old disk while it is being
        // changed.
        file.reset();
        if (asked == kMaxAsks || !ask(input->promptFor(UINT32_MAX))) {
            if (cancelled) *cancelled = true;
            return nullptr;
        }
        file = zip::FileInput::open(hostPath);
        id = file ? identify(*file) : Identity{};
    }
    input->m_lastDisk = id.lastDisk;
    input->m_lastSize = file->size();
    input->m_seen[id.lastDisk] = {file->size(), inodeOf(hostPath)};
    input->m_current = std::move(file);
    input->m_currentDisk = id.lastDisk;
    return input;
}

std::string SpannedDiskInput::promptFor(uint32_t disk) const
{
    const std::string drive = m_dosPath.substr(0, 2);
    const std::string which = disk == UINT32_MAX ? "the last disk" : "disk " + std::to_string(disk + 1);
    return "Insert " + which + " of the multi-volume archive " + m_dosPath + " in drive " + drive + " and press OK.";
}

// Makes disk the one being read: the file in the drive when it is that disk, else after asking.
bool SpannedDiskInput::haveDisk(uint32_t disk)
{
    // The inode is looked up again because the disk may have been swapped while its file stayed
    // open here.
    if (m_currentDisk == disk && m_current && inodeOf(m_hostPath) == m_seen[disk].inode) return true;
    // The first round tries what is already in the drive without asking; up to kMaxAsks questions
    // follow.
    for (int asked = 0; asked <= kMaxAsks; ++asked) {
        if (asked > 0 && !ask(promptFor(disk))) return false;
        m_current.reset();
        m_currentDisk.reset();
        auto file = zip::FileInput::open(m_hostPath);
        if (!file) continue;
        Identity id = identify(*file);
        const uint64_t inode = inodeOf(m_hostPath);
        bool matches = disk == 0            ? id.kind == VolumeKind::First
                       : disk == m_lastDisk ? id.kind == VolumeKind::Last && id.lastDisk == m_lastDisk
                                            : id.kind == VolumeKind::Middle;
        auto seen = m_seen.find(disk);
        if (seen != m_seen.end()) matches = matches && seen->second.size == file->size() && seen->second.inode == inode;
        // Middle disks carry no number that identify could read, so a file already recorded as
        // another disk is refused here.
        for (const auto& [other, s] : m_seen) matches = matches && (other == disk || s.inode != inode);
        if (!matches) continue;
        m_seen[disk] = {file->size(), inode};
        m_current = std::move(file);
        m_currentDisk = disk;
        return true;
    }
    return false;
}

bool SpannedDiskInput::readAt(uint64_t offset, void* buffer, std::size_t n)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        // With windows of 2^40 bytes, offset 2^40 + 100 is byte 100 of disk 1.
        const uint32_t disk = uint32_t(offset / kDiskWindow);
        const uint64_t pos = offset % kDiskWindow;
        if (disk > m_lastDisk) return false;
        // The far half of a window is never a disk's data: reads of the end record's
        // surroundings reach into it from the next window and find nothing there.
        if (pos >= kDiskWindow / 2) {
            std::size_t take = std::size_t(std::min<uint64_t>(n, kDiskWindow - pos));
            std::memset(out, 0, take);
            out += take;
            n -= take;
            offset += take;
            continue;
        }
        // Every first disk starts with the spanning signature: no need to ask for it to say so.
        if (disk == 0 && pos + n <= 4 && m_currentDisk != 0u) {
            std::string signature;
            zip::FieldWriter(signature).u32(zip::kDataDescriptorSignature);
            std::memcpy(out, signature.data() + pos, n);
            return true;
        }
        if (!haveDisk(disk)) return false;
        const uint64_t size = m_seen[disk].size;
        if (pos >= size) {
            // Past the end of this disk: the data goes on at the start of the next one.
            if (disk == m_lastDisk) return false;
            // If disk 1 holds 1000 bytes, position 1010 on it becomes position 10 of disk 2; the
            // loop repeats this if that disk is shorter still.
            offset = uint64_t(disk + 1) * kDiskWindow + (pos - size);
            continue;
        }
        std::size_t take = std::size_t(std::min<uint64_t>(n, size - pos));
        if (!m_current->readAt(pos, out, take)) return false;
        out += take;
        n -= take;
        offset += take;
    }
    return true;
}

std::optional<uint64_t> SpannedDiskInput::diskStart(uint32_t disk)
{
    if (disk > m_lastDisk) return std::nullopt;
    return uint64_t(disk) * kDiskWindow;
}

std::unique_ptr<zip::ArchiveInput> openArchiveInput(const std::string& hostPath, int* errorOut, bool* multiVolumeOut)
{
    bool cancelled = false;
    if (auto spanned = SpannedDiskInput::open(hostPath, &cancelled)) {
        if (multiVolumeOut) *multiVolumeOut = true;
        return spanned;
    }
    // Kept apart from the plain null, so that a declined question ends the call instead of trying
    // the file as an ordinary archive.
    if (cancelled) {
        if (errorOut) *errorOut = ECANCELED;
        return nullptr;
    }
    return zip::openFileOrVolumeSet(hostPath, errorOut, multiVolumeOut);
}

}  // namespace vantzip
