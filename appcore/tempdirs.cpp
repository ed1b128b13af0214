/*
 * Finds a DOS directory for temporary files by trying the configured path, then the environment,
 * then a fixed host directory, and creates missing directories level by level. MakeMoveDirectory
 * joins the two: it takes the directory found, makes sure it exists and has a unique one made
 * inside it. The memory of the last question asked is shared file state without a lock.
 */
#include "appcore/tempdirs.h"

#include "host/drives.h"
#include "host/filestat.h"
#include "host/prompter.h"
#include "host/textcase.h"
#include "host/uniquename.h"
#include "appcore/settings.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <cstdlib>
#include <optional>

namespace kelmar {

namespace {

// The "does not exist" question comes at most once per path and run.
bool g_warned = false;
// Holds just the latest path asked about, so changing TempFilePath to another missing directory
// brings a new question.
std::string g_lastWarnedPath;

// Changes the first character only, and only when there is a drive letter: C:\Tmp becomes c:\Tmp
// with lowerCase set.
std::string WithDriveCase(std::string path, bool lowerCase)
{
    if (host::DriveLetterOf(path) != 0) path[0] = lowerCase ? host::AsciiLower(path[0]) : host::AsciiUpper(path[0]);
    return path;
}

// An environment variable's directory in DOS form: a host path through the drive table, or a
// value that already is a DOS path.
std::optional<std::string> DosFormOfVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    if (host::DriveLetterOf(value) != 0) return std::string(value);
    return host::HostToDos(value);
}

bool AskToCreate(const std::string& path)
{
    const std::string text = "The temporary file path \"" + path +
                             "\" specified in your INI file does not exist.\n"
                             "If you do not create this directory a substitute path will be used.\n"
                             "You can change this path in the General Preferences dialog.\n"
                             "You will not be warned about this path again.\n\n"
                             "Create this directory?";
    return host::MessageBox(text, "Kelmar", host::Buttons::YesNo, host::Icon::Exclamation) == host::kIdYes;
}

// The variables count only if their directory exists, but the last resort is returned unchecked,
// which is why MakeMoveDirectory tests its base again.
std::optional<std::string> HostFallback()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        std::optional<std::string> candidate = DosFormOfVariable(name);
        if (candidate && host::PathExists(*candidate)) return candidate;
    }
    return host::HostToDos("/tmp");
}

}  // namespace

std::string TempDirectory(bool lowerCase, bool consultIniPath)
{
    if (consultIniPath) {
        const std::string path = CurrentSettings().General.TempFilePath;
        if (!path.empty()) {
            if (host::PathExists(path)) return WithDriveCase(path, lowerCase);
            if (!g_warned || g_lastWarnedPath != path) {
                // Recorded before asking, so that a No or a failed creation also counts as asked;
                // later calls go quietly to the fallback.
                g_warned = true;
                g_lastWarnedPath = path;
                if (AskToCreate(path) && CreatePath(path)) return path;
            }
        }
    }
    std::optional<std::string> fallback = HostFallback();
    return fallback ? WithDriveCase(*fallback, lowerCase) : std::string{};
}

// For C:\a\b the prefix grows through C:, C:\a and C:\a\b, and each level after the drive is
// created if missing. Levels made before a failing one are left in place.
bool CreatePath(std::string_view dosPath)
{
    std::string_view path = dosPath;
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    if (!path.empty() && path.back() == ':') return true;
    std::string prefix;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        prefix += path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A drive cannot be created, so that level is skipped. The empty test comes first because
        // back() needs at least one character.
        if (prefix.empty() || prefix.back() != ':') {
            if (!host::PathExists(prefix) && !host::MakeDirectory(prefix)) {
                host::MessageBox(NumberedMessage(kMsgUnableToCreateDirectoryNamed, prefix), "Kelmar", host::Buttons::Ok,
                                 host::Icon::Exclamation);
                return false;
            }
        }
        if (end == std::string_view::npos) return true;
        prefix += '\\';
        start = end + 1;
    }
}

std::string MakeMoveDirectory()
{
    const std::string base = TempDirectory(false, true);
    if (base.empty()) return {};
    if (!host::PathExists(base) && !CreatePath(base)) return {};
    return host::MakeUniqueDirectory(base, "KLMV");
}

void ForgetTempPathWarning()
{
    g_warned = false;
    g_lastWarnedPath.clear();
}

}  // namespace kelmar
