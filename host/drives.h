#pragma once
// The drive table: DOS drive letters mapped onto host directories, each with a kind.
//
// Program paths keep the DOS form ("c:\data\backup.zip"); this table turns them into host paths
// and back. The default table comes from the host's mounts: C: is "/", removable media get A:, B:
// and then free letters from D:, other real mounts free letters from D:. The [Drives] section of
// KELMAR.INI and then the environment variable KELMAR_DRIVES override single letters with entries
// of the form
//     A=/media/usb,removable,1457664     letter=host directory[,kind[,simulated capacity]]
//     D=/home/me                         kind fixed when not given
//     E=none                             the letter is removed ("E=" does the same)
//     *=none                             every letter is removed (later entries add again)
// Kinds: removable, fixed, ramdrive, cdrom, network. Entries that do not parse or that name a
// directory that does not exist are ignored. When no letter maps "/" at the end, Z: does.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class DriveKind { None, Removable, Fixed, RamDrive, CdRom, Network };

struct Drive {
    char letter = 0;      // 'A' to 'Z'
    std::string hostDir;  // absolute, normalised, no trailing slash except for "/"
    DriveKind kind = DriveKind::Fixed;
    // Simulated capacity in bytes (floppies for spanning tests); free space is then the
    // capacity minus the bytes stored below hostDir.
    std::optional<int64_t> capacity;
};

// The letters mounts had before, by host directory ([DriveLetters] of KELMAR.INI), so that a mount
// keeps its letter from one run to the next.
using RememberedLetters = std::map<std::string, char>;

// Where the default table and the overrides come from; every field can point at test data.
struct DriveSources {
    std::string mountsFile = "/proc/self/mounts";
    std::string sysBlockDir = "/sys/class/block";
    // KELMAR.INI whose [Drives] section is read; empty: none.
    std::string iniFile;
    // The KELMAR_DRIVES text; std::nullopt: none.
    std::optional<std::string> environment;
    // The home directory, mapped to its own letter ("" for none) before the overrides.
    std::string homeDir;
    // [DriveLetters] of iniFile is read for these when empty.
    RememberedLetters remembered;
};

class DriveTable {
public:
    DriveTable() = default;

    // The default table of the host, read from a mounts file in /proc/self/mounts form.
    // A mount named in remembered gets its letter back when free; the others take free letters
    // that no remembered mount holds.
    static DriveTable FromMounts(const std::string& mountsFile, const std::string& sysBlockDir,
                                 const RememberedLetters& remembered = {});
    // Default table plus the overrides of sources, then Z: for "/" when nothing maps it.
    static DriveTable Build(const DriveSources& sources);

    // Applies override entries separated by separator (';' for KELMAR_DRIVES). Returns how many
    // entries were taken.
    int ApplyOverrides(std::string_view entries, char separator);
    // Applies one "letter=value" entry; false when it is ignored.
    bool ApplyOverride(std::string_view letter, std::string_view value);
    // Maps Z: onto "/" when no drive maps "/" and Z: is free.
    void MapRootWhenUnmapped();
    // Gives the home directory a letter of its own unless a drive maps it already: preferred
    // when free (H: by default, "Home=" in [Drives]), else the first free letter from D:.
    void MapHome(const std::string& homeDir, char preferred);

    void Set(Drive drive);
    void Remove(char letter);
    void Clear();

    // The drive of a letter in either case, or null.
    const Drive* Find(char letter) const;
    // All drives in letter order.
    const std::vector<Drive>& Drives() const { return m_drives; }

    DriveKind KindOf(char letter) const;
    bool IsRemovable(char letter) const;

    // "c:\dir\file" (or "c:/dir/file", "c:dir\file") to the host path; "." and ".." are resolved
    // without leaving the drive's directory. std::nullopt: no drive letter or an unmapped drive.
    std::optional<std::string> ToHost(std::string_view dosPath) const;
    // An absolute host path to "C:\dir\file" through the drive whose directory is the longest
    // prefix (upper-case letter, the host's spelling of every component). std::nullopt: a
    // relative path, no drive covers it, or a component contains a backslash.
    std::optional<std::string> ToDos(std::string_view hostPath) const;

private:
    std::vector<Drive> m_drives;  // sorted by letter, one per letter
};

// [DriveLetters] of KELMAR.INI, and writing the table's letters there (the root's excepted).
RememberedLetters ReadRememberedLetters(const std::string& iniFile);
void RememberDriveLetters(const std::string& iniFile, const DriveTable& table);

// The process-wide table every layer resolves paths with. Loaded on first use from the host
// (mounts, KELMAR.INI's [Drives], KELMAR_DRIVES); after ReloadDrives the next use reads those
// again (tests set KELMAR_DRIVES and reload). Safe to call from worker threads.
std::shared_ptr<const DriveTable> CurrentDrives();
void ReloadDrives();
// Writes the current letters into [DriveLetters] of KELMAR.INI, unless KELMAR_DRIVES sets up
// drives of its own (tests, trials). The shell calls it at start-up.
void RememberCurrentDriveLetters();
// Builds the table again from the host, every drive keeping the letter it has (drives that
// appeared since get the next free letters), and remembers the letters.
void RefreshDrives();
// The letter of the drive that maps the home directory ($HOME), or 0.
char HomeDriveLetter();
void SetCurrentDrives(DriveTable table);

// Shorthands on the current table.
std::optional<std::string> DosToHost(std::string_view dosPath);
std::optional<std::string> HostToDos(std::string_view hostPath);
DriveKind DriveKindOf(char letter);
bool IsRemovableDrive(char letter);

// The upper-case drive letter of "x:..." or 0 when the path has no drive part.
char DriveLetterOf(std::string_view dosPath);

// A DOS directory and a name with one backslash between them; an empty directory gives the name.
std::string JoinDos(std::string_view directory, std::string_view name);

// Lexically normalised absolute host path: duplicate and trailing slashes dropped, "." and ".."
// resolved (".." at "/" stays at "/"). A relative path is returned unchanged.
std::string NormaliseHostPath(std::string_view hostPath);

}  // namespace host
