/*
 * Moves archive bytes between file descriptors and memory, resuming after interrupted calls and
 * short transfers. On the reading side, a block cache and a sequential cursor each sit on top of
 * another input's readAt() and keep their own buffer. On the writing side, bytes gather in memory
 * and the first error sticks, so every later write() or finish() fails too. Callers must end with
 * finish(), because the destructor neither flushes the buffer nor closes the descriptor.
 */
#include "byteio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip::zip {

std::unique_ptr<FileInput> FileInput::open(const std::string& path, int* errorOut)
{
    // Without blocking, so that a FIFO or a device is refused instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errorOut) *errorOut = errno;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = errno;
        // st starts zeroed, so a mode of 0 means fstat itself failed and its errno applies;
        // otherwise the file type picks the code.
        if (errorOut) *errorOut = st.st_mode == 0 ? err : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileInput>(new FileInput(fd, uint64_t(st.st_size)));
}

FileInput::~FileInput()
{
    ::close(m_fd);
}

bool FileInput::readAt(uint64_t offset, void* buffer, std::size_t n)
{
    // Compared by subtraction, because offset + n could wrap around and pass.
    if (offset > m_size || n > m_size - offset) return false;
    auto* p = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        ssize_t got = ::pread(m_fd, p, n, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero here means the file became shorter than the size taken at open.
        if (got <= 0) return false;
        p += got;
        n -= std::size_t(got);
        offset += uint64_t(got);
    }
    return true;
}

bool BlockInput::load(uint64_t start, uint64_t end)
{
    if (end < start || end - start > m_blockSize || end > m_input.size()) return false;
    if (!m_block) m_block = std::make_unique_for_overwrite<uint8_t[]>(m_blockSize);
    // Emptied before the read, which may overwrite part of the old block and then fail.
    m_length = 0;
    if (!m_input.readAt(start, m_block.get(), std::size_t(end - start))) return false;
    m_start = start;
    m_length = std::size_t(end - start);
    return true;
}

bool BlockInput::readAt(uint64_t offset, void* buffer, std::size_t n)
{
    // With a block at 1000 of length 500, 100 bytes at 1400 are a hit and 101 are a miss.
    bool inBlock = offset >= m_start && offset - m_start <= m_length && n <= m_length - (offset - m_start);
    if (!inBlock) {
        if (n >= m_blockSize || offset >= m_input.size()) return m_input.readAt(offset, buffer, n);
        // The block is cut at the end of the input, so it can be shorter than n.
        if (!load(offset, std::min<uint64_t>(m_input.size(), offset + m_blockSize)) || n > m_length) return false;
    }
    std::memcpy(buffer, m_block.get() + (offset - m_start), n);
    return true;
}

FileOutput::~FileOutput() = default;

bool FileOutput::flushBuffer()
{
    const char* p = m_buffer.data();
    std::size_t n = m_buffer.size();
    while (n > 0) {
        ssize_t put = ::write(m_fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            m_error = put < 0 ? errno : ENOSPC;
            return false;
        }
        p += put;
        n -= std::size_t(put);
    }
    m_buffer.clear();
    return true;
}

bool FileOutput::write(const void* data, std::size_t n)
{
    if (m_error) return false;
    if (n > m_limit - m_written) {
        m_error = ENOSPC;
        return false;
    }
    m_written += n;
    constexpr std::size_t kBufferSize = 1 << 20;
    // Older bytes go out first to keep the order. If this is skipped with n at the full buffer
    // size, the buffer was empty, so the assign below loses nothing.
    if (m_buffer.size() + n > kBufferSize && !flushBuffer()) return false;
    if (n >= kBufferSize) {
        m_buffer.assign(static_cast<const char*>(data), n);
        if (!flushBuffer()) return false;
    } else {
        m_buffer.append(static_cast<const char*>(data), n);
    }
    m_offset += n;
    return true;
}

bool FileOutput::finish()
{
    if (m_error) return false;
    if (!flushBuffer()) return false;
    // EINVAL means the descriptor's kind does not support syncing, which is not a write failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL) {
        m_error = errno;
        return false;
    }
    return true;
}

bool InputCursor::read(void* out, std::size_t n)
{
    if (n > remaining()) return false;
    auto* dst = static_cast<uint8_t*>(out);
    while (n > 0) {
        if (m_pos < m_bufStart || m_pos >= m_bufStart + m_buf.size()) {
            // Never reads past the region's end. A first read of 100000 bytes in a large region
            // takes 65536 from one chunk and 34464 from the next.
            std::size_t chunk = std::size_t(std::min<uint64_t>(remaining(), 1 << 16));
            m_buf.resize(chunk);
            if (!m_input.readAt(m_pos, m_buf.data(), chunk)) {
                m_buf.clear();
                return false;
            }
            m_bufStart = m_pos;
        }
        std::size_t offset = std::size_t(m_pos - m_bufStart);
        std::size_t take = std::min(n, m_buf.size() - offset);
        std::memcpy(dst, m_buf.data() + offset, take);
        dst += take;
        n -= take;
        m_pos += take;
    }
    return true;
}

bool InputCursor::skip(uint64_t n)
{
    if (n > remaining()) return false;
    m_pos += n;
    return true;
}

}  // namespace vantzip::zip
