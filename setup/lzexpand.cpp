/*
 * Delivers a file's expanded content to a sink in chunks: SZDD files go through libmspack, others
 * pass unchanged. ExpandingSource's constructor reads just enough to settle the name, the kind of
 * file and an early error; Expand opens the file again and does the work. libmspack reaches files
 * through the function table built here, which reads with stdio and sends its output to a Chunker.
 * Expand returns 0 when done, 1 when the sink stopped it, and otherwise an error code.
 */
#include "setup/lzexpand.h"

#include <mspack.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace setup {

namespace {

// Gathers expanded bytes into chunks of kExpandChunk for the sink.
class Chunker {
public:
    explicit Chunker(const ChunkSink& sink) : m_sink(sink) { m_buffer.reserve(kExpandChunk); }

    // Fills the buffer exactly before flushing, so each chunk but the last has kExpandChunk bytes.
    // With 10 bytes free and 25 coming in, the first pass takes 10 and flushes, and the next
    // starts on an empty buffer. False means that the sink wants no more.
    bool Add(const char* data, std::size_t size)
    {
        while (size > 0) {
            const std::size_t take = std::min(size, kExpandChunk - m_buffer.size());
            m_buffer.insert(m_buffer.end(), data, data + take);
            data += take;
            size -= take;
            if (m_buffer.size() == kExpandChunk && !Flush()) return false;
        }
        return true;
    }

    // Hands on the last, short chunk.
    bool Finish() { return Flush(); }

    bool Stopped() const { return m_stopped; }

private:
    // Finish calls this even when nothing is buffered, so for an empty source, or one that fills
    // its last chunk exactly, the sink gets a final call with size 0.
    bool Flush()
    {
        m_stopped = !m_sink(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return !m_stopped;
    }

    // A reference, so the sink must outlive the chunker.
    const ChunkSink& m_sink;
    std::vector<char> m_buffer;
    bool m_stopped = false;
};

// libmspack's file services: reads from host files, writes only into the chunker.
struct HostSystem {
    // Must stay the first member: libmspack passes back a pointer to it, and OpenFile casts that
    // to the whole HostSystem.
    mspack_system services;
    Chunker* output;
};

// OpenFile sets exactly one of the two pointers, and the other functions tell the direction by
// which one is set.
struct HostFile {
    std::FILE* input = nullptr;
    Chunker* output = nullptr;
};

// Opening for writing ignores the file name and attaches the system's chunker; without a chunker
// it fails. Modes other than plain read and write are refused.
mspack_file* OpenFile(mspack_system* self, const char* filename, int mode)
{
    auto* file = new HostFile;
    if (mode == MSPACK_SYS_OPEN_WRITE) {
        file->output = reinterpret_cast<HostSystem*>(self)->output;
        if (!file->output) {
            delete file;
            return nullptr;
        }
    } else if (mode == MSPACK_SYS_OPEN_READ) {
        file->input = std::fopen(filename, "rb");
        if (!file->input) {
            delete file;
            return nullptr;
        }
    } else {
        delete file;
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(file);
}

void CloseFile(mspack_file* handle)
{
    auto* file = reinterpret_cast<HostFile*>(handle);
    // Only the input is closed here; the chunker belongs to Expand, which still needs it for the
    // last chunk.
    if (file->input) std::fclose(file->input);
    delete file;
}

int ReadFile(mspack_file* handle, void* buffer, int bytes)
{
    auto* file = reinterpret_cast<HostFile*>(handle);
    if (!file->input || bytes < 0) return -1;
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(bytes), file->input);
    // Fewer bytes than asked, or 0 at the end of the file, is a normal result; only a stream error
    // gives -1.
    return std::ferror(file->input) ? -1 : static_cast<int>(got);
}

int WriteFile(mspack_file* handle, void* buffer, int bytes)
{
    auto* file = reinterpret_cast<HostFile*>(handle);
    if (!file->output || bytes < 0) return -1;
    // When the sink stops, -1 makes libmspack give up the extraction.
    return file->output->Add(static_cast<const char*>(buffer), static_cast<std::size_t>(bytes)) ? bytes : -1;
}

int SeekFile(mspack_file* handle, off_t offset, int mode)
{
    auto* file = reinterpret_cast<HostFile*>(handle);
    if (!file->input) return -1;
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return fseeko(file->input, offset, whence) == 0 ? 0 : -1;
}

off_t TellFile(mspack_file* handle)
{
    auto* file = reinterpret_cast<HostFile*>(handle);
    return file->input ? ftello(file->input) : 0;
}

// Messages are dropped because failures are taken from return values and last_error.
void IgnoreMessage(mspack_file*, const char*, ...) {}

void* Allocate(mspack_system*, std::size_t bytes)
{
    return std::malloc(bytes);
}

void Free(void* pointer)
{
    std::free(pointer);
}

// libmspack gives the source first, the reverse of memcpy.
void CopyBytes(void* source, void* destination, std::size_t bytes)
{
    std::memcpy(destination, source, bytes);
}

HostSystem MakeHostSystem(Chunker* output)
{
    // The entries must keep the field order of mspack_system, whose last field has to be null.
    return {{OpenFile, CloseFile, ReadFile, WriteFile, SeekFile, TellFile, IgnoreMessage, Allocate, Free, CopyBytes,
             nullptr},
            output};
}

struct DecompressorDeleter {
    void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};
using Decompressor = std::unique_ptr<msszdd_decompressor, DecompressorDeleter>;

// Whether the file starts with the SZDD signature; a shorter file does not.
bool HasSzddSignature(const std::string& hostPath)
{
    static constexpr unsigned char kSignature[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
    std::ifstream in(hostPath, std::ios::binary);
    char start[sizeof kSignature] = {};
    in.read(start, sizeof start);
    return in.gcount() == sizeof start && std::memcmp(start, kSignature, sizeof start) == 0;
}

int ExpandUncompressed(const std::string& hostPath, Chunker& chunker)
{
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return kExpandOpenError;
    std::vector<char> buffer(kExpandChunk);
    while (in) {
        // The last read usually comes up short and sets the fail bit, yet gcount still holds the
        // bytes it got. They are therefore added before the loop tests the stream again.
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) return kExpandReadError;
        if (!chunker.Add(buffer.data(), static_cast<std::size_t>(in.gcount()))) return 1;
    }
    return 0;
}

}  // namespace

// Undoes the underscore of a compressed file's name: "SETUP.EX_" with 'E' stored gives
// "SETUP.EXE". With no stored character the underscore goes, and a dot left at the end goes too,
// so "README._" gives "README".
std::string ExpandedNameFor(std::string_view diskName, char storedCharacter)
{
    std::string name(diskName);
    if (name.empty() || name.back() != '_') return name;
    if (storedCharacter != '\0') {
        name.back() = storedCharacter;
        return name;
    }
    name.pop_back();
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

ExpandingSource::ExpandingSource(std::string hostPath) : m_hostPath(std::move(hostPath))
{
    const auto slash = m_hostPath.rfind('/');
    const std::string diskName = slash == std::string::npos ? m_hostPath : m_hostPath.substr(slash + 1);
    m_expandedName = diskName;
    if (!HasSzddSignature(m_hostPath)) {
        // A missing signature can also mean that the file could not be opened, so a second open
        // tells the two apart.
        if (!std::ifstream(m_hostPath, std::ios::binary)) m_error = kExpandOpenError;
        return;
    }
    // No chunker is needed to read the header. The system is declared before the decompressor,
    // which keeps a pointer to it and so must be destroyed first.
    HostSystem system = MakeHostSystem(nullptr);
    Decompressor decompressor(mspack_create_szdd_decompressor(&system.services));
    if (!decompressor) {
        m_error = kExpandOpenError;
        return;
    }
    msszddd_header* header = decompressor->open(decompressor.get(), m_hostPath.c_str());
    if (!header) {
        // libmspack's codes are positive; the minus sign keeps them apart from the 1 of a stopped
        // sink.
        m_error = -decompressor->last_error(decompressor.get());
        return;
    }
    m_compressed = true;
    m_expandedName = ExpandedNameFor(diskName, header->missing_char);
    decompressor->close(decompressor.get(), header);
}

int ExpandingSource::Expand(const ChunkSink& sink) const
{
    if (m_error != 0) return m_error;
    Chunker chunker(sink);
    if (!m_compressed) {
        const int result = ExpandUncompressed(m_hostPath, chunker);
        if (result != 0) return result;
        return chunker.Finish() ? 0 : 1;
    }
    HostSystem system = MakeHostSystem(&chunker);
    Decompressor decompressor(mspack_create_szdd_decompressor(&system.services));
    if (!decompressor) return kExpandOpenError;
    msszddd_header* header = decompressor->open(decompressor.get(), m_hostPath.c_str());
    if (!header) return -decompressor->last_error(decompressor.get());
    const int error = decompressor->extract(decompressor.get(), header, "");
    decompressor->close(decompressor.get(), header);
    // Tested before error, because a stopped sink also makes extract fail, through WriteFile's -1.
    if (chunker.Stopped()) return 1;
    if (error != MSPACK_ERR_OK) return -error;
    // The last, short chunk is handed on only after a complete extraction.
    return chunker.Finish() ? 0 : 1;
}

}  // namespace setup
