#include "extracttarget.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip::zip {

namespace {

std::vector<std::string> splitAnySeparator(const std::string& s) {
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

std::vector<std::string> splitPath(const std::string& s) {
    std::vector<std::string> out;
    for (auto& p : splitAnySeparator(s))
        if (!p.empty() && p != ".") out.push_back(p);
    return out;
}

int openDirNoFollow(int at, const std::string& name) {
    return ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool makeRootPath(const std::string& root) {
    std::string cur;
    for (std::size_t i = 0; i <= root.size(); ++i) {
        if (i == root.size() || (root[i] == '/' && i > 0)) {
            cur = root.substr(0, i);
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st{};
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> safeRelativePath(const std::string& storedName, bool noPaths) {
    if (storedName.empty() || storedName[0] == '/' || storedName[0] == '\\') return std::nullopt;
    std::vector<std::string> raw = splitAnySeparator(storedName);
    if (raw.front().size() >= 2 && raw.front()[1] == ':') return std::nullopt;  // drive letter
    std::vector<std::string> parts;
    for (auto& p : raw) {
        if (p == "..") return std::nullopt;
        if (!p.empty() && p != ".") parts.push_back(p);
    }
    if (parts.empty()) return std::nullopt;
    if (noPaths) return parts.back();
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

int ExtractTarget::openParent(const std::string& relPath, bool create, std::string& leaf) const {
    std::vector<std::string> parts = splitPath(relPath);
    if (parts.empty()) return -1;
    if (create && !makeRootPath(m_root)) return -1;
    int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        int next = openDirNoFollow(fd, parts[i]);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(fd, parts[i].c_str(), 0755) == 0 || errno == EEXIST) next = openDirNoFollow(fd, parts[i]);
        }
        ::close(fd);
        fd = next;
    }
    leaf = parts.back();
    return fd;
}

ExtractTarget::Exists ExtractTarget::existing(const std::string& relPath, std::time_t* mtimeOut) const {
    std::string leaf;
    int fd = openParent(relPath, false, leaf);
    if (fd < 0) return Exists::No;
    struct stat st{};
    int rc = ::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    ::close(fd);
    if (rc != 0) return Exists::No;
    if (mtimeOut) *mtimeOut = st.st_mtime;
    if (S_ISDIR(st.st_mode)) return Exists::Directory;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return Exists::File;
    return Exists::Other;
}

ZipError ExtractTarget::makeDirectory(const std::string& relPath, uint32_t mode, std::time_t) {
    std::string leaf;
    int fd = openParent(relPath, true, leaf);
    if (fd < 0) return ZipError::Write;
    // Owner keeps write and search access so that the directory's entries can be written.
    mode_t m = mode_t((mode & 0777) | 0700);
    ZipError result = ZipError::None;
    if (::mkdirat(fd, leaf.c_str(), m) != 0) {
        struct stat st{};
        if (errno != EEXIST || ::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            result = errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
    }
    ::close(fd);
    return result;
}

ExtractTarget::File::~File() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_done && m_dirFd >= 0 && !m_tempName.empty()) ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
    if (m_dirFd >= 0) ::close(m_dirFd);
}

bool ExtractTarget::File::write(const uint8_t* data, std::size_t n) {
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

ZipError ExtractTarget::File::commit(uint32_t mode, std::time_t mtime) {
    ::fchmod(m_fd, mode_t(mode & 0777));
    struct timespec times[2];
    times[0].tv_sec = mtime;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::futimens(m_fd, times);
    int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0) return errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
    if (::renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) != 0) return ZipError::Write;
    m_done = true;
    return ZipError::None;
}

ZipError ExtractTarget::createFile(const std::string& relPath, File& file) {
    file.m_dirFd = openParent(relPath, true, file.m_name);
    if (file.m_dirFd < 0) return ZipError::Write;
    std::random_device rd;
    for (int attempt = 0; attempt < 16 && file.m_fd < 0; ++attempt) {
        file.m_tempName = "." + file.m_name.substr(0, 200) + ".vz" + std::to_string(rd() % 1000000);
        file.m_fd = ::openat(file.m_dirFd, file.m_tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file.m_fd < 0 && errno != EEXIST) break;
    }
    if (file.m_fd < 0) {
        file.m_tempName.clear();
        return errno == ENOSPC ? ZipError::DiskFull : ZipError::Write;
    }
    return ZipError::None;
}

void ExtractTarget::addLink(const std::string& relPath, const std::string& target, bool replaceExisting) {
    m_links.push_back({relPath, target, replaceExisting});
}

bool ExtractTarget::linkStaysInside(const std::string& relPath, const std::string& target) const {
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

std::vector<std::string> ExtractTarget::makeLinks() {
    std::vector<std::string> refused;
    for (const auto& link : m_links) {
        std::string leaf;
        int fd = linkStaysInside(link.relPath, link.target) ? openParent(link.relPath, true, leaf) : -1;
        bool made = false;
        if (fd >= 0) {
            struct stat st{};
            bool exists = ::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (exists && link.replace && !S_ISDIR(st.st_mode)) exists = ::unlinkat(fd, leaf.c_str(), 0) != 0;
            made = !exists && ::symlinkat(link.target.c_str(), fd, leaf.c_str()) == 0;
            ::close(fd);
        }
        if (!made) refused.push_back(link.relPath);
    }
    m_links.clear();
    return refused;
}

}  // namespace vantzip::zip
