/*
 * Builds a ZIP archive in memory and writes it to disk in one go. Each entry adds a local header
 * and its raw bytes to one string and a matching central directory record to a second, and an end
 * record then says where that directory lies. Offsets are string lengths, so the three parts must
 * reach the file in the order local, central, end.
 */
#include "tests/archive/zipwriter.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>

namespace kelmar::testing {

namespace {

// Appends the low byte first, whatever the byte order of the host: 0x1234 becomes 34 12.
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// 2024-03-05 10:20 in DOS form.
constexpr uint16_t kDosTime = (10 << 11) | (20 << 5);
// Years count from 1980 above four bits of month and five of day: 44, 3 and 5 give 0x5865.
constexpr uint16_t kDosDate = ((2024 - 1980) << 9) | (3 << 5) | 5;

}  // namespace

bool WriteStoredZip(const std::string& hostPath, const std::vector<StoredEntry>& entries)
{
    std::string local, central;
    for (const StoredEntry& e : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // Must be taken before the header is appended, so that it points at the start of this
        // entry's header; the first entry gets 0.
        const uint32_t offset = static_cast<uint32_t>(local.size());
        const uint32_t size = static_cast<uint32_t>(e.data.size());
        Put32(local, 0x04034b50);
        Put16(local, 10);
        Put16(local, 0);
        Put16(local, 0);
        Put16(local, kDosTime);
        Put16(local, kDosDate);
        Put32(local, crc);
        // The compressed and the uncompressed size are the same, because the bytes are stored as
        // they are.
        Put32(local, size);
        Put32(local, size);
        Put16(local, static_cast<uint16_t>(e.name.size()));
        Put16(local, 0);
        local += e.name;
        local += e.data;

        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, kDosTime);
        Put16(central, kDosDate);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, size);
        Put16(central, static_cast<uint16_t>(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        const bool isDir = !e.name.empty() && e.name.back() == '/';
        Put32(central, isDir ? 0x10 : 0x20);
        Put32(central, offset);
        central += e.name;
    }
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, static_cast<uint16_t>(entries.size()));
    Put16(end, static_cast<uint16_t>(entries.size()));
    Put32(end, static_cast<uint32_t>(central.size()));
    // The central directory follows the local part directly, so the length of that part is the
    // directory's offset.
    Put32(end, static_cast<uint32_t>(local.size()));
    Put16(end, 0);
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << local << central << end;
    // Also false when the open failed, because the writes then leave the stream in its failed
    // state.
    return static_cast<bool>(out);
}

}  // namespace kelmar::testing
