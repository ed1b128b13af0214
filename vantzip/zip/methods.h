#pragma once
// The decoders of the compression methods an entry may use, behind one streaming interface.
// Each method lives in its own file (method_*.cpp); makeDecompressor picks one by method id.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantzip::zip {

class Decompressor {
public:
    enum class Status { More, End, DataError, MemoryError };
    virtual ~Decompressor() = default;
    // Consumes input into `out` (at most outCapacity bytes); consumed and produced are set.
    virtual Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out,
                          std::size_t outCapacity, std::size_t& produced) = 0;
};

// The decoder for an entry's method, or nullptr when the method is Stored or not supported.
// flags and uncompressedSize matter to LZMA (end marker or known size).
std::unique_ptr<Decompressor> makeDecompressor(uint16_t method, uint16_t flags, uint64_t uncompressedSize);
bool methodSupported(uint16_t method);
// The method's usual name ("Deflate", "BZip2", "PPMd"), or "method N" for one without a name.
std::string methodName(uint16_t method);

std::unique_ptr<Decompressor> makeBzip2Decompressor();
std::unique_ptr<Decompressor> makeLzmaDecompressor(bool endMarker, uint64_t uncompressedSize);
std::unique_ptr<Decompressor> makeXzDecompressor();
std::unique_ptr<Decompressor> makeZstdDecompressor();

}  // namespace vantzip::zip
