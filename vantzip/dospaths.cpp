#include "dospaths.h"

#include "host/drives.h"

#include "zip/namematch.h"

#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip {

namespace {

std::string currentDosDirectory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return "";
    auto dos = host::HostToDos(buf);
    return dos ? *dos : "";
}

std::string withBackslashes(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// The name in dir that equals name without regard to case, or name itself.
std::string spellingIn(const std::string& dir, const std::string& name) {
    std::string found = name;
    if (DIR* d = ::opendir(dir.c_str())) {
        std::string folded = zip::foldCase(name);
        std::string best;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (zip::foldCase(n) == folded && (best.empty() || n < best)) best = n;
        }
        ::closedir(d);
        if (!best.empty()) found = best;
    }
    return found;
}

// DOS paths do not care about case, the host's file system does: a path that does not exist
// as spelled takes the spelling of what is on the disk, level by level.
std::string matchHostSpelling(const std::string& hostPath) {
    struct stat st{};
    if (hostPath.empty() || hostPath[0] != '/' || ::lstat(hostPath.c_str(), &st) == 0) return hostPath;
    std::string out;
    std::size_t pos = 1;
    while (pos <= hostPath.size()) {
        std::size_t slash = hostPath.find('/', pos);
        if (slash == std::string::npos) slash = hostPath.size();
        std::string comp = hostPath.substr(pos, slash - pos);
        pos = slash + 1;
        if (comp.empty()) continue;
        std::string candidate = out + "/" + comp;
        if (::lstat(candidate.c_str(), &st) != 0) candidate = out + "/" + spellingIn(out.empty() ? "/" : out, comp);
        out = candidate;
    }
    return out.empty() ? "/" : out;
}

}  // namespace

std::optional<std::string> absoluteDosPath(const std::string& path) {
    std::string p = withBackslashes(path);
    if (host::DriveLetterOf(p) != 0) {
        if (p.size() == 2 || p[2] != '\\') p = p.substr(0, 2) + "\\" + p.substr(2);
        return p;
    }
    std::string cwd = currentDosDirectory();
    if (cwd.empty()) return std::nullopt;
    if (!p.empty() && p[0] == '\\') return cwd.substr(0, 2) + p;
    if (cwd.back() != '\\') cwd += '\\';
    return cwd + p;
}

std::optional<std::string> hostPathOf(const std::string& path) {
    auto dos = absoluteDosPath(path);
    if (!dos) return std::nullopt;
    auto hostPath = host::DosToHost(*dos);
    if (!hostPath) return std::nullopt;
    return matchHostSpelling(*hostPath);
}

std::string storedNameOfDos(const std::string& absoluteDos) {
    std::string s = absoluteDos;
    if (host::DriveLetterOf(s) != 0) s.erase(0, 2);
    std::string out;
    for (char c : s) {
        char d = c == '\\' ? '/' : c;
        if (d == '/' && (out.empty() || out.back() == '/')) continue;
        out.push_back(d);
    }
    // "." and ".." components would make names that no extraction accepts.
    std::string cleaned, comp;
    auto flush = [&] {
        if (comp == "..") {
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
    flush();
    if (!cleaned.empty()) cleaned.pop_back();
    return cleaned;
}

std::string dosPathOfHost(const std::string& hostPath) {
    auto dos = host::HostToDos(hostPath);
    return dos ? *dos : hostPath;
}

}  // namespace vantzip
