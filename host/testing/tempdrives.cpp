/*
 * Builds a throwaway drive setup for a test and undoes it afterwards. The constructor makes the
 * root, saves three environment variables, creates a directory per drive letter, sets the
 * variables and reloads the drive table; the destructor restores the variables, reloads again and
 * deletes the tree. WriteFile, MakeDirs and ReadFile resolve DOS paths through DosToHost.
 * Environment and drive table belong to the whole process, so overlapping objects must be
 * destroyed in reverse order.
 */
#include "host/testing/tempdrives.h"

#include "host/atomicfile.h"
#include "host/drives.h"

#include <cstdlib>
#include <filesystem>

namespace host::testing {

namespace {

namespace fs = std::filesystem;

std::string MakeRoot()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir != nullptr && *tmpdir == '/' ? tmpdir : "/tmp") + "/kelmar-test-XXXXXX";
    // mkdtemp overwrites the six X characters in the buffer, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "Cannot create a temporary directory from " << pattern;
    return pattern;
}

bool SaveVariable(const char* name, std::string& value)
{
    const char* current = std::getenv(name);
    if (current == nullptr) return false;
    // Copied because a later setenv of the same variable may invalidate the pointer from getenv.
    value = current;
    return true;
}

void RestoreVariable(const char* name, bool had, const std::string& value)
{
    if (had)
        ::setenv(name, value.c_str(), 1);
    else
        ::unsetenv(name);
}

// "A=removable,1457664" -> letter 'A', options ",removable,1457664".
bool ParseSpecEntry(std::string_view entry, char& letter, std::string& options)
{
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    // An empty entry, as after the last semicolon in "C;D;", is skipped by the caller.
    if (entry.empty()) return false;
    letter = entry.front();
    entry.remove_prefix(1);
    if (!entry.empty() && entry.front() == '=') entry.remove_prefix(1);
    options = entry.empty() ? std::string{} : "," + std::string(entry);
    return true;
}

// Tests may leave write-protected directories behind; open them so that they can be removed.
void MakeRemovable(const std::string& root)
{
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The iterator yields a directory before it opens it, so the added rights come in time for
        // the descent. Links are skipped because permissions would follow them to a target that
        // may lie outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

}  // namespace

TempDrives::TempDrives(std::string_view driveSpec) : m_root(MakeRoot())
{
    m_hadDrives = SaveVariable("KELMAR_DRIVES", m_oldDrives);
    m_hadIni = SaveVariable("KELMAR_INI", m_oldIni);
    m_hadDataHome = SaveVariable("XDG_DATA_HOME", m_oldDataHome);

    std::string drives = "*=none";
    while (!driveSpec.empty()) {
        const std::size_t end = driveSpec.find(';');
        char letter = 0;
        std::string options;
        if (ParseSpecEntry(driveSpec.substr(0, end), letter, options)) {
            const std::string dir = HostDir(letter);
            std::error_code ec;
            fs::create_directories(dir, ec);
            drives += ";" + std::string(1, letter) + "=" + dir + options;
        }
        // Without the npos test, end + 1 would wrap to 0 and the last entry would be parsed for
        // ever.
        driveSpec = end == std::string_view::npos ? std::string_view{} : driveSpec.substr(end + 1);
    }
    ::setenv("KELMAR_DRIVES", drives.c_str(), 1);
    ::setenv("KELMAR_INI", IniFile().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    ReloadDrives();
}

TempDrives::~TempDrives()
{
    RestoreVariable("KELMAR_DRIVES", m_hadDrives, m_oldDrives);
    RestoreVariable("KELMAR_INI", m_hadIni, m_oldIni);
    RestoreVariable("XDG_DATA_HOME", m_hadDataHome, m_oldDataHome);
    // Comes after the restored variables, or the table would go on naming directories about to be
    // deleted.
    ReloadDrives();
    MakeRemovable(m_root);
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

std::string TempDrives::IniFile() const
{
    return m_root + "/KELMAR.INI";
}

std::string TempDrives::HostDir(char letter, std::string_view relative) const
{
    const char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    std::string dir = m_root + "/" + std::string(1, lower);
    if (!relative.empty()) dir += "/" + std::string(relative);
    return dir;
}

bool TempDrives::WriteFile(std::string_view dosPath, std::string_view contents) const
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    return hostPath && WriteFileAtomically(*hostPath, contents);
}

bool TempDrives::MakeDirs(std::string_view dosPath) const
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    if (!hostPath) return false;
    std::error_code ec;
    fs::create_directories(*hostPath, ec);
    // create_directories returns false for a directory that already exists, so success is judged
    // by what is there now.
    return fs::is_directory(*hostPath, ec);
}

std::string TempDrives::ReadFile(std::string_view dosPath) const
{
    std::optional<std::string> hostPath = DosToHost(dosPath);
    if (!hostPath) return {};
    std::optional<FileText> text = ReadWholeFile(*hostPath);
    return text ? text->contents : std::string{};
}

void TempDrivesTest::SetUp()
{
    // DriveSpec is virtual; called here rather than in a constructor, it reaches the override of a
    // derived fixture.
    m_drives = std::make_unique<TempDrives>(DriveSpec());
}

void TempDrivesTest::TearDown()
{
    m_drives.reset();
}

}  // namespace host::testing
