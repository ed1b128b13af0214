#pragma once
// Where a drop put the files of dragged archive nodes, so that a move deletes from the source
// archive only the nodes that arrived whole.

#include <set>
#include <span>
#include <string>
#include <vector>

namespace kelmar {

struct FMENTRY;
struct ZIPNODE;

// One dragged node and the DOS path its material went to: the node's own place (a file's path, a
// directory's directory) or, with flat, the directory that took every file directly.
struct NodePlacement {
    ZIPNODE* node = nullptr;
    std::string location;
    bool flat = false;
};

// The DOS paths of the node's files as the drop placed them.
std::vector<std::string> PlacedFiles(const NodePlacement& placement);

// The nodes every file of which is in stored (host paths, normalised). A flat placement of two
// files of one name keeps both nodes: only one of them can have arrived.
std::vector<ZIPNODE*> NodesStored(std::span<const NodePlacement> placements, const std::set<std::string>& stored);

// The nodes every file of which now lies on the disk at its place with the node's size.
std::vector<ZIPNODE*> NodesOnDisk(std::span<const NodePlacement> placements);

// The normalised host path of a DOS path (empty when it has none).
std::string HostKey(const std::string& dosPath);
std::string HostKeyOfHostPath(const std::string& hostPath);

// Where a copy of disk entries puts each file: where it is (an add straight from the disk), into
// destination keeping the tree, or every file directly into destination.
enum class Placing { InPlace, KeepTree, Flat };

// The regular files below the entries on the disk (a file entry is itself), by host path, and
// where each is placed.
struct SourceFile {
    std::string hostPath;
    std::string placedDos;
    uint64_t size = 0;
    int64_t mtimeNanoseconds = 0;
};
std::vector<SourceFile> SourceFilesOf(std::span<FMENTRY* const> entries, const std::string& destination,
                                      Placing placing);

// The sources that arrived (their placed file is in stored, or with stored null lies on the disk
// with the same size) and are unchanged since; flat names given twice never arrive.
std::vector<std::string> SourcesArrived(const std::vector<SourceFile>& sources, const std::set<std::string>* stored);

}  // namespace kelmar
