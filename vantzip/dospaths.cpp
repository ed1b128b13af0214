/*
 * Turns record paths into absolute DOS paths, host paths and stored names. Relative input is
 * completed from the process's working directory, so the same path can resolve differently after a
 * chdir. The drive table in host/ does the mapping between the two worlds; the rest is string work
 * that never checks whether a file exists.
 */
#include "dospaths.h"

#include "host/drives.h"

#include <climits>
#include <unistd.h>

namespace vantzip {

namespace {

std::string currentDosDirectory()
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return "";
    auto dos = host::HostToDos(buf);
    // An empty result covers both a failed getcwd and a directory that no drive covers;
    // absoluteDosPath turns it into nullopt.
    return dos ? *dos : "";
}

std::string withBackslashes(std::string s)
{
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

std::optional<std::string> absoluteDosPath(const std::string& path)
{
    std::string p = withBackslashes(path);
    if (host::DriveLetterOf(p) != 0) {
        // No current directory is kept per drive, so "c:a.txt" becomes "c:\a.txt" and a bare "c:"
        // becomes "c:\".
        if (p.size() == 2 || p[2] != '\\') p = p.substr(0, 2) + "\\" + p.substr(2);
        return p;
    }
    std::string cwd = currentDosDirectory();
    if (cwd.empty()) return std::nullopt;
    if (!p.empty() && p[0] == '\\') return cwd.substr(0, 2) + p;
    // A drive root already ends in a backslash; adding another would double it.
    if (cwd.back() != '\\') cwd += '\\';
    return cwd + p;
}

std::optional<std::string> hostPathOf(const std::string& path)
{
    auto dos = absoluteDosPath(path);
    if (!dos) return std::nullopt;
    return host::DosToHost(*dos);
}

std::string storedNameOfDos(const std::string& absoluteDos)
{
    std::string s = absoluteDos;
    if (host::DriveLetterOf(s) != 0) s.erase(0, 2);
    std::string out;
    for (char c : s) {
        char d = c == '\\' ? '/' : c;
        // Drops leading and repeated separators, so "c:\\a\\b" yields "a/b".
        if (d == '/' && (out.empty() || out.back() == '/')) continue;
        out.push_back(d);
    }
    // "." and ".." components would make names that no extraction accepts.
    std::string cleaned, comp;
    auto flush = [&] {
        if (comp == "..") {
            // cleaned ends in "/", so the search starts before that one: "a/b/" shrinks to "a/",
            // and "a/" to nothing. A ".." at the top is dropped.
            auto slash = cleaned.find_last_of('/', cleaned.empty() ? 0 : cleaned.size() - 2);
            cleaned = slash == std::string::npos ? "" : cleaned.substr(0, slash + 1);
        } else if (!comp.empty() && comp != ".") {
            cleaned += comp + "/";
        }
        comp.clear();
    };
    for (char c : out) {
        if (c == '/')
            flush();
        else
            comp.push_back(c);
    }
    // The last component has no "/" after it to trigger the flush.
    flush();
    if (!cleaned.empty()) cleaned.pop_back();
    return cleaned;
}

std::string dosPathOfHost(const std::string& hostPath)
{
    auto dos = host::HostToDos(hostPath);
    return dos ? *dos : hostPath;
}

}  // namespace vantzip
