#pragma once
// The decoders of the compression methods an entry may use, behind one streaming interface.
// Each method lives in its own file (method_*.cpp); makeDecompressor picks one by method id.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantzip::zip {

class Decompressor {
public:
    enum class Status { More, End, DataError, MemoryError };
    virtual ~Decompressor() = default;
    // Consumes input into `out` (at most outCapacity bytes); consumed and produced are set.
    virtual Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out,
                          std::size_t outCapacity, std::size_t& produced) = 0;
    // True when the data may end here without End having been returned (between the frames of
    // a Zstandard entry, which may hold several).
    virtual bool mayEndHere() const { return false; }
};

// The decoder for an entry's method, or nullptr when the method is Stored or not supported.
// flags and uncompressedSize matter to LZMA (end marker or known size).
std::unique_ptr<Decompressor> makeDecompressor(uint16_t method, uint16_t flags, uint64_t uncompressedSize);
bool methodSupported(uint16_t method);
// The method's usual name ("Deflate", "BZip2", "PPMd"), or "method N" for one without a name.
std::string methodName(uint16_t method);

// Streaming compression for the methods beyond Deflate (BZip2, LZMA, XZ, Zstandard).
class Compressor {
public:
    virtual ~Compressor() = default;
    // Appends compressed bytes for `in` to out; finish = the last call.
    virtual bool feed(const uint8_t* in, std::size_t n, bool finish, std::string& out) = 0;
};

// level 1-9; nullptr for Stored, Deflate (libdeflate and zlib do those) and unknown methods.
std::unique_ptr<Compressor> makeCompressor(uint16_t method, int level);
// Stored, Deflate and the methods makeCompressor makes.
bool methodWritable(uint16_t method);
// Flags an entry of the method carries (LZMA: the stream ends with an end marker).
uint16_t methodFlags(uint16_t method);
// The version needed to extract an entry of the method (APPNOTE 4.4.3).
uint16_t versionNeededFor(uint16_t method);
// The method a user names ("deflate", "bzip2", "lzma", "xz", "zstd", "store"), any case.
std::optional<uint16_t> methodNamed(const std::string& name);

std::unique_ptr<Compressor> makeBzip2Compressor(int level);
std::unique_ptr<Compressor> makeLzmaCompressor(int level);
std::unique_ptr<Compressor> makeXzCompressor(int level);
std::unique_ptr<Compressor> makeZstdCompressor(int level);

std::unique_ptr<Decompressor> makeBzip2Decompressor();
std::unique_ptr<Decompressor> makeDeflate64Decompressor();
std::unique_ptr<Decompressor> makeLzmaDecompressor(bool endMarker, uint64_t uncompressedSize);
std::unique_ptr<Decompressor> makeXzDecompressor();
std::unique_ptr<Decompressor> makeZstdDecompressor();

}  // namespace vantzip::zip
