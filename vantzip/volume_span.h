#pragma once
// Writing an archive across the disks of a removable drive, as PKWARE's spanning lays it out:
// the same file name on every disk, the first disk starting with the spanning signature, each
// local header offset relative to its own disk, the central directory and end records on the last.
//
// Each volume fills what its disk has free. When a disk is full the output asks for the next one
// and, when told to wipe, first erases every file on it (only below the drive's directory). A
// volume is written under a temporary name and gets the archive's name when it is complete, so
// an archive already on the first disk survives a failed or cancelled add. An archive that fits
// on one disk is an ordinary archive (its marker says "not split").

#include "zip/byteio.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vantzip {

struct SpanCallbacks {
    // Asks for disk `number` (2 for the second disk) to be put in the drive; false cancels.
    std::function<bool(uint32_t number)> askForDisk;
    // Tells that the disk now in the drive is about to be wiped; true when the user cancelled.
    std::function<bool()> wiping;
};

struct SpanTarget {
    std::string archiveHostPath;  // the archive's name on every disk
    std::string driveHostDir;     // the removable drive's directory: what wiping may erase
    std::string dosDrive;         // "A:", for the drive's free space
    std::string dosArchive;       // the archive's DOS path, for the questions
    bool wipe = false;
};

class SpanningOutput final : public zip::ArchiveOutput {
public:
    // Starts the first volume on the disk in the drive; null with the error number on failure.
    static std::unique_ptr<SpanningOutput> begin(SpanTarget target, SpanCallbacks callbacks, int& error);
    ~SpanningOutput() override;
    SpanningOutput(const SpanningOutput&) = delete;
    SpanningOutput& operator=(const SpanningOutput&) = delete;

    bool write(const void* data, std::size_t n) override;
    uint64_t offset() const override { return m_offset; }
    uint32_t disk() const override { return m_disk; }
    bool keepTogether(std::size_t n) override;
    bool finish() override;
    int lastError() const override { return m_error; }

    bool cancelled() const;
    uint32_t volumesWritten() const { return m_disk + 1; }

private:
    SpanningOutput(SpanTarget target, SpanCallbacks callbacks)
        : m_target(std::move(target)), m_callbacks(std::move(callbacks))
    {
    }
    bool openVolume();
    bool closeVolume();
    bool nextDisk();
    bool wipeDisk();
    bool flush();
    bool fail(int error);
    std::string temporaryName() const;

    SpanTarget m_target;
    SpanCallbacks m_callbacks;
    int m_fd = -1;
    uint32_t m_disk = 0;
    uint64_t m_offset = 0;  // position in the current volume
    uint64_t m_room = 0;    // bytes the current disk still takes
    uint64_t m_lastInode = 0;
    uint64_t m_lastDevice = 0;
    std::string m_buffer;
    int m_error = 0;
    bool m_finished = false;
};

}  // namespace vantzip
