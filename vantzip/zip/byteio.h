#pragma once
// Archive byte I/O behind two small interfaces, so that volume sets (spanned disks, split files)
// can stand in for a single file without the reader or writer knowing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantzip::zip {

// Random-access reading of an archive. Offsets are positions in one logical byte stream; a
// multi-volume input maps the disk numbers of the format onto that stream with diskStart().
class ArchiveInput {
public:
    virtual ~ArchiveInput() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly n bytes at offset; false when they are not all there or the read fails.
    virtual bool readAt(uint64_t offset, void* buffer, std::size_t n) = 0;
    // Logical offset where disk `disk` begins; std::nullopt when that disk is not part of the input.
    virtual std::optional<uint64_t> diskStart(uint32_t disk)
    {
        return disk == 0 ? std::optional<uint64_t>(0) : std::nullopt;
    }
    // Number of the last disk (0 for a single file).
    virtual uint32_t lastDisk() const { return 0; }
};

// Sequential writing of an archive.
class ArchiveOutput {
public:
    virtual ~ArchiveOutput() = default;
    virtual bool write(const void* data, std::size_t n) = 0;
    // Position inside the current disk, as local header offsets record it.
    virtual uint64_t offset() const = 0;
    // Number of the current disk (0 for a single file).
    virtual uint32_t disk() const { return 0; }
    // Asks that the next n bytes land on one disk (headers must not be split); false if impossible.
    virtual bool keepTogether(std::size_t n)
    {
        (void)n;
        return true;
    }
    // Flushes everything to stable storage; false on any failure so far.
    virtual bool finish() = 0;
    // The error number of the first failure (ENOSPC for a full disk), 0 if none.
    virtual int lastError() const = 0;
};

class FileInput final : public ArchiveInput {
public:
    static std::unique_ptr<FileInput> open(const std::string& path, int* errorOut = nullptr);
    ~FileInput() override;
    uint64_t size() const override { return m_size; }
    bool readAt(uint64_t offset, void* buffer, std::size_t n) override;

private:
    FileInput(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    int m_fd;
    uint64_t m_size;
};

// Writes to a file descriptor that the caller created (a new temporary file); does not own the name.
class FileOutput final : public ArchiveOutput {
public:
    explicit FileOutput(int fd, uint64_t startOffset = 0) : m_fd(fd), m_offset(startOffset) {}
    ~FileOutput() override;
    // Writing more than this many bytes fails as on a full disk (a drive of simulated capacity).
    void limitSize(uint64_t maxBytes) { m_limit = maxBytes; }
    bool write(const void* data, std::size_t n) override;
    uint64_t offset() const override { return m_offset; }
    bool finish() override;
    int lastError() const override { return m_error; }

private:
    bool flushBuffer();
    int m_fd;
    uint64_t m_offset;
    int m_error = 0;
    uint64_t m_written = 0;
    uint64_t m_limit = UINT64_MAX;
    std::string m_buffer;
};

// Serves small reads from a block of the input held in memory, so that many small entries in a
// row cost one read of the file instead of several each. A miss loads the block starting at the
// wanted offset; reads of a block's size or more go straight to the input. One per thread.
class BlockInput final : public ArchiveInput {
public:
    static constexpr std::size_t kDefaultBlock = 1 << 20;
    explicit BlockInput(ArchiveInput& input, std::size_t blockSize = kDefaultBlock)
        : m_input(input), m_blockSize(blockSize)
    {
    }
    uint64_t size() const override { return m_input.size(); }
    bool readAt(uint64_t offset, void* buffer, std::size_t n) override;
    std::optional<uint64_t> diskStart(uint32_t disk) override { return m_input.diskStart(disk); }
    uint32_t lastDisk() const override { return m_input.lastDisk(); }
    // Loads exactly [start, end) when it fits in a block (the region a run of entries occupies).
    bool load(uint64_t start, uint64_t end);

private:
    ArchiveInput& m_input;
    std::size_t m_blockSize;
    std::unique_ptr<uint8_t[]> m_block;
    uint64_t m_start = 0;
    std::size_t m_length = 0;
};

// Reads a region of an input sequentially through a small buffer (central directories, raw copies).
class InputCursor {
public:
    InputCursor(ArchiveInput& input, uint64_t start, uint64_t end) : m_input(input), m_pos(start), m_end(end) {}
    bool read(void* out, std::size_t n);
    bool skip(uint64_t n);
    uint64_t position() const { return m_pos; }
    uint64_t remaining() const { return m_end - m_pos; }

private:
    ArchiveInput& m_input;
    uint64_t m_pos;
    uint64_t m_end;
    std::string m_buf;
    uint64_t m_bufStart = 0;
};

}  // namespace vantzip::zip
