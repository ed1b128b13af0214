#pragma once
// Reading an archive spanned across the disks of a removable drive: the same name on every
// disk, only one disk in the drive at a time.
//
// The last disk (the one whose end record names it) is asked for first; its central directory
// says on which disk each entry starts, and the disks are then asked for as reading reaches
// them. Disk d occupies the window [d * kDiskWindow, d * kDiskWindow + its size) of the logical
// input, so offsets can be formed before a disk's size is known; a read running past the end of
// one disk goes on at the start of the next, as entries that cross disks do.
//
// The questions go through the DiskQuestions of the engine call in progress (DUNZIP installs
// one per call); with none, a disk that is not in the drive cannot be read.

#include "zip/byteio.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vantzip {

constexpr uint64_t kDiskWindow = uint64_t(1) << 40;

// Answers true when the user put in the disk and pressed OK, false for Cancel.
using DiskQuestion = std::function<bool(const std::string& text)>;

// Installs the question for the lifetime of the object (one engine call).
class DiskQuestionScope {
public:
    explicit DiskQuestionScope(DiskQuestion ask);
    ~DiskQuestionScope();
    DiskQuestionScope(const DiskQuestionScope&) = delete;
    DiskQuestionScope& operator=(const DiskQuestionScope&) = delete;

private:
    DiskQuestion m_ask;
    const DiskQuestion* m_previous;
};

class SpannedDiskInput final : public zip::ArchiveInput {
public:
    // For an archive on a removable drive that is the first or the last disk of a spanned set:
    // asks for the last disk when the first one is in the drive. Null when the path is not such
    // a disk (a middle disk cannot be told from any other file), or the user cancelled
    // (cancelled is then set).
    static std::unique_ptr<SpannedDiskInput> open(const std::string& hostPath, bool* cancelled = nullptr);

    uint64_t size() const override { return m_lastDisk * kDiskWindow + m_lastSize; }
    bool readAt(uint64_t offset, void* buffer, std::size_t n) override;
    std::optional<uint64_t> diskStart(uint32_t disk) override;
    uint32_t lastDisk() const override { return m_lastDisk; }

private:
    SpannedDiskInput(std::string hostPath, std::string dosPath)
        : m_hostPath(std::move(hostPath)), m_dosPath(std::move(dosPath))
    {
    }
    bool haveDisk(uint32_t disk);
    std::string promptFor(uint32_t disk) const;

    struct Seen {
        uint64_t size = 0;
        uint64_t inode = 0;
    };
    std::string m_hostPath;
    std::string m_dosPath;
    uint32_t m_lastDisk = 0;
    uint64_t m_lastSize = 0;
    std::map<uint32_t, Seen> m_seen;
    std::unique_ptr<zip::FileInput> m_current;
    std::optional<uint32_t> m_currentDisk;
};

// True when the file is the first or the last disk of a spanned set on a removable drive (a
// middle disk cannot be told from any other file).
bool isSpannedVolume(const std::string& hostPath);

// The input for an archive path: a SpannedDiskInput for one disk of a spanned set on a removable
// drive, else zip::openFileOrVolumeSet's. multiVolumeOut is set for all but a single file. When
// the user cancels the question for a disk, null with ECANCELED.
std::unique_ptr<zip::ArchiveInput> openArchiveInput(const std::string& hostPath, int* errorOut = nullptr,
                                                    bool* multiVolumeOut = nullptr);

}  // namespace vantzip
