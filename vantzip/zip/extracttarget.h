#pragma once
// Writing extracted entries below a destination directory, and nowhere else.
//
// A stored name is refused when it is absolute, carries a drive letter, or has a ".." component;
// every directory on the way is opened without following symbolic links, so a link planted by
// an earlier entry (or already there) cannot redirect a write. Link entries are made last and
// only when their target, walked from the link's directory, stays inside the destination.
// Permissions keep only the 0777 bits.

#include "errors.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vantzip::zip {

// The relative path a stored name extracts to ("a/b/c"), or nullopt when it is unsafe.
// With noPaths only the last component is kept.
std::optional<std::string> safeRelativePath(const std::string& storedName, bool noPaths);

class ExtractTarget {
public:
    explicit ExtractTarget(std::string destination) : m_root(std::move(destination)) {}

    enum class Exists { No, File, Directory, Other };
    // What is at the relative path now (links are not followed).
    Exists existing(const std::string& relPath, std::time_t* mtimeOut = nullptr) const;

    ZipError makeDirectory(const std::string& relPath, uint32_t mode, std::time_t mtime);

    // A file being written; the name appears only when commit() succeeds.
    class File {
    public:
        ~File();
        bool write(const uint8_t* data, std::size_t n);
        ZipError commit(uint32_t mode, std::time_t mtime);
        int error() const { return m_error; }

    private:
        friend class ExtractTarget;
        int m_dirFd = -1;
        int m_fd = -1;
        std::string m_name;
        std::string m_tempName;
        int m_error = 0;
        bool m_done = false;
    };
    ZipError createFile(const std::string& relPath, File& file);

    // Remembers a link entry; makeLinks() creates them after all files.
    void addLink(const std::string& relPath, const std::string& target, bool replaceExisting);
    // Makes the remembered links; returns the relative paths of those refused.
    std::vector<std::string> makeLinks();
    // True when the link target, walked from the link's directory, stays inside the destination.
    bool linkStaysInside(const std::string& relPath, const std::string& target) const;

private:
    int openParent(const std::string& relPath, bool create, std::string& leaf) const;
    struct PendingLink {
        std::string relPath;
        std::string target;
        bool replace = false;
    };
    std::string m_root;
    std::vector<PendingLink> m_links;
};

}  // namespace vantzip::zip
