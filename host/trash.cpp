/*
 * Moves a file to the trash by renaming it and writes a .trashinfo file with its original path and
 * deletion time. TrashFor picks a trash directory on the file's own file system, because rename
 * cannot cross devices: the home trash if it fits, else a shared or per-user one at the mount
 * point. MoveToTrash then tries names from TrashName until one is free, creating the info file
 * before the rename. A failed rename removes that info file again, and the result carries an errno
 * value.
 */
#include "host/trash.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr int kMaxAttempts = 10000;

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '/';
}

std::string ParentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<dev_t> DeviceOf(const std::string& path)
{
    struct stat info {};
    // lstat describes a link itself, which is also what rename moves.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_dev;
}

// The device of the path, or of its nearest existing ancestor.
std::optional<dev_t> DeviceOfNearest(std::string path)
{
    for (;;) {
        if (auto device = DeviceOf(path)) return device;
        // ParentOf("/") is "/" again, so without this test the loop would not end.
        if (path == "/") return std::nullopt;
        path = ParentOf(path);
    }
}

// The mount point of the file system that holds path: the highest ancestor on its device.
std::string TopDirOf(const std::string& path, dev_t device)
{
    // For /mnt/x/a/b.txt with /mnt/x mounted, top goes from /mnt/x/a to /mnt/x and stops there,
    // because /mnt is on another device.
    std::string top = ParentOf(path);
    while (top != "/") {
        const std::string up = ParentOf(top);
        const auto upDevice = DeviceOf(up);
        if (!upDevice || *upDevice != device) break;
        top = up;
    }
    return top;
}

bool MakeDirectories(const std::string& path, mode_t mode)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (path != "/" && !MakeDirectories(ParentOf(path), mode)) return false;
    // EEXIST counts as success, since another process may create the directory after the stat
    // above.
    return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

bool ReadyTrash(const std::string& directory)
{
    return MakeDirectories(directory + "/files", 0700) && MakeDirectories(directory + "/info", 0700);
}

// $topdir/.Trash counts only as a real, sticky directory (not a link).
bool IsSharedTrash(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text; done marks where the next call goes on.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string EncodeTrashPath(std::string_view path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays within kHex: a space
    // becomes %20, the byte 0xC3 becomes %C3.
    for (unsigned char c : path) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string TrashInfoText(std::string_view encodedPath, std::time_t deletion)
{
    std::tm local{};
    ::localtime_r(&deletion, &local);
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return "[Trash Info]\nPath=" + std::string(encodedPath) + "\nDeletionDate=" + date + "\n";
}

std::string TrashName(std::string_view name, int attempt)
{
    if (attempt <= 1) return std::string(name);
    const auto dot = name.rfind('.');
    // A leading dot starts no extension: attempt 2 gives "a.2.txt" for "a.txt" but ".profile.2"
    // for ".profile".
    const bool hasExtension = dot != std::string_view::npos && dot > 0;
    const std::string_view stem = hasExtension ? name.substr(0, dot) : name;
    const std::string_view extension = hasExtension ? name.substr(dot) : std::string_view();
    return std::string(stem) + "." + std::to_string(attempt) + std::string(extension);
}

std::string HomeTrashDirectory()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored in favour of HOME.
    if (data != nullptr && data[0] == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

std::optional<TrashPlace> TrashFor(const std::string& hostPath)
{
    const auto device = DeviceOf(hostPath);
    if (!device) return std::nullopt;
    const std::string home = HomeTrashDirectory();
    const auto homeDevice = DeviceOfNearest(home);
    // The empty topDir tells MoveToTrash to record the full path.
    if (homeDevice && *homeDevice == *device && ReadyTrash(home)) return TrashPlace{home, ""};
    const std::string top = TopDirOf(hostPath, *device);
    const std::string uid = std::to_string(::getuid());
    // Empty for the root, so that joining does not give "//.Trash".
    const std::string base = top == "/" ? "" : top;
    if (IsSharedTrash(base + "/.Trash")) {
        const std::string shared = base + "/.Trash/" + uid;
        // If the shared place cannot be prepared, the per-user directory below is tried.
        if (ReadyTrash(shared)) return TrashPlace{shared, top};
    }
    const std::string own = base + "/.Trash-" + uid;
    struct stat info {};
    // lstat does not follow links, so a link here is refused, as is a directory of another user.
    // When nothing is there, ReadyTrash creates it.
    if (::lstat(own.c_str(), &info) == 0 && (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())) return std::nullopt;
    if (ReadyTrash(own)) return TrashPlace{own, top};
    return std::nullopt;
}

TrashResult MoveToTrash(const std::string& hostPath)
{
    TrashResult result;
    const auto place = TrashFor(hostPath);
    if (!place) {
        result.error = errno ? errno : EXDEV;
        return result;
    }
    std::string pathField = hostPath;
    if (!place->topDir.empty() && place->topDir != "/")
        pathField = hostPath.substr(place->topDir.size() + 1);
    else if (place->topDir == "/")
        pathField = hostPath.substr(1);
    const std::string info = TrashInfoText(EncodeTrashPath(pathField), std::time(nullptr));
    const std::string name = NameOf(hostPath);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string trashName = TrashName(name, attempt);
        const std::string infoFile = place->directory + "/info/" + trashName + ".trashinfo";
        const std::string target = place->directory + "/files/" + trashName;
        // The info file, made exclusively, reserves the name.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            result.error = errno;
            return result;
        }
        const bool written = WriteAll(fd, info);
        ::close(fd);
        struct stat existing {};
        // rename would silently replace an existing file, so the target must be absent.
        if (written && ::lstat(target.c_str(), &existing) == 0) {
            ::unlink(infoFile.c_str());
            continue;  // a leftover in files/ without its info: the next name
        }
        if (written && ::rename(hostPath.c_str(), target.c_str()) == 0) {
            result.moved = true;
            result.infoFile = infoFile;
            return result;
        }
        // errno is read before unlink can change it; a failed write of the info file is reported
        // as EIO.
        result.error = written ? errno : EIO;
        ::unlink(infoFile.c_str());
        return result;
    }
    // Reached when every attempt found its name taken.
    result.error = EEXIST;
    return result;
}

}  // namespace host
