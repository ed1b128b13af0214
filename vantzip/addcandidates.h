#pragma once
// Turning an add's item list into the files and directories to store, with the names
// to store them under.
//
// An item is a DOS path, spelled as on the disk (case counts). A pattern item whose last
// component has "*" or "?" is matched against the directory's entries ("*.*" matches every
// name); with recursion the sub-directories are walked too and their files matched against the
// same component. A plain item, or one made by exactItem, names a file, or a directory (stored
// with everything below it when recursing, as its own entry otherwise); one made by
// exactTreeItem names a directory stored with its whole tree. Exact items are never patterns. Names that
// begin with "." are hidden and only taken from a listing when hidden files are included;
// sockets, devices and FIFOs are never stored; links are stored as links and never followed.
// Include and exclude patterns without a separator match the file name, patterns with one the
// stored name. Two files whose stored names differ only in case are two candidates. The archive being written is never a candidate of its own.

#include "zip/entrycompressor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vantzip {

struct CandidateOptions {
    bool recurse = false;
    bool noPaths = false;
    bool relativePaths = false;                // relative to the directory being added
    std::optional<std::string> baseDirectory;  // absolute DOS path: names relative to it
    bool noDirEntries = false;
    bool includeHidden = false;
    bool ignoreCase = false;           // typed patterns ignore case
    std::vector<std::string> include;  // empty: everything
    std::vector<std::string> exclude;
    dev_t archiveDevice = 0;
    ino_t archiveInode = 0;
};

struct CandidateList {
    std::vector<zip::EntrySource> sources;
    std::vector<std::string> unmatched;  // items that named nothing
    bool excludedAny = false;            // some candidate was left out by the lists
};

CandidateList collectCandidates(const std::vector<std::string>& items, const CandidateOptions& options);

}  // namespace vantzip
