#pragma once
// Writing extracted entries below a destination directory, and nowhere else.
//
// A stored name is refused when it is absolute, carries a drive letter, or has a ".." component;
// every directory on the way is opened without following symbolic links, so a link planted by
// an earlier entry (or already there) cannot redirect a write. Link entries are made last and
// only when their target, walked from the link's directory, stays inside the destination.
// Permissions keep only the 0777 bits.
//
// The directories of the previous entry's path stay open and the next entry starts from the
// deepest one it shares, so a run of entries in one directory costs no walk. A kept descriptor
// refers to the directory itself, not to its name: if that name is replaced by a link between
// two entries, writes still land in the real directory, which lies inside the destination.
// Within one extraction nothing replaces a directory (links are made last and never over one).

#include "errors.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vantzip::zip {

// The relative path a stored name extracts to ("a/b/c"), or nullopt when it is unsafe.
// With noPaths only the last component is kept.
std::optional<std::string> safeRelativePath(std::string_view storedName, bool noPaths);
// The name without what makes it absolute, a drive letter ("C:") and leading separators: such
// names extract below the destination, as unzip and 7-Zip extract them.
std::string withoutRoot(std::string_view storedName);
bool hasRoot(std::string_view storedName);
// True for a name that is only "." and separators ("./" of bsdtar): the destination itself.
bool namesTheDestination(std::string_view storedName);

class ExtractTarget {
    struct OpenDirectory {
        explicit OpenDirectory(int d) : fd(d) {}
        ~OpenDirectory();
        OpenDirectory(const OpenDirectory&) = delete;
        OpenDirectory& operator=(const OpenDirectory&) = delete;
        int fd;
    };
    using DirectoryRef = std::shared_ptr<const OpenDirectory>;

public:
    explicit ExtractTarget(std::string destination);
    // The process's file creation mask, read once.
    uint32_t umask() const { return m_umask; }

    enum class Exists { No, File, Directory, Other };
    // What is at the relative path now (links are not followed).
    Exists existing(const std::string& relPath, std::time_t* mtimeOut = nullptr);

    // Makes the directory writable by its owner; its mode and time are given by
    // finishDirectories(), once everything inside it is written.
    ZipError makeDirectory(const std::string& relPath, uint32_t mode, std::time_t mtime, uint32_t nanos = 0);
    void finishDirectories();

    // A file being written; it is removed again unless commit() succeeds.
    class File {
    public:
        ~File();
        bool write(const uint8_t* data, std::size_t n);
        ZipError commit(uint32_t mode, std::time_t mtime, uint32_t nanos = 0);
        int error() const { return m_error; }

    private:
        friend class ExtractTarget;
        DirectoryRef m_dir;
        int m_fd = -1;
        std::string m_name;
        std::string m_openName;      // the name written to: m_name, or a temporary one beside it
        uint32_t m_createdMode = 0;  // the permissions it was created with
        int m_error = 0;
        bool m_done = false;
    };
    // Creates the file under its own name when nothing of that name exists (no link is followed);
    // when something does, sets existed and creates nothing.
    ZipError createNewFile(const std::string& relPath, uint32_t mode, File& file, bool& existed);
    // Creates the file under a temporary name beside the existing one, which commit() replaces.
    ZipError createFile(const std::string& relPath, File& file);

    // Removes a file this extraction made (an entry written ahead of a cancel).
    void removeFile(const std::string& relPath);

    // Remembers a link entry; makeLinks() creates them after all files.
    void addLink(const std::string& relPath, const std::string& target, bool replaceExisting);
    // Makes the remembered links; returns the relative paths of those refused.
    std::vector<std::string> makeLinks();
    // True when the link target, walked from the link's directory, stays inside the destination.
    bool linkStaysInside(const std::string& relPath, const std::string& target) const;

private:
    DirectoryRef openRoot(bool create);
    DirectoryRef openParent(const std::string& relPath, bool create, std::string& leaf);
    struct PendingLink {
        std::string relPath;
        std::string target;
        bool replace = false;
    };
    std::string m_root;
    DirectoryRef m_rootDir;
    // The open directories below the root along the previous entry's path, with their names.
    std::vector<std::pair<std::string, DirectoryRef>> m_chain;
    std::minstd_rand m_tempNames{std::random_device{}()};
    uint32_t m_umask = 0;
    std::vector<PendingLink> m_links;
    struct PendingDirectory {
        std::string relPath;
        uint32_t mode = 0;
        std::time_t mtime = 0;
        uint32_t nanos = 0;
    };
    std::vector<PendingDirectory> m_directories;
};

}  // namespace vantzip::zip
