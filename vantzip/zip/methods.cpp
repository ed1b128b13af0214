#include "methods.h"

#include "codec.h"
#include "format.h"

namespace vantzip::zip {

namespace {

class InflateDecompressor : public Decompressor {
public:
    Status decode(const uint8_t* in, std::size_t inLen, std::size_t& consumed, uint8_t* out,
                  std::size_t outCapacity, std::size_t& produced) override {
        switch (m_stream.inflate(in, inLen, consumed, out, outCapacity, produced)) {
        case InflateStream::Status::More: return Status::More;
        case InflateStream::Status::End: return Status::End;
        case InflateStream::Status::MemoryError: return Status::MemoryError;
        case InflateStream::Status::DataError: break;
        }
        return Status::DataError;
    }

private:
    InflateStream m_stream;
};

}  // namespace

std::unique_ptr<Decompressor> makeDecompressor(uint16_t method, uint16_t flags, uint64_t uncompressedSize) {
    switch (method) {
    case kMethodDeflated: return std::make_unique<InflateDecompressor>();
    case kMethodBzip2: return makeBzip2Decompressor();
    case kMethodLzma: return makeLzmaDecompressor((flags & kFlagLzmaEndMarker) != 0, uncompressedSize);
    case kMethodXz: return makeXzDecompressor();
    case kMethodZstd:
    case kMethodZstdOld: return makeZstdDecompressor();
    default: return nullptr;
    }
}

bool methodSupported(uint16_t method) {
    switch (method) {
    case kMethodStored:
    case kMethodDeflated:
    case kMethodBzip2:
    case kMethodLzma:
    case kMethodXz:
    case kMethodZstd:
    case kMethodZstdOld: return true;
    default: return false;
    }
}

std::string methodName(uint16_t method) {
    switch (method) {
    case kMethodStored: return "Stored";
    case 1: return "Shrink";
    case 2:
    case 3:
    case 4:
    case 5: return "Reduce";
    case 6: return "Implode";
    case kMethodDeflated: return "Deflate";
    case kMethodDeflate64: return "Deflate64";
    case 10: return "PKWARE DCL Implode";
    case kMethodBzip2: return "BZip2";
    case kMethodLzma: return "LZMA";
    case 18: return "IBM TERSE";
    case 19: return "IBM LZ77";
    case kMethodZstdOld:
    case kMethodZstd: return "Zstandard";
    case 94: return "MP3";
    case kMethodXz: return "XZ";
    case 96: return "JPEG";
    case 97: return "WavPack";
    case kMethodPpmd: return "PPMd";
    case kMethodWinZipAes: return "AES";
    default: return "method " + std::to_string(method);
    }
}

}  // namespace vantzip::zip
