#pragma once
// Reading an archive kept in several files of one directory as one logical input.
//
//   name.z01, name.z02, ..., name.zip   a split set as `zip -s` writes it: disk k (from 0) is
//                                       name.z(k+1), the last disk is name.zip itself
//   name.zip.001, name.zip.002, ...     numbered pieces as 7-Zip's -v writes them: one ordinary
//                                       archive cut into pieces (any name ending in .001)
//
// The files are read as their concatenation. For a split set diskStart() maps the disk numbers
// of the central directory onto that stream, so entries and a central directory that cross from
// one file into the next read like any other.

#include "byteio.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantzip::zip {

// The files an archive path stands for, in order: name.z01.. then name.zip for a split set,
// the numbered pieces for name.001 (or for name when name.001 exists and name does not), else
// just the path. splitSet tells whether the files are disks of a split set.
std::vector<std::string> volumeFiles(const std::string& hostPath, bool* splitSet = nullptr);

class VolumeSetInput final : public ArchiveInput {
public:
    // Opens every file; null (with the error number) when one cannot be opened.
    static std::unique_ptr<VolumeSetInput> open(const std::vector<std::string>& files, bool splitSet,
                                                int* errorOut = nullptr);

    uint64_t size() const override { return m_size; }
    bool readAt(uint64_t offset, void* buffer, std::size_t n) override;
    std::optional<uint64_t> diskStart(uint32_t disk) override;
    uint32_t lastDisk() const override;

    std::size_t volumeCount() const { return m_parts.size(); }

private:
    struct Part {
        std::unique_ptr<FileInput> file;
        uint64_t start = 0;
    };
    VolumeSetInput() = default;
    std::vector<Part> m_parts;
    uint64_t m_size = 0;
    bool m_splitSet = false;
};

// The input for an archive path in one directory: a plain FileInput for a single file, a
// VolumeSetInput when the path names a split set or numbered pieces. multiVolumeOut is set for
// the second kind.
std::unique_ptr<ArchiveInput> openFileOrVolumeSet(const std::string& hostPath, int* errorOut = nullptr,
                                                  bool* multiVolumeOut = nullptr);

}  // namespace vantzip::zip
