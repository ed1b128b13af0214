/*
 * Maps ZIP method ids to codecs, names, entry flags and the version needed to extract. A reader
 * goes from the id in an entry to makeDecompressor and then drives the object through
 * Decompressor::decode; a writer does the same with makeCompressor and feed. The functions keep no
 * state, but their switches depend on each other: a method added to one usually needs its case in
 * the others.
 */
#include "methods.h"

#include "codec.h"
#include "format.h"

namespace vantzip::zip {

namespace {

// Adapts InflateStream to the Decompressor interface; all decoding state is in m_stream, so one
// object serves one entry.
class InflateDecompressor : public Decompressor {
public:
    Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out, std::size_t outCapacity,
                  std::size_t& produced) override
    {
        // There is no default case, so a compiler can warn when InflateStream gains a status. A
        // value without a case would end as DataError after the switch.
        switch (m_stream.inflate(in, inLen, consumed, out, outCapacity, produced)) {
            case InflateStream::Status::More:
                return Status::More;
            case InflateStream::Status::End:
                return Status::End;
            case InflateStream::Status::MemoryError:
                return Status::MemoryError;
            case InflateStream::Status::DataError:
                break;
        }
        return Status::DataError;
    }

private:
    InflateStream m_stream;
};

}  // namespace

std::unique_ptr<Decompressor> makeDecompressor(uint16_t method, uint16_t flags, uint64_t uncompressedSize)
{
    switch (method) {
        case kMethodDeflated:
            return std::make_unique<InflateDecompressor>();
        case kMethodDeflate64:
            return makeDeflate64Decompressor();
        case kMethodBzip2:
            return makeBzip2Decompressor();
        case kMethodLzma:
            // The flag decides whether the size counts: with an end marker LzmaDecompressor
            // ignores uncompressedSize and tells liblzma that it is unknown.
            return makeLzmaDecompressor((flags & kFlagLzmaEndMarker) != 0, uncompressedSize);
        case kMethodXz:
            return makeXzDecompressor();
        case kMethodZstd:
        case kMethodZstdOld:
            return makeZstdDecompressor();
        default:
            return nullptr;
    }
}

// Every method we write we also read, Zstandard under its early number, and Deflate64.
bool methodSupported(uint16_t method)
{
    // This is true for Stored too, although makeDecompressor returns nullptr for it. Callers must
    // handle Stored before they read nullptr as an unsupported method.
    return methodWritable(method) || method == kMethodZstdOld || method == kMethodDeflate64;
}

// The level goes on unchecked to the codec's own factory. Deflate yields nullptr here although
// methodWritable accepts it, so nullptr alone doesn't mean that a method can't be written.
std::unique_ptr<Compressor> makeCompressor(uint16_t method, int level)
{
    switch (method) {
        case kMethodBzip2:
            return makeBzip2Compressor(level);
        case kMethodLzma:
            return makeLzmaCompressor(level);
        case kMethodXz:
            return makeXzCompressor(level);
        case kMethodZstd:
            return makeZstdCompressor(level);
        default:
            return nullptr;
    }
}

// Keep this list in step with makeCompressor. Stored and Deflate are the two it holds beyond that
// function's cases.
bool methodWritable(uint16_t method)
{
    switch (method) {
        case kMethodStored:
        case kMethodDeflated:
        case kMethodBzip2:
        case kMethodLzma:
        case kMethodXz:
        case kMethodZstd:
            return true;
        default:
            return false;
    }
}

uint16_t methodFlags(uint16_t method)
{
    // LzmaCompressor closes its stream with an end marker and doesn't record the size. Without
    // this flag makeDecompressor would pass the entry's size on as a known one.
    return method == kMethodLzma ? kFlagLzmaEndMarker : 0;
}

// The values are ten times the major version plus the minor one: 63 stands for 6.3, 46 for 4.6.
uint16_t versionNeededFor(uint16_t method)
{
    switch (method) {
        case kMethodBzip2:
            return 46;
        case kMethodLzma:
        case kMethodXz:
        case kMethodZstd:
            return 63;
        case kMethodWinZipAes:
            return 51;
        default:
            return kVersionDefault;
    }
}

std::optional<uint16_t> methodNamed(const std::string& name)
{
    std::string lower;
    // Folds only A to Z by hand, so the result doesn't depend on the locale.
    for (char c : name) lower.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower == "store" || lower == "stored") return kMethodStored;
    if (lower == "deflate") return kMethodDeflated;
    if (lower == "bzip2") return kMethodBzip2;
    if (lower == "lzma") return kMethodLzma;
    if (lower == "xz") return kMethodXz;
    if (lower == "zstd" || lower == "zstandard") return kMethodZstd;
    return std::nullopt;
}

// For display only, not a key: both Zstandard ids give the same text, and methodNamed doesn't know
// all of these names, "Deflate64" for one. A method can have a name here and still have no
// decoder, such as 1 to 6.
std::string methodName(uint16_t method)
{
    switch (method) {
        case kMethodStored:
            return "Stored";
        case 1:
            return "Shrink";
        case 2:
        case 3:
        case 4:
        case 5:
            return "Reduce";
        case 6:
            return "Implode";
        case kMethodDeflated:
            return "Deflate";
        case kMethodDeflate64:
            return "Deflate64";
        case 10:
            return "PKWARE DCL Implode";
        case kMethodBzip2:
            return "BZip2";
        case kMethodLzma:
            return "LZMA";
        case 18:
            return "IBM TERSE";
        case 19:
            return "IBM LZ77";
        case kMethodZstdOld:
        case kMethodZstd:
            return "Zstandard";
        case 94:
            return "MP3";
        case kMethodXz:
            return "XZ";
        case 96:
            return "JPEG";
        case 97:
            return "WavPack";
        case kMethodPpmd:
            return "PPMd";
        case kMethodWinZipAes:
            return "AES";
        default:
            return "method " + std::to_string(method);
    }
}

}  // namespace vantzip::zip
