/*
 * Computes CRC-32 through libdeflate; a new run starts from 0.
 */
#include "crc32.h"

#include <libdeflate.h>

namespace vantzip::zip {

uint32_t crc32Update(uint32_t crc, const void* data, std::size_t n)
{
    return libdeflate_crc32(crc, data, n);
}

}  // namespace vantzip::zip
