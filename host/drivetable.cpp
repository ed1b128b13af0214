#include "host/drives.h"

#include "host/ini.h"
#include "host/textcase.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>

namespace host {

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<DriveKind> KindFromWord(std::string_view word)
{
    static constexpr std::pair<std::string_view, DriveKind> kWords[] = {
        {"removable", DriveKind::Removable}, {"fixed", DriveKind::Fixed}, {"ramdrive", DriveKind::RamDrive},
        {"ram", DriveKind::RamDrive},        {"cdrom", DriveKind::CdRom}, {"network", DriveKind::Network},
    };
    for (const auto& [name, kind] : kWords) {
        if (EqualsNoCase(word, name)) return kind;
    }
    return std::nullopt;
}

// The whole word must be a positive decimal number: "1457664" passes, while "1457664k", "0" and a
// number too large for int64_t give nothing.
std::optional<int64_t> CapacityFromWord(std::string_view word)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value <= 0) return std::nullopt;
    return value;
}

bool IsExistingDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives at least one part, since empty text yields one empty part; "a;;b" yields "a", "" and "b".
// The parts are views into text, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// "dir[,kind[,capacity]]". The options are taken from the right, so a directory name may
// itself contain commas.
std::optional<Drive> ParseDriveValue(char letter, std::string_view value)
{
    std::vector<std::string_view> parts = Split(value, ',');
    Drive drive;
    drive.letter = letter;
    // Two options are taken only when both parse. "/media/usb,removable,1457664" splits into three
    // parts, so kind and capacity are set and one part is left for the directory.
    if (parts.size() >= 3) {
        std::optional<DriveKind> kind = KindFromWord(Trim(parts[parts.size() - 2]));
        std::optional<int64_t> capacity = CapacityFromWord(Trim(parts.back()));
        if (kind && capacity) {
            drive.kind = *kind;
            drive.capacity = capacity;
            parts.resize(parts.size() - 2);
        }
    }
    // A single option can only be a kind. "/a,b,fixed" fails the test above because "b" is no
    // kind, then loses "fixed" here and keeps "/a,b" as its directory. In "/a,fixed,0" the zero is
    // neither a capacity nor a kind, so the whole text is taken as the directory name.
    if (!drive.capacity && parts.size() >= 2) {
        if (std::optional<DriveKind> kind = KindFromWord(Trim(parts.back()))) {
            drive.kind = *kind;
            parts.pop_back();
        }
    }
    // Puts back the commas that Split took out of the directory name.
    std::string dir;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) dir += ',';
        dir += parts[i];
    }
    dir = std::string(Trim(dir));
    if (dir.empty() || dir.front() != '/') return std::nullopt;
    drive.hostDir = NormaliseHostPath(dir);
    if (!IsExistingDirectory(drive.hostDir)) return std::nullopt;
    return drive;
}

// The components of a path split at any of separators, with "." and ".." resolved; ".." at the
// root stays at the root, as DOS does.
std::vector<std::string_view> ResolvedComponents(std::string_view path, std::string_view separators)
{
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // Runs one step past the last character, so that the end of the path closes the final
    // component just as a separator does.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && separators.find(path[i]) == std::string_view::npos) continue;
        std::string_view part = path.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // With nothing left to drop, ".." is ignored. ToHost depends on this to keep
            // "c:\..\..\x" below the drive's directory.
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(part);
    }
    return components;
}

// A plain prefix is not enough: "/home/me" covers "/home/me" and "/home/me/x" but not "/home/meg",
// hence the check for a slash after the prefix. Both arguments must be normalised.
bool DirCovers(const std::string& dir, const std::string& path)
{
    if (dir == "/") return true;
    return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}

}  // namespace

std::string JoinDos(std::string_view directory, std::string_view name)
{
    // Only a backslash counts as a separator already present, so "a:" and "x" give "a:\x", and so
    // do "a:\" and "x".
    std::string path(directory);
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += name;
    return path;
}

char DriveLetterOf(std::string_view dosPath)
{
    if (dosPath.size() < 2 || dosPath[1] != ':' || !IsLetter(dosPath[0])) return 0;
    return AsciiUpper(dosPath[0]);
}

// "/a//b/../c/" becomes "/a/c". A path whose components all cancel out, such as "/a/..", leaves an
// empty result and is returned as "/".
std::string NormaliseHostPath(std::string_view hostPath)
{
    if (hostPath.empty() || hostPath.front() != '/') return std::string(hostPath);
    std::string result;
    for (std::string_view part : ResolvedComponents(hostPath, "/")) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

namespace {

constexpr char kDefaultHomeLetter = 'H';

// "Home=" in [Drives]: the home directory's letter, or none.
char HomeLetterSetting(const std::string& iniFile)
{
    if (iniFile.empty()) return kDefaultHomeLetter;
    // A missing key gives H. A value that is present but is not a single letter, such as "none" or
    // nothing at all, returns 0, which turns the home mapping off in Build.
    const std::string value(Trim(IniReadString(iniFile, "Drives", "Home", "H")));
    if (value.size() == 1 && IsLetter(value[0])) return AsciiUpper(value[0]);
    return 0;
}

}  // namespace

// The section is keyed by letter and the result by directory. When two letters name the same
// directory, the later line wins.
RememberedLetters ReadRememberedLetters(const std::string& iniFile)
{
    RememberedLetters remembered;
    for (const auto& [letter, dir] : IniReadSection(iniFile, "DriveLetters")) {
        const std::string_view key = Trim(letter);
        if (key.size() == 1 && IsLetter(key[0]) && !dir.empty() && dir.front() == '/')
            remembered[NormaliseHostPath(dir)] = AsciiUpper(key[0]);
    }
    return remembered;
}

void RememberDriveLetters(const std::string& iniFile, const DriveTable& table)
{
    // The stored letters are read once for comparison, so a drive whose letter is unchanged causes
    // no write; each IniWriteString call saves the whole file.
    const RememberedLetters before = ReadRememberedLetters(iniFile);
    for (const Drive& drive : table.Drives()) {
        const auto it = before.find(drive.hostDir);
        if (drive.hostDir != "/" && (it == before.end() || it->second != drive.letter))
            IniWriteString(iniFile, "DriveLetters", std::string(1, drive.letter), drive.hostDir);
    }
}

DriveTable DriveTable::Build(const DriveSources& sources)
{
    RememberedLetters remembered = sources.remembered;
    if (remembered.empty() && !sources.iniFile.empty()) remembered = ReadRememberedLetters(sources.iniFile);
    const char homeLetter = HomeLetterSetting(sources.iniFile);
    const std::string home = sources.homeDir.empty() ? std::string() : NormaliseHostPath(sources.homeDir);
    // The home directory is entered before the mounts are read, so that its letter counts as
    // remembered there. emplace does not replace an existing entry, so a letter remembered from an
    // earlier run wins over the "Home=" setting.
    if (!home.empty() && homeLetter != 0) remembered.emplace(home, homeLetter);
    DriveTable table = FromMounts(sources.mountsFile, sources.sysBlockDir, remembered);
    if (!home.empty() && homeLetter != 0) {
        const auto it = remembered.find(home);
        table.MapHome(home, it != remembered.end() ? it->second : homeLetter);
    }
    // The "Home=" line sits in the same section, but ApplyOverride ignores it because its key is
    // longer than one letter.
    if (!sources.iniFile.empty()) {
        for (const auto& [letter, value] : IniReadSection(sources.iniFile, "Drives"))
            table.ApplyOverride(letter, value);
    }
    if (sources.environment) table.ApplyOverrides(*sources.environment, ';');
    // Must come last, because an override may have removed or redirected the drive that mapped
    // "/".
    table.MapRootWhenUnmapped();
    return table;
}

int DriveTable::ApplyOverrides(std::string_view entries, char separator)
{
    int taken = 0;
    for (std::string_view entry : Split(entries, separator)) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        if (ApplyOverride(entry.substr(0, equals), entry.substr(equals + 1))) ++taken;
    }
    return taken;
}

// Removing a letter that is not mapped still counts as taken. "*" is accepted only for removal,
// since one directory cannot be given to every letter.
bool DriveTable::ApplyOverride(std::string_view letter, std::string_view value)
{
    letter = Trim(letter);
    value = Trim(value);
    const bool removes = value.empty() || EqualsNoCase(value, "none");
    if (letter == "*") {
        if (!removes) return false;
        Clear();
        return true;
    }
    if (letter.size() != 1 || !IsLetter(letter[0])) return false;
    const char upper = AsciiUpper(letter[0]);
    if (removes) {
        Remove(upper);
        return true;
    }
    std::optional<Drive> drive = ParseDriveValue(upper, value);
    // A value that does not parse leaves the drive already held by this letter in place.
    if (!drive) return false;
    Set(std::move(*drive));
    return true;
}

void DriveTable::MapHome(const std::string& homeDir, char preferred)
{
    const std::string home = NormaliseHostPath(homeDir);
    if (home.empty() || home == "/" || home.front() != '/' || preferred == 0) return;
    if (std::any_of(m_drives.begin(), m_drives.end(), [&home](const Drive& drive) { return drive.hostDir == home; }))
        return;
    char letter = AsciiUpper(preferred);
    // Each round moves on to the next candidate while the current one is taken. With H and D in
    // use, letter goes from H to D to E and stops there. The loop can also end on a taken Z, so
    // the letter is tested once more before it is set.
    for (char next = 'D'; Find(letter) != nullptr && next <= 'Z'; ++next) letter = next;
    if (Find(letter) == nullptr) Set(Drive{letter, home, DriveKind::Fixed, std::nullopt});
}

void DriveTable::MapRootWhenUnmapped()
{
    const bool rootMapped =
        std::any_of(m_drives.begin(), m_drives.end(), [](const Drive& drive) { return drive.hostDir == "/"; });
    if (!rootMapped && Find('Z') == nullptr) Set(Drive{'Z', "/", DriveKind::Fixed, std::nullopt});
}

void DriveTable::Set(Drive drive)
{
    drive.letter = AsciiUpper(drive.letter);
    drive.hostDir = NormaliseHostPath(drive.hostDir);
    // lower_bound finds the first drive whose letter is not smaller. Replacing an equal one or
    // inserting in front of it keeps the vector sorted with one drive per letter.
    auto it = std::lower_bound(m_drives.begin(), m_drives.end(), drive.letter,
                               [](const Drive& d, char letter) { return d.letter < letter; });
    if (it != m_drives.end() && it->letter == drive.letter)
        *it = std::move(drive);
    else
        m_drives.insert(it, std::move(drive));
}

void DriveTable::Remove(char letter)
{
    const char upper = AsciiUpper(letter);
    std::erase_if(m_drives, [upper](const Drive& drive) { return drive.letter == upper; });
}

void DriveTable::Clear()
{
    m_drives.clear();
}

const Drive* DriveTable::Find(char letter) const
{
    const char upper = AsciiUpper(letter);
    for (const Drive& drive : m_drives) {
        if (drive.letter == upper) return &drive;
    }
    return nullptr;
}

DriveKind DriveTable::KindOf(char letter) const
{
    const Drive* drive = Find(letter);
    return drive ? drive->kind : DriveKind::None;
}

bool DriveTable::IsRemovable(char letter) const
{
    return KindOf(letter) == DriveKind::Removable;
}

// No current directory is kept per drive, so "c:dir\file" resolves like "c:\dir\file". A path that
// climbs above the top, such as "c:\..", gives the drive's directory itself.
std::optional<std::string> DriveTable::ToHost(std::string_view dosPath) const
{
    const char letter = DriveLetterOf(dosPath);
    if (letter == 0) return std::nullopt;
    const Drive* drive = Find(letter);
    if (drive == nullptr) return std::nullopt;
    std::string result = drive->hostDir;
    for (std::string_view part : ResolvedComponents(dosPath.substr(2), "\\/")) {
        // The root directory already ends in a slash; adding another would give "//etc" for
        // "c:\etc" on a drive mapped to "/".
        if (result.back() != '/') result += '/';
        result += part;
    }
    return result;
}

std::optional<std::string> DriveTable::ToDos(std::string_view hostPath) const
{
    if (hostPath.empty() || hostPath.front() != '/') return std::nullopt;
    const std::string path = NormaliseHostPath(hostPath);
    const Drive* best = nullptr;
    for (const Drive& drive : m_drives) {
        // The comparison is strict, so of two drives with the same directory the one with the
        // lower letter is used.
        if (DirCovers(drive.hostDir, path) && (best == nullptr || drive.hostDir.size() > best->hostDir.size()))
            best = &drive;
    }
    if (best == nullptr) return std::nullopt;
    // Skips the directory and the slash after it: with "/home/me" on D:, "/home/me/a/b" is cut at
    // 9 and leaves "a/b", giving "D:\a\b". For "/home/me" itself the cut is limited to the length
    // 8, because substr throws beyond the end, and the result is "D:\".
    std::string rest =
        best->hostDir == "/" ? path.substr(1) : path.substr(std::min(path.size(), best->hostDir.size() + 1));
    // A backslash is legal in a host name but would read as a separator in the DOS path, so the
    // result could not be turned back into the same file.
    if (rest.find('\\') != std::string::npos) return std::nullopt;
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return std::string(1, best->letter) + ":\\" + rest;
}

}  // namespace host
