/*
 * Turns stored names into relative paths and creates files, directories and links below one root,
 * by parent descriptor and last name instead of by full path. The free functions check or reduce a
 * name; the methods pass the resulting path to openParent, which yields the parent's descriptor
 * and the last component. A File is filled in by createNewFile or createFile, takes data through
 * write, and stays only after commit. Directory attributes and links wait in two lists; makeLinks
 * has to run before finishDirectories, because a new link changes its directory's time and needs
 * its write permission.
 */
#include "extracttarget.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip::zip {

namespace {

// Empty components are kept and there is at least one part, so a caller may use front(): "a\b//"
// gives "a", "b", "", "".
std::vector<std::string> splitAnySeparator(std::string_view s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '/' || c == '\\') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    parts.push_back(cur);
    return parts;
}

std::vector<std::string> splitPath(std::string_view s)
{
    std::vector<std::string> out;
    for (auto& p : splitAnySeparator(s))
        if (!p.empty() && p != ".") out.push_back(p);
    return out;
}

// O_NOFOLLOW guards the last component alone, so name has to be a single component; a longer path
// could pass through a link higher up.
int openDirNoFollow(int at, const std::string& name)
{
    return ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool makeRootPath(const std::string& root)
{
    std::string cur;
    for (std::size_t i = 0; i <= root.size(); ++i) {
        // Each prefix is made in turn: "/a/b" gives "/a" at i = 2 and "/a/b" at i = 4; i > 0 skips
        // the empty prefix before a leading slash.
        if (i == root.size() || (root[i] == '/' && i > 0)) {
            cur = root.substr(0, i);
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace {

std::size_t rootLength(std::string_view name)
{
    std::size_t start = 0;
    bool letter = name.size() >= 2 && name[1] == ':' &&
                  ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (letter) start = 2;
    while (start < name.size() && (name[start] == '/' || name[start] == '\\')) ++start;
    return start;
}

}  // namespace

bool hasRoot(std::string_view storedName)
{
    return rootLength(storedName) > 0;
}

// Strips one root only and may leave an empty string; "/C:/x" becomes "C:/x", which
// safeRelativePath still refuses.
std::string withoutRoot(std::string_view storedName)
{
    return std::string(storedName.substr(rootLength(storedName)));
}

bool namesTheDestination(std::string_view storedName)
{
    // Only "." components and separators; ".." is no such name.
    if (storedName.empty()) return false;
    char before = '/';
    for (char c : storedName) {
        if (c != '.' && c != '/' && c != '\\') return false;
        if (c == '.' && before == '.') return false;
        before = c;
    }
    return true;
}

std::optional<std::string> safeRelativePath(std::string_view storedName, bool noPaths)
{
    if (storedName.empty() || storedName[0] == '/' || storedName[0] == '\\') return std::nullopt;
    std::vector<std::string> raw = splitAnySeparator(storedName);
    if (raw.front().size() >= 2 && raw.front()[1] == ':') return std::nullopt;  // drive letter
    std::vector<std::string> parts;
    for (auto& p : raw) {
        // Refused even where it would stay inside, as in "a/../b", and before noPaths is applied,
        // so "../x" does not shrink to "x".
        if (p == "..") return std::nullopt;
        if (!p.empty() && p != ".") parts.push_back(p);
    }
    if (parts.empty()) return std::nullopt;
    if (noPaths) return parts.back();
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

ExtractTarget::ExtractTarget(std::string destination) : m_root(std::move(destination))
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    m_umask = mask;
}

// Runs when the last DirectoryRef goes: a File holds one too, so its parent stays open for
// commit() after m_chain has moved on.
ExtractTarget::OpenDirectory::~OpenDirectory()
{
    ::close(fd);
}

ExtractTarget::DirectoryRef ExtractTarget::openRoot(bool create)
{
    if (m_rootDir) return m_rootDir;
    int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && create && makeRootPath(m_root)) fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) m_rootDir = std::make_shared<const OpenDirectory>(fd);
    return m_rootDir;
}

// Reuses the longest common start of m_chain: after "a/b/f", the path "a/c/g" has depth 2 and
// shares 1, so b is dropped and only c is opened, from a's descriptor. A null result can mean an
// empty path, a component that is a link or no directory, or one that is missing and not created.
ExtractTarget::DirectoryRef ExtractTarget::openParent(const std::string& relPath, bool create, std::string& leaf)
{
    // Deeper directories are opened for the call only, so a very deep path cannot use up descriptors.
    constexpr std::size_t kMaxKept = 32;
    std::vector<std::string> parts = splitPath(relPath);
    if (parts.empty()) return nullptr;
    DirectoryRef dir = openRoot(create);
    if (!dir) return nullptr;
    std::size_t depth = parts.size() - 1;
    std::size_t shared = 0;
    while (shared < m_chain.size() && shared < depth && m_chain[shared].first == parts[shared]) ++shared;
    m_chain.resize(shared);
    if (shared > 0) dir = m_chain[shared - 1].second;
    for (std::size_t i = shared; i < depth; ++i) {
        int next = openDirNoFollow(dir->fd, parts[i]);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means that the name appeared in between; opening it again without following
            // links decides whether it will do.
            if (::mkdirat(dir->fd, parts[i].c_str(), 0755) == 0 || errno == EEXIST)
                next = openDirNoFollow(dir->fd, parts[i]);
        }
        if (next < 0) return nullptr;
        dir = std::make_shared<const OpenDirectory>(next);
        if (i < kMaxKept) m_chain.emplace_back(parts[i], dir);
    }
    leaf = parts.back();
    return dir;
}

// A link as the last component counts as File whatever it points to; a parent that cannot be
// opened gives No, and mtimeOut is then left alone.
ExtractTarget::Exists ExtractTarget::existing(const std::string& relPath, std::time_t* mtimeOut)
{
    std::string leaf;
    DirectoryRef dir = openParent(relPath, false, leaf);
    if (!dir) return Exists::No;
    struct stat st {};
    if (::fstatat(dir->fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Exists::No;
    if (mtimeOut) *mtimeOut = st.st_mtime;
    if (S_ISDIR(st.st_mode)) return Exists::Directory;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return Exists::File;
    return Exists::Other;
}

// A mode of 0555 is created as 0755, less the umask, and recorded as 0555 for later. An existing
// directory is accepted, a link to one is not.
ZipError ExtractTarget::makeDirectory(const std::string& relPath, uint32_t mode, std::time_t mtime, uint32_t nanos)
{
    std::string leaf;
    DirectoryRef dir = openParent(relPath, true, leaf);
    if (!dir) return ZipError::Write;
    int fd = dir->fd;
    // Owner keeps write and search access so that the directory's entries can be written.
    mode_t m = mode_t((mode & 0777) | 0700);
    ZipError result = ZipError::None;
    if (::mkdirat(fd, leaf.c_str(), m) != 0) {
        struct stat st {};
        if (errno != EEXIST || ::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            result = errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
    }
    if (result == ZipError::None) m_directories.push_back({relPath, mode, mtime, nanos});
    return result;
}

void ExtractTarget::finishDirectories()
{
    // Deepest first, so that a directory losing its write bit has its contents done already.
    std::stable_sort(m_directories.begin(), m_directories.end(), [](const auto& a, const auto& b) {
        // The slash count is the depth; the sort is stable, so for a directory entered twice the
        // later mode and time win.
        return std::count(a.relPath.begin(), a.relPath.end(), '/') >
               std::count(b.relPath.begin(), b.relPath.end(), '/');
    });
    for (const auto& d : m_directories) {
        std::string leaf;
        DirectoryRef dir = openParent(d.relPath, false, leaf);
        if (!dir) continue;
        struct timespec times[2];
        times[0].tv_sec = d.mtime;
        times[0].tv_nsec = long(d.nanos);
        times[1] = times[0];
        ::utimensat(dir->fd, leaf.c_str(), times, AT_SYMLINK_NOFOLLOW);
        // fchmodat with flag 0 would follow a link, so the name is first checked to be a real
        // directory.
        struct stat st {};
        if (::fstatat(dir->fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            ::fchmodat(dir->fd, leaf.c_str(), mode_t(d.mode & 0777), 0);
    }
    m_directories.clear();
}

ExtractTarget::File::~File()
{
    if (m_fd >= 0) ::close(m_fd);
    // m_openName is empty unless this object created the file, so a file that was there before is
    // not removed.
    if (!m_done && m_dir && !m_openName.empty()) ::unlinkat(m_dir->fd, m_openName.c_str(), 0);
}

bool ExtractTarget::File::write(const uint8_t* data, std::size_t n)
{
    while (n > 0) {
        ssize_t put = ::write(m_fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            m_error = put < 0 ? errno : ENOSPC;
            return false;
        }
        data += put;
        n -= std::size_t(put);
    }
    return true;
}

ZipError ExtractTarget::File::commit(uint32_t mode, std::time_t mtime, uint32_t nanos)
{
    // With umask 022, a mode of 0666 creates 0644; fchmod ignores the mask and gives the full
    // 0666.
    if ((mode & 0777) != m_createdMode) ::fchmod(m_fd, mode_t(mode & 0777));
    struct timespec times[2];
    times[0].tv_sec = mtime;
    times[0].tv_nsec = long(nanos);
    times[1] = times[0];
    ::futimens(m_fd, times);
    // close can report a delayed write error, so it comes before the rename; m_fd is cleared at
    // once so that the destructor does not close it again.
    int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0) return errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
    if (m_openName != m_name && ::renameat(m_dir->fd, m_openName.c_str(), m_dir->fd, m_name.c_str()) != 0)
        return ZipError::Write;
    m_done = true;
    return ZipError::None;
}

namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

ZipError createFailure()
{
    return errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
}

}  // namespace

// When existed is set, the result is None but file is not open, so the caller has to look at
// existed before writing.
ZipError ExtractTarget::createNewFile(const std::string& relPath, uint32_t mode, File& file, bool& existed)
{
    existed = false;
    file.m_dir = openParent(relPath, true, file.m_name);
    if (!file.m_dir) return ZipError::Write;
    file.m_createdMode = mode & 0777 & ~m_umask;
    file.m_fd = ::openat(file.m_dir->fd, file.m_name.c_str(), kCreateFlags, mode_t(mode & 0777));
    if (file.m_fd >= 0) {
        file.m_openName = file.m_name;
        return ZipError::None;
    }
    existed = errno == EEXIST;
    return existed ? ZipError::None : createFailure();
}

ZipError ExtractTarget::createFile(const std::string& relPath, File& file)
{
    file.m_dir = openParent(relPath, true, file.m_name);
    if (!file.m_dir) return ZipError::Write;
    // In the same directory the rename cannot cross file systems. The name has at most 1 + 200 + 3
    // + 6 = 210 bytes.
    const std::string stem = '.' + file.m_name.substr(0, 200) + ".vz";
    file.m_createdMode = 0600 & ~m_umask;
    for (int attempt = 0; attempt < 16 && file.m_fd < 0; ++attempt) {
        file.m_openName = stem + std::to_string(m_tempNames() % 1000000);
        file.m_fd = ::openat(file.m_dir->fd, file.m_openName.c_str(), kCreateFlags, 0600);
        if (file.m_fd < 0 && errno != EEXIST) break;
    }
    if (file.m_fd < 0) {
        // Cleared so that ~File does not unlink a file of that name made by someone else.
        file.m_openName.clear();
        return createFailure();
    }
    return ZipError::None;
}

void ExtractTarget::removeFile(const std::string& relPath)
{
    std::string leaf;
    if (DirectoryRef dir = openParent(relPath, false, leaf)) ::unlinkat(dir->fd, leaf.c_str(), 0);
}

void ExtractTarget::addLink(const std::string& relPath, const std::string& target, bool replaceExisting)
{
    m_links.push_back({relPath, target, replaceExisting});
}

// For link "a/b/l" and target "../../c" the stack goes a b, a, empty, c and the link passes; one
// more ".." would find the stack empty and fail.
bool ExtractTarget::linkStaysInside(const std::string& relPath, const std::string& target) const
{
    if (target.empty() || target[0] == '/') return false;
    std::vector<std::string> stack = splitPath(relPath);
    if (stack.empty()) return false;
    stack.pop_back();
    // Walk the target from the link's directory. A ".." may only climb out of a directory that
    // really is one (no link), otherwise the walk on disk would differ from this one.
    for (const auto& part : splitAnySeparator(target)) {
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            stack.push_back(part);
            continue;
        }
        if (stack.empty()) return false;
        int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; fd >= 0 && i < stack.size(); ++i) {
            int next = openDirNoFollow(fd, stack[i]);
            ::close(fd);
            fd = next;
        }
        if (fd < 0) return false;
        ::close(fd);
        stack.pop_back();
    }
    return true;
}

std::vector<std::string> ExtractTarget::makeLinks()
{
    std::vector<std::string> refused;
    for (const auto& link : m_links) {
        std::string leaf;
        // Checked just before it is made, since a link made earlier in this loop may now stand on
        // the path of a later target's "..".
        DirectoryRef dir = linkStaysInside(link.relPath, link.target) ? openParent(link.relPath, true, leaf) : nullptr;
        bool made = false;
        if (dir) {
            int fd = dir->fd;
            struct stat st {};
            bool exists = ::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (exists && link.replace && !S_ISDIR(st.st_mode)) exists = ::unlinkat(fd, leaf.c_str(), 0) != 0;
            made = !exists && ::symlinkat(link.target.c_str(), fd, leaf.c_str()) == 0;
        }
        if (!made) refused.push_back(link.relPath);
    }
    m_links.clear();
    return refused;
}

}  // namespace vantzip::zip
