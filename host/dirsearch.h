#pragma once
// Directory search with DOS attribute masks.
//
// DOS attributes are taken from the host: directory 0x10; read-only 0x01 when the user cannot
// write the entry; hidden 0x02 for names starting with "."; system 0x04 for sockets, devices and
// FIFOs; archive 0x20 for every regular file. As in DOS, entries that are hidden, system or
// directories are found only when the mask holds that bit; plain files are always found.
// "." and ".." are never returned. Names keep the disk's spelling; the wildcard match ignores
// case.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum : uint16_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

struct DirEntry {
    std::string name;
    uint64_t size = 0;  // 0 for directories
    uint16_t attributes = 0;
    int64_t mtime = 0;  // seconds since the epoch; callers break it down in local time
};

// Searches a DOS pattern such as "c:\dir\*.*" (wildcards only in the last component) through
// the current drive table. Entries come in name order (byte order of the disk's spelling).
// std::nullopt: the directory cannot be read or its drive is unmapped; an empty vector: nothing
// matched. A pattern ending in a backslash searches "*.*".
std::optional<std::vector<DirEntry>> FindFiles(std::string_view dosPattern, uint16_t attributeMask);

// The same on a host directory and a wildcard pattern for its names.
std::optional<std::vector<DirEntry>> FindHostFiles(const std::string& hostDir, std::string_view pattern,
                                                   uint16_t attributeMask);

// DOS wildcard match without regard to case: '*' any run of characters, '?' one character;
// "*.*" matches every name, also names without a dot, and a pattern ending in "." matches
// names without an extension.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The DOS attributes of a host entry (name is its last component), or std::nullopt when it
// cannot be examined.
std::optional<uint16_t> HostAttributes(const std::string& hostPath);

}  // namespace host
