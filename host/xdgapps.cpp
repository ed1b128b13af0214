/*
 * Works out which applications take a MIME type from the mimeapps.list files and the desktop
 * entries below the data directories. CurrentXdgDirectories turns the environment into an
 * XdgDirectories value, and the lookups depend on that value and the files alone. Precedence is
 * expressed by order: the directory and file lists run from strongest to weakest, and the searches
 * stop at or keep the first hit. Nothing is cached, so each lookup reads the files again.
 */
#include "host/xdgapps.h"

#include "host/atomicfile.h"
#include "host/desktopentry.h"
#include "host/ini.h"
#include "host/textcase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace host {

namespace {

namespace fs = std::filesystem;

// Drops empty items, so "a.desktop;;b.desktop;" gives two items and an empty text gives none.
// Callers rely on this when they look at an item's first character.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, separator);) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// The fallback replaces an unset or empty variable only. A variable that holds nothing but
// relative paths gives an empty list.
std::vector<std::string> AbsoluteDirectories(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::vector<std::string> dirs;
    for (const std::string& dir : SplitAt(value && *value ? value : fallback, ':')) {
        if (dir.front() == '/') dirs.push_back(dir);
    }
    return dirs;
}

// A relative or empty value is treated like an unset variable.
std::string HomeDirectory(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + belowHome;
}

// The data directories in precedence order, user's first.
std::vector<std::string> DataDirectories(const XdgDirectories& dirs)
{
    std::vector<std::string> all{dirs.dataHome};
    all.insert(all.end(), dirs.dataDirs.begin(), dirs.dataDirs.end());
    return all;
}

// The mimeapps.list files in precedence order: config directories, then the data directories'
// applications folders; in each, the desktop-specific files before the general one.
std::vector<std::string> MimeAppsLists(const XdgDirectories& dirs)
{
    std::vector<std::string> folders{dirs.configHome};
    folders.insert(folders.end(), dirs.configDirs.begin(), dirs.configDirs.end());
    for (const std::string& data : DataDirectories(dirs)) folders.push_back(data + "/applications");
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        // With configHome "/h/.config" and desktops {"desk"}, the list starts with
        // "/h/.config/desk-mimeapps.list", then "/h/.config/mimeapps.list".
        for (const std::string& desktop : dirs.desktops) files.push_back(folder + "/" + desktop + "-mimeapps.list");
        files.push_back(folder + "/mimeapps.list");
    }
    return files;
}

std::vector<std::string> ListedApplications(const std::string& file, const char* group, const std::string& mimeType)
{
    return SplitAt(IniReadString(file, group, mimeType, ""), ';');
}

// Judges only the first entry FindDesktopEntry meets, so a hidden entry in the user's data
// directory also masks a visible one of the same id in a system directory.
bool Installed(const XdgDirectories& dirs, const std::string& id)
{
    const std::string path = FindDesktopEntry(dirs, id);
    if (path.empty()) return false;
    const std::optional<FileText> text = ReadWholeFile(path);
    return text && text->exists && !ParseDesktopEntry(text->contents).hidden;
}

// Pools the removals of all lists into one set, so the order of the files plays no part here.
std::set<std::string> RemovedApplications(const XdgDirectories& dirs, const std::string& mimeType)
{
    std::set<std::string> removed;
    for (const std::string& file : MimeAppsLists(dirs)) {
        for (const std::string& id : ListedApplications(file, "Removed Associations", mimeType)) removed.insert(id);
    }
    return removed;
}

// Applications whose own entry names the type, each data directory in order and the ids sorted
// within it; an id seen in an earlier directory hides later ones.
std::vector<std::string> DeclaringApplications(const XdgDirectories& dirs, const std::string& mimeType)
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const std::string& data : DataDirectories(dirs)) {
        const fs::path applications = data + "/applications";
        std::vector<std::pair<std::string, fs::path>> found;
        std::error_code error;
        // The error_code overloads keep a missing applications directory from throwing; the loop
        // then ends before its first pass.
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error)) continue;
            // The id comes from the path below applications: "office/writer.desktop" becomes
            // "office-writer.desktop".
            std::string id = fs::relative(it->path(), applications, error).string();
            std::replace(id.begin(), id.end(), '/', '-');
            found.emplace_back(id, it->path());
        }
        // A directory walk has no fixed order, so sorting makes the result repeatable. Two files
        // can share an id ("a-b.desktop" and "a/b.desktop"); the pair then compares by path.
        std::sort(found.begin(), found.end());
        for (const auto& [id, path] : found) {
            // The id is marked as seen before its entry is read, so an entry that is hidden,
            // unreadable or lacks the type still masks later ones.
            if (!seen.insert(id).second) continue;
            const std::optional<FileText> text = ReadWholeFile(path.string());
            if (!text || !text->exists) continue;
            const DesktopEntry entry = ParseDesktopEntry(text->contents);
            if (!entry.hidden &&
                std::find(entry.mimeTypes.begin(), entry.mimeTypes.end(), mimeType) != entry.mimeTypes.end())
                ids.push_back(id);
        }
    }
    return ids;
}

// The taking applications in order of preference: added associations, then declaring entries.
std::vector<std::string> TakingApplications(const XdgDirectories& dirs, const std::string& mimeType)
{
    const std::set<std::string> removed = RemovedApplications(dirs, mimeType);
    std::vector<std::string> ids;
    // Keeps the first position of each id. Installed comes last in the test because it searches
    // directories and parses a file, while the other two checks stay in memory.
    auto add = [&](const std::string& id) {
        if (!removed.count(id) && std::find(ids.begin(), ids.end(), id) == ids.end() && Installed(dirs, id))
            ids.push_back(id);
    };
    for (const std::string& file : MimeAppsLists(dirs)) {
        for (const std::string& id : ListedApplications(file, "Added Associations", mimeType)) add(id);
    }
    for (const std::string& id : DeclaringApplications(dirs, mimeType)) add(id);
    return ids;
}

}  // namespace

XdgDirectories CurrentXdgDirectories()
{
    XdgDirectories dirs;
    dirs.configHome = HomeDirectory("XDG_CONFIG_HOME", "/.config");
    dirs.configDirs = AbsoluteDirectories("XDG_CONFIG_DIRS", "/etc/xdg");
    dirs.dataHome = HomeDirectory("XDG_DATA_HOME", "/.local/share");
    dirs.dataDirs = AbsoluteDirectories("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    for (const std::string& desktop : SplitAt(desktops ? desktops : "", ':'))
        dirs.desktops.push_back(AsciiLower(desktop));  // "$desktop-mimeapps.list" is named in lower case
    return dirs;
}

std::string FindDesktopEntry(const XdgDirectories& dirs, const std::string& desktopId)
{
    // An id is a plain file name. A slash or a leading dot could make it a path out of the
    // applications folder, as "../x.desktop" would.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId.starts_with(".")) return {};
    std::error_code error;
    for (const std::string& data : DataDirectories(dirs)) {
        const fs::path applications = data + "/applications";
        // The direct name is tried first, which spares the recursive walk. Both forms are tried in
        // one data directory before the next, so directory order outranks the form of the id.
        if (fs::is_regular_file(applications / desktopId, error)) return (applications / desktopId).string();
        // An entry in a sub-directory has the relative path with "-" for "/" as its id.
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
            std::string id = fs::relative(it->path(), applications, error).string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (id == desktopId && it->is_regular_file(error)) return it->path().string();
        }
    }
    return {};
}

std::string DefaultApplication(const XdgDirectories& dirs, const std::string& mimeType)
{
    for (const std::string& file : MimeAppsLists(dirs)) {
        for (const std::string& id : ListedApplications(file, "Default Applications", mimeType)) {
            // An id that is not installed is passed over, so a stale default falls through to the
            // next id or file.
            if (Installed(dirs, id)) return id;
        }
    }
    for (const std::string& data : DataDirectories(dirs)) {
        for (const std::string& id :
             ListedApplications(data + "/applications/defaults.list", "Default Applications", mimeType)) {
            if (Installed(dirs, id)) return id;
        }
    }
    // Removed associations count only in this last step; a default named in the lists above is
    // taken without looking at them.
    const std::vector<std::string> taking = TakingApplications(dirs, mimeType);
    return taking.empty() ? std::string() : taking.front();
}

std::vector<std::string> ApplicationsFor(const XdgDirectories& dirs, const std::string& mimeType)
{
    std::vector<std::string> ids;
    const std::string preferred = DefaultApplication(dirs, mimeType);
    if (!preferred.empty()) ids.push_back(preferred);
    for (const std::string& id : TakingApplications(dirs, mimeType)) {
        // The default may or may not be among the taking applications, so it is put first and
        // skipped here to keep each id single.
        if (id != preferred) ids.push_back(id);
    }
    return ids;
}

}  // namespace host
