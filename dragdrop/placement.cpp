/*
 * Works out where dragged material is to land and which of it arrived whole. For archive nodes,
 * PlacedFiles turns a placement into DOS paths, which NodesStored looks up in a set of host keys
 * and NodesOnDisk on the disk. For disk entries, SourceFilesOf takes a record before the transfer
 * and SourcesArrived tests it afterwards. Files that share a target name count as not arrived,
 * since one may have replaced the other.
 */
#include "dragdrop/placement.h"

#include "archive/opsupport.h"
#include "archive/zipnode.h"
#include "filemgr/fmentry.h"
#include "host/drives.h"

#include <filesystem>
#include <map>

#include <sys/stat.h>

namespace kelmar {

namespace fs = std::filesystem;

namespace {

void CollectFiles(ZIPNODE* node, std::vector<ZIPNODE*>& out)
{
    if (node->kind == NodeKind::File) {
        out.push_back(node);
        return;
    }
    node->children.ForEach([&](ZIPNODE* child) { CollectFiles(child, out); });
}

// The file's path below the dragged node, with the archive's spelling.
std::string RelativeBelow(const ZIPNODE* node, const ZIPNODE* file)
{
    std::vector<const ZIPNODE*> chain;
    // Climbs from the file up to the node, which is left out, and is then read backwards: for node
    // A and file A\B\F.TXT the result is B\F.TXT.
    for (const ZIPNODE* n = file; n != nullptr && n != node; n = n->parent) chain.push_back(n);
    std::string relative;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) relative = host::JoinDos(relative, (*it)->spelling);
    return WithoutLeadingBackslash(relative);
}

// Counts across all flat placements together, so two dragged directories that each hold F.TXT give
// it a count of 2.
std::map<std::string, int> FlatNameCounts(std::span<const NodePlacement> placements)
{
    std::map<std::string, int> counts;
    for (const NodePlacement& p : placements) {
        if (!p.flat) continue;
        std::vector<ZIPNODE*> files;
        CollectFiles(p.node, files);
        for (ZIPNODE* f : files) ++counts[f->spelling];
    }
    return counts;
}

// The counts have to come from the same placements, because at throws for a name that is missing.
// One shared name rules out the whole node.
bool FlatNamesUnique(const NodePlacement& p, const std::map<std::string, int>& counts)
{
    if (!p.flat) return true;
    std::vector<ZIPNODE*> files;
    CollectFiles(p.node, files);
    for (ZIPNODE* f : files)
        if (counts.at(f->spelling) > 1) return false;
    return true;
}

std::optional<struct stat> LinkStatus(const std::string& hostPath)
{
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
    return st;
}

int64_t MtimeOf(const struct stat& st)
{
    // Nanoseconds are kept so that a change within the same second shows: 5 s and 7 ns give
    // 5000000007.
    return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

// Works on the text alone, without the disk: /a/./b and /a/b get the same key.
std::string HostKeyOfHostPath(const std::string& hostPath)
{
    return fs::path(hostPath).lexically_normal().string();
}

std::string HostKey(const std::string& dosPath)
{
    auto host = host::DosToHost(dosPath);
    // A path without a host form gives an empty key.
    return host ? HostKeyOfHostPath(*host) : std::string();
}

std::vector<std::string> PlacedFiles(const NodePlacement& placement)
{
    std::vector<ZIPNODE*> files;
    CollectFiles(placement.node, files);
    std::vector<std::string> placed;
    for (ZIPNODE* f : files) {
        // A flat file lies directly in the location. For a file dragged by itself the location is
        // its full path. For a directory the location stands for the node, so C:\OUT\A and B\F.TXT
        // give C:\OUT\A\B\F.TXT.
        if (placement.flat)
            placed.push_back(host::JoinDos(placement.location, f->spelling));
        else if (f == placement.node)
            placed.push_back(placement.location);
        else
            placed.push_back(host::JoinDos(placement.location, RelativeBelow(placement.node, f)));
    }
    return placed;
}

std::vector<ZIPNODE*> NodesStored(std::span<const NodePlacement> placements, const std::set<std::string>& stored)
{
    const auto counts = FlatNameCounts(placements);
    std::vector<ZIPNODE*> arrived;
    for (const NodePlacement& p : placements) {
        if (!FlatNamesUnique(p, counts)) continue;
        // One missing file rules out the node; a node without files counts as arrived.
        bool all = true;
        for (const std::string& dos : PlacedFiles(p)) all = all && stored.count(HostKey(dos)) != 0;
        if (all) arrived.push_back(p.node);
    }
    return arrived;
}

std::vector<ZIPNODE*> NodesOnDisk(std::span<const NodePlacement> placements)
{
    const auto counts = FlatNameCounts(placements);
    std::vector<ZIPNODE*> arrived;
    for (const NodePlacement& p : placements) {
        if (!FlatNamesUnique(p, counts)) continue;
        std::vector<ZIPNODE*> files;
        CollectFiles(p.node, files);
        // PlacedFiles repeats the same CollectFiles walk, so index i means the same file in both
        // vectors. A change to the order of one has to be made in the other.
        const std::vector<std::string> placed = PlacedFiles(p);
        bool all = true;
        for (std::size_t i = 0; i < files.size() && all; ++i) {
            auto host = host::DosToHost(placed[i]);
            auto st = host ? LinkStatus(*host) : std::nullopt;
            // Arrival means a regular file of the node's size; the contents are not compared.
            all = st && S_ISREG(st->st_mode) && static_cast<uint64_t>(st->st_size) == files[i]->size;
        }
        if (all) arrived.push_back(p.node);
    }
    return arrived;
}

std::vector<SourceFile> SourceFilesOf(std::span<FMENTRY* const> entries, const std::string& destination,
                                      Placing placing)
{
    std::vector<SourceFile> sources;
    auto add = [&](const fs::path& hostPath, const std::string& relative) {
        auto st = LinkStatus(hostPath.string());
        if (!st || !S_ISREG(st->st_mode)) return;
        std::string placed;
        // InPlace uses neither the destination nor the relative path: the file's own DOS path is
        // its target.
        if (placing == Placing::InPlace)
            placed = host::HostToDos(hostPath.string()).value_or(std::string());
        else
            placed = host::JoinDos(destination, placing == Placing::Flat ? hostPath.filename().string() : relative);
        if (placed.empty()) return;
        sources.push_back(
            {HostKeyOfHostPath(hostPath.string()), placed, static_cast<uint64_t>(st->st_size), MtimeOf(*st)});
    };
    for (const FMENTRY* entry : entries) {
        if (entry == nullptr) continue;
        auto host = host::DosToHost(entry->FullPath(false));
        if (!host) continue;
        if (entry->kind == FMENTRY::File) {
            add(*host, entry->name);
            continue;
        }
        std::error_code ec;
        const fs::path top(*host);
        for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
            // Links and other special files are not recorded, so they are not reported as arrived
            // either.
            if (it->symlink_status(ec).type() != fs::file_type::regular) continue;
            // Starts with the dragged directory's own name: B\F.TXT below A becomes A\B\F.TXT.
            std::string relative = entry->name;
            for (const fs::path& part : it->path().lexically_relative(top))
                relative = host::JoinDos(relative, part.string());
            add(it->path(), relative);
        }
    }
    return sources;
}

std::vector<std::string> SourcesArrived(const std::vector<SourceFile>& sources, const std::set<std::string>* stored)
{
    std::map<std::string, int> placedCounts;
    for (const SourceFile& s : sources) ++placedCounts[s.placedDos];
    std::vector<std::string> arrived;
    for (const SourceFile& s : sources) {
        // Placed flat, A\F.TXT and B\F.TXT share one target, so neither is reported and a move
        // keeps both.
        if (placedCounts[s.placedDos] > 1) continue;
        // The source is read again: another size or time than recorded means it changed since, and
        // what was delivered may be out of date.
        auto now = LinkStatus(s.hostPath);
        if (!now || !S_ISREG(now->st_mode) || static_cast<uint64_t>(now->st_size) != s.size ||
            MtimeOf(*now) != s.mtimeNanoseconds)
            continue;
        const std::string key = HostKey(s.placedDos);
        bool there = false;
        if (stored != nullptr) {
            there = stored->count(key) != 0;
        } else {
            // The key is a host path, so it can be checked on disk directly.
            auto st = LinkStatus(key);
            there = st && S_ISREG(st->st_mode) && static_cast<uint64_t>(st->st_size) == s.size;
        }
        if (there) arrived.push_back(s.hostPath);
    }
    return arrived;
}

}  // namespace kelmar
