/*
 * Translates between host paths and the entries or nodes a drag carries. Incoming paths become
 * entries owned by the returned vector; outgoing disk entries become host paths, and outgoing
 * archive nodes are first extracted to disk. An export hands its staging directory to a
 * function-local static list, so the returned paths stay usable after the call, until
 * ForgetExportedEntries clears that list.
 */
#include "dragdrop/foreign.h"

#include "archive/operations.h"
#include "archive/opsupport.h"
#include "archive/zipnode.h"
#include "dragdrop/staging.h"
#include "filemgr/fmentry.h"
#include "host/drives.h"

#include <filesystem>

#include <sys/stat.h>

namespace kelmar {

namespace {

std::vector<std::unique_ptr<StagingDirectory>>& ExportStagings()
{
    static std::vector<std::unique_ptr<StagingDirectory>> stagings;
    return stagings;
}

}  // namespace

std::vector<std::unique_ptr<FMENTRY>> EntriesForHostPaths(const std::vector<std::string>& hostPaths)
{
    std::vector<std::unique_ptr<FMENTRY>> entries;
    for (const std::string& hostPath : hostPaths) {
        const std::filesystem::path path = std::filesystem::path(hostPath).lexically_normal();
        struct stat st {};
        // lstat does not follow links, so a symbolic link is left out here, like a socket or a
        // device.
        if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
        auto parent = host::HostToDos(path.parent_path().string());
        if (!parent || path.filename().empty()) continue;
        const bool directory = S_ISDIR(st.st_mode);
        std::string parentPath = *parent;
        if (!parentPath.empty() && parentPath.back() == '\\') parentPath.pop_back();
        entries.push_back(
            MakeChild(nullptr, parentPath, path.filename().string(), directory ? FMENTRY::Directory : FMENTRY::File,
                      directory ? 0 : static_cast<uint64_t>(st.st_size), directory ? kAttrDirectory : kAttrArchive));
    }
    return entries;
}

std::vector<std::string> HostPathsOfEntries(const FmDragData& data)
{
    std::vector<std::string> paths;
    for (const FMENTRY* entry : data.entries)
        if (entry != nullptr)
            if (auto host = host::DosToHost(entry->FullPath(false))) paths.push_back(*host);
    return paths;
}

std::vector<std::string> ExportArchiveEntries(const ZipDragData& data)
{
    if (data.nodes.empty()) return {};
    auto staging = std::make_unique<StagingDirectory>();
    if (!staging->Make()) return {};
    // Directories keep only their own level, as a desktop file manager expects of a dragged folder.
    std::vector<std::string> dragged;
    bool extracted = true;
    for (ZIPNODE* node : data.nodes) {
        if (node == nullptr) continue;
        ZIPNODE* one[1] = {node};
        const bool file = node->kind == NodeKind::File;
        // A directory B inside A is extracted as A\B, so it is looked for below the staging path
        // plus A. Files and top-level directories lie directly in the staging path.
        const std::string parent = file || node->kind == NodeKind::Archive || node->parent == nullptr ||
                                           node->parent->kind != NodeKind::Directory
                                       ? staging->path()
                                       : host::JoinDos(staging->path(), SpelledPath(node->parent));
        // The call stands left of &&, so an earlier failure does not keep the later nodes from
        // being extracted.
        extracted =
            ExtractNodes(staging->path(), data.archivePath, one, nullptr, file, nullptr) == kOperationDone && extracted;
        const std::string name = node->kind == NodeKind::Archive ? ArchiveFolderName(node) : node->spelling;
        if (auto host = host::DosToHost(host::JoinDos(file ? staging->path() : parent, name))) {
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::symlink_status(*host, ec))) dragged.push_back(*host);
        }
    }
    // One failed node does not void the export: a single path found on disk is enough to keep it.
    if (!extracted && dragged.empty()) return {};
    ExportStagings().push_back(std::move(staging));
    return dragged;
}

void ForgetExportedEntries()
{
    ExportStagings().clear();
}

}  // namespace kelmar
