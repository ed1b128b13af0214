#include "host/dirsearch.h"

#include "host/drives.h"
#include "host/statattrs.h"
#include "host/textcase.h"

#include <algorithm>
#include <dirent.h>
#include <memory>

namespace host {

namespace {

bool GlobMatches(std::string_view name, std::string_view pattern)
{
    // Iterative '*' matching with one back-tracking point: linear enough for file names.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Entries that are hidden, system or directories are found only when the mask asks for them.
bool PassesMask(uint16_t attributes, uint16_t mask)
{
    const uint16_t special = attributes & (kAttrHidden | kAttrSystem | kAttrDirectory);
    return (special & ~mask) == 0;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (!pattern.empty() && pattern.back() == '.') {
        if (name.find('.') != std::string_view::npos)
            return false;
        pattern.remove_suffix(1);
    }
    return GlobMatches(name, pattern);
}

std::optional<uint16_t> HostAttributes(const std::string& hostPath)
{
    struct stat st {};
    if (!StatFollowing(hostPath, st))
        return std::nullopt;
    const std::string_view name = LastComponent(hostPath);
    return AttributesFromStat(st, name, hostPath);
}

std::optional<std::vector<DirEntry>> FindHostFiles(const std::string& hostDir, std::string_view pattern,
                                                   uint16_t attributeMask)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(hostDir.c_str()), &::closedir);
    if (!dir)
        return std::nullopt;
    // Entries are examined relative to the open directory, without looking its path up each time.
    const int dirFd = ::dirfd(dir.get());
    std::vector<DirEntry> entries;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string_view name = item->d_name;
        if (name == "." || name == ".." || !MatchesWildcard(name, pattern))
            continue;
        struct stat st {};
        if (!StatFollowingAt(dirFd, item->d_name, st))
            continue;
        const uint16_t attributes = AttributesFromStatAt(st, dirFd, item->d_name);
        if (!PassesMask(attributes, attributeMask))
            continue;
        DirEntry entry;
        entry.name = std::string(name);
        entry.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        entry.attributes = attributes;
        entry.mtime = static_cast<int64_t>(st.st_mtime);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<std::vector<DirEntry>> FindFiles(std::string_view dosPattern, uint16_t attributeMask)
{
    if (DriveLetterOf(dosPattern) == 0)
        return std::nullopt;
    const std::size_t split = dosPattern.find_last_of("\\/");
    const std::size_t patternStart = split == std::string_view::npos ? 2 : split + 1;
    std::string_view pattern = dosPattern.substr(std::max<std::size_t>(patternStart, 2));
    if (pattern.empty())
        pattern = "*.*";
    const std::string_view dosDir = dosPattern.substr(0, std::max<std::size_t>(patternStart, 2));
    std::optional<std::string> hostDir = DosToHost(dosDir);
    if (!hostDir)
        return std::nullopt;
    return FindHostFiles(*hostDir, pattern, attributeMask);
}

}  // namespace host
