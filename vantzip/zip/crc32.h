#pragma once
#include <cstddef>
#include <cstdint>

namespace vantzip::zip {

// CRC-32 as ZIP uses it; continue a running value by passing the previous result.
uint32_t crc32Update(uint32_t crc, const void* data, std::size_t n);

}  // namespace vantzip::zip
