/*
 * Finds which open archives a file operation would affect. The installed OpenArchives object
 * supplies the paths, and each is compared by file identity, either with one file or with every
 * directory above the archive.
 */
#include "filemgr/openarchives.h"

#include "host/filestat.h"

namespace kelmar {
namespace {

OpenArchives* g_openArchives = nullptr;

// The directory holding a DOS path ("c:\a\b.zip" -> "c:\a", "c:\b.zip" -> "c:\"); empty at a root.
std::string ParentOf(const std::string& dosPath)
{
    const std::size_t slash = dosPath.find_last_of('\\');
    // Ends the upward walk: "c:\a\b.zip" gives "c:\a", then "c:\", then empty.
    if (slash == std::string::npos || slash + 1 == dosPath.size()) return {};
    if (slash > 0 && dosPath[slash - 1] == ':') return dosPath.substr(0, slash + 1);
    return dosPath.substr(0, slash);
}

bool LiesBelow(const std::string& archive, const host::FileIdentity& directory)
{
    for (std::string parent = ParentOf(archive); !parent.empty(); parent = ParentOf(parent)) {
        // A parent whose identity cannot be read compares unequal, and the walk goes on above it.
        if (host::GetFileIdentity(parent) == directory) return true;
    }
    return false;
}

}  // namespace

void SetOpenArchives(OpenArchives* archives)
{
    g_openArchives = archives;
}

OpenArchives* GetOpenArchives()
{
    return g_openArchives;
}

std::vector<std::string> OpenArchivesAt(const std::string& dosPath)
{
    std::vector<std::string> found;
    if (g_openArchives == nullptr) return found;
    for (const std::string& archive : g_openArchives->OpenArchivePaths()) {
        // The archive's own path is returned, not dosPath, since CloseArchive looks for the
        // document by its path.
        if (host::SameFile(archive, dosPath)) found.push_back(archive);
    }
    return found;
}

std::vector<std::string> OpenArchivesBelow(const std::string& dosDirectory)
{
    std::vector<std::string> found;
    const std::optional<host::FileIdentity> directory = host::GetFileIdentity(dosDirectory);
    if (g_openArchives == nullptr || !directory) return found;
    for (const std::string& archive : g_openArchives->OpenArchivePaths()) {
        if (LiesBelow(archive, *directory)) found.push_back(archive);
    }
    return found;
}

}  // namespace kelmar
