/*
 * Finds the files that make up one archive and lets them be read as a single range of bytes.
 * volumeFiles() turns a path into an ordered list, VolumeSetInput::open() gives each file its
 * start offset in that range, and readAt() maps offsets back to the files. The order of the list
 * is therefore the order of the bytes. Whether the set is split into disks matters only to
 * diskStart() and lastDisk(), not to reading.
 */
#include "volume_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>

namespace vantzip::zip {

namespace {

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWithNoCase(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - std::ptrdiff_t(tail.size()), [](char a, char b) {
        // tolower() is undefined for negative values other than EOF, which a plain char can give
        // for bytes above 127.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string numbered(const std::string& base, const char* format, unsigned n)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, format, n);
    return base + suffix;
}

// base.001, base.002, ... as long as they exist.
std::vector<std::string> numberedPieces(const std::string& base)
{
    std::vector<std::string> pieces;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string piece = numbered(base, ".%03u", n);
        // The first gap ends the set: with .001, .002 and .004 present, two pieces are returned.
        // Numbers above 999 simply get longer, as in .1000.
        if (!isFile(piece)) break;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// stem.z01, stem.z02, ... (".Z01" when the archive's extension is upper case).
std::vector<std::string> splitDisks(const std::string& zipPath)
{
    // The path must end in .zip in some case, which volumeFiles() has checked; a shorter path
    // would make the subtraction wrap around. Only the first letter of the extension decides the
    // case, so a.Zip looks for a.Z01.
    const std::string stem = zipPath.substr(0, zipPath.size() - 4);
    const bool upper = zipPath[zipPath.size() - 3] == 'Z';
    std::vector<std::string> disks;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string disk = numbered(stem, upper ? ".Z%02u" : ".z%02u", n);
        if (!isFile(disk)) break;
        disks.push_back(std::move(disk));
    }
    return disks;
}

}  // namespace

std::vector<std::string> volumeFiles(const std::string& hostPath, bool* splitSet)
{
    if (splitSet) *splitSet = false;
    if (endsWithNoCase(hostPath, ".001") && isFile(hostPath))
        return numberedPieces(hostPath.substr(0, hostPath.size() - 4));
    // The path may name the whole archive when only its pieces exist: a.zip is missing but
    // a.zip.001 is there. If there are no pieces either, the path itself is returned, so that
    // opening it reports the error.
    if (!isFile(hostPath)) {
        std::vector<std::string> pieces = numberedPieces(hostPath);
        if (!pieces.empty()) return pieces;
        return {hostPath};
    }
    if (endsWithNoCase(hostPath, ".zip")) {
        std::vector<std::string> disks = splitDisks(hostPath);
        if (!disks.empty()) {
            if (splitSet) *splitSet = true;
            // The .zip file is the last disk of a split set, so it goes behind the numbered ones.
            disks.push_back(hostPath);
            return disks;
        }
    }
    return {hostPath};
}

std::unique_ptr<VolumeSetInput> VolumeSetInput::open(const std::vector<std::string>& files, bool splitSet,
                                                     int* errorOut)
{
    std::unique_ptr<VolumeSetInput> set(new VolumeSetInput);
    set->m_splitSet = splitSet;
    for (const std::string& f : files) {
        Part part;
        part.file = FileInput::open(f, errorOut);
        if (!part.file) return nullptr;
        // Files of 100, 50 and 70 bytes start at 0, 100 and 150, and the set has 220 bytes.
        part.start = set->m_size;
        set->m_size += part.file->size();
        set->m_parts.push_back(std::move(part));
    }
    if (set->m_parts.empty()) {
        // With an empty list no file was opened that could have set the error.
        if (errorOut) *errorOut = ENOENT;
        return nullptr;
    }
    return set;
}

bool VolumeSetInput::readAt(uint64_t offset, void* buffer, std::size_t n)
{
    // Compared by subtraction, because offset + n could overflow.
    if (offset > m_size || n > m_size - offset) return false;
    // Finds the first part that starts after offset; the one before it is where reading begins.
    // With starts 0, 100 and 150, offset 120 gives the third part, so i is 1. The first part
    // starts at 0, so there is one before it for any offset.
    auto first =
        std::upper_bound(m_parts.begin(), m_parts.end(), offset, [](uint64_t o, const Part& p) { return o < p.start; });
    std::size_t i = std::size_t(first - m_parts.begin()) - 1;
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        // Empty parts, and the end of the one just read, are stepped over.
        while (i < m_parts.size() && offset >= m_parts[i].start + m_parts[i].file->size()) ++i;
        if (i == m_parts.size()) return false;
        const uint64_t inPart = offset - m_parts[i].start;
        // Reading 40 bytes from 120 takes 30 from the second of those parts, then 10 from the
        // third.
        const std::size_t take = std::size_t(std::min<uint64_t>(n, m_parts[i].file->size() - inPart));
        if (!m_parts[i].file->readAt(inPart, out, take)) return false;
        out += take;
        n -= take;
        offset += take;
    }
    return true;
}

std::optional<uint64_t> VolumeSetInput::diskStart(uint32_t disk)
{
    // Numbered pieces are plain cuts of one archive, so disk 0 is the only disk and offsets count
    // from the start of the whole.
    if (!m_splitSet) return disk == 0 ? std::optional<uint64_t>(0) : std::nullopt;
    if (disk >= m_parts.size()) return std::nullopt;
    return m_parts[disk].start;
}

uint32_t VolumeSetInput::lastDisk() const
{
    // The subtraction cannot wrap, since open() refuses an empty set.
    return m_splitSet ? uint32_t(m_parts.size() - 1) : 0;
}

std::unique_ptr<ArchiveInput> openFileOrVolumeSet(const std::string& hostPath, int* errorOut, bool* multiVolumeOut)
{
    bool splitSet = false;
    std::vector<std::string> files = volumeFiles(hostPath, &splitSet);
    if (multiVolumeOut) *multiVolumeOut = files.size() > 1;
    // A path for which nothing was found also comes here as a list of one, and FileInput::open()
    // deals with it.
    if (files.size() == 1) return FileInput::open(files.front(), errorOut);
    return VolumeSetInput::open(files, splitSet, errorOut);
}

}  // namespace vantzip::zip
