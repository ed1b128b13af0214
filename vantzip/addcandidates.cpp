/*
 * Expands items into zip::EntrySource records by walking the disk. An item is made an absolute DOS
 * path; then either its last component serves as a pattern over a directory's listing, or the path
 * itself is looked up and added as a file or directory. Both routes end in push(), which drops
 * repeated stored names. One Collector serves the whole item list, so duplicates are caught across
 * items, while m_relativeBase is set anew for each item before its names are built.
 */
#include "addcandidates.h"

#include "dospaths.h"
#include "vantzip.h"
#include "zip/format.h"
#include "zip/namematch.h"

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip {

namespace {

bool hasWildcard(const std::string& s)
{
    return s.find_first_of("*?") != std::string::npos;
}

std::string lastComponent(const std::string& dos)
{
    auto slash = dos.find_last_of('\\');
    return slash == std::string::npos ? dos : dos.substr(slash + 1);
}

// Expects an absolute path with a drive. The root keeps its backslash: in "C:\a.txt" the last
// slash is at 2 and the result is "C:\", while "C:\dir\a.txt" has it at 6 and gives "C:\dir".
std::string parentOf(const std::string& dos)
{
    auto slash = dos.find_last_of('\\');
    if (slash == std::string::npos) return dos;
    return slash <= 2 ? dos.substr(0, 3) : dos.substr(0, slash);
}

std::string joinDos(const std::string& dir, const std::string& name)
{
    return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

bool isHiddenName(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

uint8_t hiddenBit(const std::string& name)
{
    return isHiddenName(name) ? zip::kDosAttrHidden : 0;
}

class Collector {
public:
    explicit Collector(const CandidateOptions& options) : m_options(options) {}

    void addItem(const std::string& item)
    {
        ItemSpec spec = parseItem(item);
        auto dos = absoluteDosPath(spec.text);
        if (!dos) {
            m_list.unmatched.push_back(spec.text);
            return;
        }
        std::string last = lastComponent(*dos);
        // A wildcard that stands only in a directory part does not make a pattern; such an item is
        // looked up as a plain path.
        if (spec.kind == ItemKind::Pattern && hasWildcard(last)) {
            addPatternItem(*dos, last, spec.text);
            return;
        }
        // The lists are tested here with the full stored path, because m_relativeBase still
        // belongs to the previous item; addFile tests again with the final name. A directory
        // refused here takes its whole tree with it.
        if (isExcludedName(last, storedNameOfDos(*dos))) {
            m_list.excludedAny = true;
            return;
        }
        auto hostPath = hostPathOf(*dos);
        struct stat st {};
        if (!hostPath || ::lstat(hostPath->c_str(), &st) != 0) {
            m_list.unmatched.push_back(spec.text);
            return;
        }
        // The parent is the base, so with relativePaths the tree of C:\work\docs is stored under
        // names that begin with docs/.
        m_relativeBase = storedNameOfDos(parentOf(*dos));
        if (S_ISDIR(st.st_mode)) {
            addDirectoryEntry(*dos, *hostPath, st);
            bool wholeTree = spec.kind == ItemKind::ExactTree || m_options.recurse;
            if (wholeTree) addListing(*dos, "*.*", true);
        } else {
            addFile(*dos, *hostPath, st);
        }
    }

    CandidateList take() { return std::move(m_list); }

private:
    // noPaths wins over baseDirectory, which wins over relativePaths. With the base "work",
    // "work/docs/a.txt" becomes "docs/a.txt"; the slash in prefix keeps "workshop/a.txt" from
    // matching. A name outside the base stays whole.
    std::string storedName(const std::string& dos) const
    {
        std::string full = storedNameOfDos(dos);
        if (m_options.noPaths) {
            auto slash = full.find_last_of('/');
            return slash == std::string::npos ? full : full.substr(slash + 1);
        }
        std::string base = m_options.baseDirectory   ? storedNameOfDos(*m_options.baseDirectory)
                           : m_options.relativePaths ? m_relativeBase
                                                     : std::string();
        std::string prefix = base + "/";
        if (!base.empty() && full == base) return std::string();  // "vzip a out.zip .": its contents only
        if (!base.empty() && full.compare(0, prefix.size(), prefix) == 0) return full.substr(prefix.size());
        return full;
    }

    void addPatternItem(const std::string& dos, const std::string& pattern, const std::string& item)
    {
        std::string dir = parentOf(dos);
        m_relativeBase = storedNameOfDos(dir);
        std::size_t before = m_list.sources.size();
        bool excludedBefore = m_list.excludedAny;
        addListing(dir, pattern, m_options.recurse);
        if (m_list.sources.size() == before && m_list.excludedAny == excludedBefore) m_list.unmatched.push_back(item);
    }

    bool matchesList(const std::vector<std::string>& list, const std::string& name, const std::string& stored) const
    {
        for (const auto& p : list) {
            bool withDir = p.find_first_of("/\\") != std::string::npos;
            bool hit = withDir ? zip::NamePattern(p, m_options.ignoreCase).matches(stored, true)
                               : zip::matchComponent(p, name, m_options.ignoreCase);
            if (hit) return true;
        }
        return false;
    }

    // A non-empty include list must match first, and exclude then overrides it: a name on both
    // lists is left out.
    bool isExcludedName(const std::string& name, const std::string& stored) const
    {
        if (!m_options.include.empty() && !matchesList(m_options.include, name, stored)) return true;
        return matchesList(m_options.exclude, name, stored);
    }

    // Device and inode identify the archive under any path or hard link; inode 0 means there is no
    // archive to avoid.
    bool isArchiveItself(const struct stat& st) const
    {
        return m_options.archiveInode != 0 && st.st_dev == m_options.archiveDevice &&
               st.st_ino == m_options.archiveInode;
    }

    void push(zip::EntrySource src)
    {
        if (src.storedName.empty() || src.storedName == "/") return;
        // The first source with a given stored name wins. Under noPaths, a\x.txt and b\x.txt both
        // become x.txt and only the first is stored.
        if (!m_names.insert(src.storedName).second) return;
        m_list.sources.push_back(std::move(src));
    }

    void addDirectoryEntry(const std::string& dos, const std::string& hostPath, const struct stat& st)
    {
        if (m_options.noDirEntries || m_options.noPaths) return;
        zip::EntrySource src;
        src.hostPath = hostPath;
        src.storedName = storedName(dos);
        // The base directory itself has an empty name and gets no entry; it has to be caught
        // before the slash is added.
        if (src.storedName.empty()) return;
        src.storedName += "/";
        src.isDirectory = true;
        src.mtime = st.st_mtime;
        src.unixMode = st.st_mode;
        src.dosAttributes = uint8_t(zip::kDosAttrDirectory | hiddenBit(lastComponent(dos)));
        push(std::move(src));
    }

    void addFile(const std::string& dos, const std::string& hostPath, const struct stat& st)
    {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return;
        if (isArchiveItself(st)) return;
        std::string stored = storedName(dos);
        if (isExcludedName(lastComponent(dos), stored)) {
            m_list.excludedAny = true;
            return;
        }
        zip::EntrySource src;
        src.hostPath = hostPath;
        src.storedName = stored;
        src.size = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
        src.mtime = st.st_mtime;
        src.unixMode = st.st_mode;
        src.isSymlink = S_ISLNK(st.st_mode);
        // Read-only means that no write bit is set for anyone: mode 0444 gets the attribute, 0644
        // does not.
        src.dosAttributes = uint8_t(zip::kDosAttrArchive | hiddenBit(lastComponent(dos)) |
                                    ((st.st_mode & 0222) == 0 ? zip::kDosAttrReadOnly : 0));
        push(std::move(src));
    }

    // Adds the entries of a directory matching pattern; walks sub-directories when recursing.
    void addListing(const std::string& dirDos, const std::string& pattern, bool recurse)
    {
        auto hostDir = hostPathOf(dirDos);
        if (!hostDir) return;
        DIR* d = ::opendir(hostDir->c_str());
        if (!d) return;
        // All names are read and the directory is closed before any recursion, so a deep tree does
        // not hold one open handle per level. Sorting then makes the order independent of the file
        // system's.
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            if (n.find('\\') != std::string::npos) continue;  // no DOS form
            names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        for (const auto& n : names) {
            if (isHiddenName(n) && !m_options.includeHidden) continue;
            std::string childDos = joinDos(dirDos, n);
            std::string childHost = *hostDir == "/" ? "/" + n : *hostDir + "/" + n;
            struct stat st {};
            if (::lstat(childHost.c_str(), &st) != 0) continue;
            // A link to a directory fails this test because of lstat, so the walk cannot loop
            // through links. Sub-directories are entered without being matched against the
            // pattern.
            if (S_ISDIR(st.st_mode)) {
                if (!recurse) continue;
                addDirectoryEntry(childDos, childHost, st);
                addListing(childDos, pattern, true);
            } else if (zip::matchComponent(pattern, n, m_options.ignoreCase)) {
                addFile(childDos, childHost, st);
            }
        }
    }

    const CandidateOptions& m_options;
    CandidateList m_list;
    std::set<std::string> m_names;
    std::string m_relativeBase;
};

}  // namespace

CandidateList collectCandidates(const std::vector<std::string>& items, const CandidateOptions& options)
{
    Collector c(options);
    for (const auto& item : items) c.addItem(item);
    return c.take();
}

}  // namespace vantzip
