/*
 * Builds a drive table from the kernel's mount list. The list's text is parsed into entries,
 * pseudo file systems and system directories are filtered out, and each remaining mount gets a
 * drive kind. Letters are then given in two passes, remembered ones before new ones, both working
 * on the same table so that a letter taken in one is seen as taken in the next. C is always the
 * root directory and is entered before anything is read.
 */
#include "host/drives.h"

#include "host/atomicfile.h"

#include <algorithm>
#include <climits>
#include <set>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

struct MountEntry {
    std::string source;
    std::string mountPoint;
    std::string fsType;
};

// /proc/self/mounts escapes blanks, tabs, line feeds and backslashes as \ooo.
std::string DecodeMountField(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, otherwise it is copied as it stands. "\040"
        // gives (0 << 6) | (4 << 3) | 0 = 32, a blank; i moves on by 3 here and the loop's own
        // step passes the fourth character.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string_view::npos) {
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<MountEntry> ParseMounts(const std::string& text)
{
    std::vector<MountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, fsType;
        // Splitting at blanks has to come before decoding, since a decoded mount point may itself
        // contain blanks. Lines with fewer than three fields are skipped, and further fields are
        // ignored.
        if (!(fields >> source >> mountPoint >> fsType)) continue;
        entries.push_back({DecodeMountField(source), DecodeMountField(mountPoint), fsType});
    }
    return entries;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// True for dir itself as well. The character after the prefix must be a slash, so "/devices" is
// not below "/dev"; dir must therefore be passed without a trailing slash.
bool IsBelow(std::string_view path, std::string_view dir)
{
    return StartsWith(path, dir) && (path.size() == dir.size() || path[dir.size()] == '/');
}

bool IsPseudoFileSystem(std::string_view fsType)
{
    static constexpr std::string_view kPseudo[] = {
        "proc",    "sysfs",    "devtmpfs",   "devpts", "cgroup",    "cgroup2",   "securityfs", "debugfs",
        "tracefs", "pstore",   "bpf",        "mqueue", "hugetlbfs", "configfs",  "fusectl",    "binfmt_misc",
        "autofs",  "efivarfs", "rpc_pipefs", "nsfs",   "overlay",   "selinuxfs", "rootfs",     "nfsd",
    };
    for (std::string_view pseudo : kPseudo) {
        if (fsType == pseudo) return true;
    }
    return false;
}

// Mount points of the system's own plumbing, which a file manager user has no business with.
bool IsSystemMountPoint(std::string_view mountPoint)
{
    // This test must come first: "/run/media" lies below "/run", which the list below would
    // reject, and user media would get no letter.
    if (IsBelow(mountPoint, "/run/media")) return false;
    for (std::string_view dir : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/lib/docker"}) {
        if (IsBelow(mountPoint, dir)) return true;
    }
    return false;
}

DriveKind KindOfFileSystem(std::string_view fsType)
{
    for (std::string_view ram : {"tmpfs", "ramfs"}) {
        if (fsType == ram) return DriveKind::RamDrive;
    }
    for (std::string_view cd : {"iso9660", "udf"}) {
        if (fsType == cd) return DriveKind::CdRom;
    }
    for (std::string_view net : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "afs", "ceph",
                                 "glusterfs", "davfs", "fuse.davfs2"}) {
        if (fsType == net) return DriveKind::Network;
    }
    // File systems not listed above, whatever their name, count as fixed disks.
    return DriveKind::Fixed;
}

std::string ReadFirstLine(const std::string& path)
{
    std::optional<FileText> file = ReadWholeFile(path);
    if (!file || !file->exists) return {};
    return file->contents.substr(0, file->contents.find('\n'));
}

// The block device's "removable" flag; a partition (sdb1) has none of its own and takes its
// disk's, which sysfs keeps in the partition's parent directory.
bool IsRemovableDevice(const std::string& source, const std::string& sysBlockDir)
{
    if (!StartsWith(source, "/dev/")) return false;
    const std::string name = source.substr(source.rfind('/') + 1);
    if (name.empty()) return false;
    const std::string deviceDir = sysBlockDir + "/" + name;
    std::string flag = ReadFirstLine(deviceDir + "/removable");
    // An empty flag means that the device has no readable file of its own. For sdb1 the resolved
    // directory ends in "sdb/sdb1", so "/../removable" reads the flag of sdb.
    if (flag.empty()) {
        char resolved[PATH_MAX];
        if (::realpath(deviceDir.c_str(), resolved) != nullptr)
            flag = ReadFirstLine(std::string(resolved) + "/../removable");
    }
    return flag == "1";
}

// The first letter from the given one up to Z that the table does not hold, or 0 when there is
// none.
char FreeLetter(const DriveTable& table, char from)
{
    for (char letter = from; letter <= 'Z'; ++letter) {
        if (table.Find(letter) == nullptr) return letter;
    }
    return 0;
}

bool IsMapped(const DriveTable& table, const std::string& dir)
{
    for (const Drive& drive : table.Drives()) {
        if (drive.hostDir == dir) return true;
    }
    return false;
}

}  // namespace

DriveTable DriveTable::FromMounts(const std::string& mountsFile, const std::string& sysBlockDir,
                                  const RememberedLetters& remembered)
{
    DriveTable table;
    // Set before the mount list is read, so the table has a C drive even when that file is
    // missing, and IsMapped below drops the root's own mount entry.
    table.Set(Drive{'C', "/", DriveKind::Fixed, std::nullopt});
    std::optional<FileText> file = ReadWholeFile(mountsFile);
    if (!file || !file->exists) return table;
    std::vector<Drive> found;
    for (const MountEntry& mount : ParseMounts(file->contents)) {
        const std::string dir = NormaliseHostPath(mount.mountPoint);
        // A backslash separates directories in a DOS path, so a mount point with one in its name
        // is left out.
        if (dir.empty() || dir.front() != '/' || dir.find('\\') != std::string::npos) continue;
        if (IsPseudoFileSystem(mount.fsType) || IsSystemMountPoint(dir) || IsMapped(table, dir)) continue;
        DriveKind kind = KindOfFileSystem(mount.fsType);
        const bool removable =
            IsBelow(dir, "/media") || IsBelow(dir, "/run/media") || IsRemovableDevice(mount.source, sysBlockDir);
        // Being removable outranks the file system's kind, so a network mount below "/media"
        // becomes Removable; CD-ROMs keep their kind. When a directory is mounted twice, the first
        // entry stays.
        if (removable && kind != DriveKind::CdRom) kind = DriveKind::Removable;
        if (std::none_of(found.begin(), found.end(), [&dir](const Drive& d) { return d.hostDir == dir; }))
            found.push_back(Drive{0, dir, kind, std::nullopt});
    }
    // Remembered letters first, so that a new mount cannot take the letter of one that came back.
    for (Drive& drive : found) {
        const auto it = remembered.find(drive.hostDir);
        // C stays with the root whatever was remembered. If two mounts remember the same letter,
        // the first in the list gets it and the other keeps letter 0 for the second pass.
        if (it != remembered.end() && it->second != 'C' && table.Find(it->second) == nullptr) {
            drive.letter = it->second;
            table.Set(drive);
        }
    }
    // Letters of all remembered mounts, present or not, are held back so that a new mount does not
    // take that of an absent one.
    std::set<char> held;
    for (const auto& [dir, letter] : remembered) held.insert(letter);
    for (Drive& drive : found) {
        if (drive.letter != 0) continue;
        // Removable drives search from A, others from D. With C and D in use and E held, the
        // search from D finds E, steps to F and takes it; stepping past Z makes FreeLetter return
        // 0.
        char letter = drive.kind == DriveKind::Removable ? 'A' : 'D';
        while ((letter = FreeLetter(table, letter)) != 0 && held.count(letter) != 0) ++letter;
        // When each free letter is held, a held one from D on is used after all. If that fails
        // too, the drive is left out of the table.
        if (letter == 0) letter = FreeLetter(table, 'D');
        if (letter != 0) {
            drive.letter = letter;
            table.Set(drive);
        }
    }
    return table;
}

}  // namespace host
