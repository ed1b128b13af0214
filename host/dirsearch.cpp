/*
 * Lists a directory by wildcard and DOS attribute mask. FindFiles splits a DOS pattern into folder
 * and name pattern, maps the folder to the host and calls FindHostFiles. That one collects the
 * matching names, sorts them, has ExamineAll look up each one and then applies the mask. Matching
 * names first saves system calls for entries that would be dropped anyway.
 */
#include "host/dirsearch.h"

#include "host/drives.h"
#include "host/statattrs.h"
#include "host/textcase.h"

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace host {

namespace {

bool GlobMatches(std::string_view name, std::string_view pattern)
{
    // Iterative '*' matching with one back-tracking point: linear enough for file names.
    std::size_t n = 0, p = 0;
    // The position of the latest '*' and where the text it covers began to be retried. For aab
    // against *ab, the first try takes a and fails on the second a; the star then swallows one
    // character and ab matches from position 1.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Mismatch after a star: let it cover one more character and retry the rest of the
            // pattern.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Entries that are hidden, system or directories are found only when the mask asks for them.
bool PassesMask(uint16_t attributes, uint16_t mask)
{
    const uint16_t special = attributes & (kAttrHidden | kAttrSystem | kAttrDirectory);
    // Any special bit the mask lacks rejects the entry. A hidden directory (0x12) with mask 0x10
    // leaves 0x02 and is dropped.
    return (special & ~mask) == 0;
}

// One name of a directory, examined: whether it could be, and what it is (name left empty).
struct Examined {
    bool found = false;
    DirEntry entry;
};

// Fills only out[begin] to out[end - 1]. Threads given separate ranges therefore share the vector
// without a lock, as long as it is not resized. A name that cannot be examined, perhaps deleted
// since it was listed, keeps found false.
void ExamineRange(int dirFd, const std::vector<std::string>& names, std::size_t begin, std::size_t end,
                  std::vector<Examined>& out)
{
    for (std::size_t i = begin; i < end; ++i) {
        // Relative to the open directory: no lookup of the directory's own path for every name.
        struct stat st {};
        if (!StatFollowingAt(dirFd, names[i].c_str(), st)) continue;
        Examined& e = out[i];
        e.found = true;
        e.entry.attributes = AttributesFromStatAt(st, dirFd, names[i].c_str());
        e.entry.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        e.entry.mtime = static_cast<int64_t>(st.st_mtime);
    }
}

// Two system calls a name add up in a large directory (50,000 files: about 0.2 s on one core),
// so the names of a large one are shared out among worker threads.
constexpr std::size_t kNamesPerWorker = 1024;
constexpr unsigned kMaxWorkers = 8;

std::vector<Examined> ExamineAll(int dirFd, const std::vector<std::string>& names)
{
    std::vector<Examined> out(names.size());
    // hardware_concurrency may return 0 when the count is unknown.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Fewer than 2048 names stay on this thread. With 50,000 names and 8 cores, 48 is capped to 8
    // workers.
    const std::size_t workers = std::min<std::size_t>({names.size() / kNamesPerWorker, cores, kMaxWorkers});
    if (workers < 2) {
        ExamineRange(dirFd, names, 0, names.size(), out);
        return out;
    }
    // Rounded up so that no name is left over: 2049 names for 2 workers give shares of 1025 and
    // 1024.
    const std::size_t share = (names.size() + workers - 1) / workers;
    std::vector<std::thread> threads;
    // Starts at the second share; the first is left for the calling thread.
    for (std::size_t begin = share; begin < names.size(); begin += share) {
        const std::size_t end = std::min(begin + share, names.size());
        try {
            threads.emplace_back(ExamineRange, dirFd, std::cref(names), begin, end, std::ref(out));
        } catch (const std::system_error&) {
            ExamineRange(dirFd, names, begin, end, out);  // no thread to be had: this one does it
        }
    }
    ExamineRange(dirFd, names, 0, std::min(share, names.size()), out);
    // The threads use names and out by reference, so they must all finish before the return.
    for (std::thread& t : threads) t.join();
    return out;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    // "*.*" needs this shortcut, since GlobMatches would insist on a dot.
    if (pattern == "*" || pattern == "*.*") return true;
    if (!pattern.empty() && pattern.back() == '.') {
        // So "readme." matches README but not readme.txt.
        if (name.find('.') != std::string_view::npos) return false;
        pattern.remove_suffix(1);
    }
    return GlobMatches(name, pattern);
}

std::optional<uint16_t> HostAttributes(const std::string& hostPath)
{
    struct stat st {};
    if (!StatFollowing(hostPath, st)) return std::nullopt;
    const std::string_view name = LastComponent(hostPath);
    return AttributesFromStat(st, name, hostPath);
}

std::optional<std::vector<DirEntry>> FindHostFiles(const std::string& hostDir, std::string_view pattern,
                                                   uint16_t attributeMask)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(hostDir.c_str()), &::closedir);
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string_view name = item->d_name;
        if (name != "." && name != ".." && MatchesWildcard(name, pattern)) names.emplace_back(name);
    }
    // Sorted before the examination, so the result order does not depend on the threads.
    std::sort(names.begin(), names.end());
    // The descriptor belongs to dir, which stays open until this function returns.
    const std::vector<Examined> examined = ExamineAll(::dirfd(dir.get()), names);
    std::vector<DirEntry> entries;
    entries.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!examined[i].found || !PassesMask(examined[i].entry.attributes, attributeMask)) continue;
        entries.push_back(examined[i].entry);
        entries.back().name = std::move(names[i]);
    }
    return entries;
}

std::optional<std::vector<DirEntry>> FindFiles(std::string_view dosPattern, uint16_t attributeMask)
{
    if (DriveLetterOf(dosPattern) == 0) return std::nullopt;
    const std::size_t split = dosPattern.find_last_of("\\/");
    // Without a separator the pattern starts after the drive: "c:*.txt" splits into "c:" and
    // "*.txt". With one, "c:\dir\*.txt" splits into "c:\dir\" and "*.txt".
    const std::size_t patternStart = split == std::string_view::npos ? 2 : split + 1;
    std::string_view pattern = dosPattern.substr(std::max<std::size_t>(patternStart, 2));
    if (pattern.empty()) pattern = "*.*";
    const std::string_view dosDir = dosPattern.substr(0, std::max<std::size_t>(patternStart, 2));
    std::optional<std::string> hostDir = DosToHost(dosDir);
    if (!hostDir) return std::nullopt;
    return FindHostFiles(*hostDir, pattern, attributeMask);
}

}  // namespace host
