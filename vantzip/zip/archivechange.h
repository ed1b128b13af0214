#pragma once
// Changing an archive without risking it: the new archive is written to a new file (beside the
// old one, or in a temporary directory), synced, and renamed over the old one only when it is
// complete. Until commit() succeeds the old archive is untouched; destroying an uncommitted
// change removes the new file. The new file is named ".NAME.vz-PID-XXXXXX" and locked while it
// is written, so that one a killed change left behind can be recognised and removed.

#include "byteio.h"
#include "errors.h"

#include <memory>
#include <string>

namespace vantzip::zip {

// Removes, in directory, the new files of changes whose process is gone: those of the archive
// named archiveName, or of every archive when it is empty. Returns how many were removed.
int removeStaleChangeFiles(const std::string& directory, const std::string& archiveName = {});

class ArchiveChange {
public:
    // archivePath: the archive to replace or create. workDirectory: where to write the new file
    // (empty: the archive's own directory).
    static std::unique_ptr<ArchiveChange> begin(const std::string& archivePath, const std::string& workDirectory,
                                                ZipError& error);
    ~ArchiveChange();
    ArchiveChange(const ArchiveChange&) = delete;
    ArchiveChange& operator=(const ArchiveChange&) = delete;

    ArchiveOutput& output() { return *m_output; }
    // The new file may not grow beyond this many bytes (the free space of a simulated drive).
    void limitSize(uint64_t maxBytes);
    // Finishes the output and puts the new file in place of the archive.
    ZipError commit();
    const std::string& newFilePath() const { return m_tempPath; }

private:
    ArchiveChange() = default;
    ZipError moveIntoPlace();
    std::string m_archivePath;
    std::string m_tempPath;
    std::unique_ptr<FileOutput> m_output;
    int m_fd = -1;
    bool m_committed = false;
    unsigned m_mode = 0644;
};

}  // namespace vantzip::zip
