/*
 * Turns file sizes into the short texts of the status bar. Both array functions return count,
 * uncompressed size, compressed size and ratio in that order, so the caller can write them to four
 * panes in a row; one sums a list of nodes, the other asks for a directory's totals.
 */
#include "archivewin/statustexts.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kelmar {

namespace {

// This bound is a power of two and so exact as a double; converting it back stays in range.
constexpr double kLowestRatio = static_cast<double>(std::numeric_limits<long long>::min());

std::string Format(const char* format, double value)
{
    char buffer[64];
    // snprintf cuts a text that is too long for the buffer instead of writing past it.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string FormatInt(const char* format, long long value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string SizeStatusText(double bytes)
{
    // 1,000,000 bytes still give "1000.0K"; 1,500,000 give "  1.5M".
    if (bytes <= 1000000.0) return Format("%5.1fK", bytes * 0.001);
    return Format("%5.1fM", bytes * 0.000001);
}

std::string RatioStatusText(double uncompressed, double compressed)
{
    // Avoids the division by zero. Otherwise 200 bytes packed to 50 give 75%, and 100 grown to 150
    // give -50%; sizes are not negative, so the ratio cannot pass 100 and needs just a lower
    // bound.
    if (uncompressed == 0.0) return " 0%";
    // Sizes read from an archive may claim vastly more compressed than uncompressed bytes; the
    // ratio is held within a long long so that converting it stays defined.
    const double ratio = (1.0 - compressed / uncompressed) * 100.0;
    return FormatInt("%2lld%%", static_cast<long long>(std::max(ratio, kLowestRatio)));
}

std::array<std::string, 4> SelectionStatusTexts(const std::vector<const ZIPNODE*>& selectedFiles)
{
    double uncompressed = 0;
    double compressed = 0;
    for (const ZIPNODE* file : selectedFiles) {
        if (!file) continue;
        uncompressed += static_cast<double>(file->size);
        compressed += static_cast<double>(file->compressedSize);
    }
    return {FormatInt("%lld file(s) selected", static_cast<long long>(selectedFiles.size())),
            SizeStatusText(uncompressed), SizeStatusText(compressed), RatioStatusText(uncompressed, compressed)};
}

std::array<std::string, 4> DirectoryStatusTexts(const ZIPNODE& directory)
{
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    // Totals takes the compressed sum first, unlike RatioStatusText; both have the same type, so
    // the compiler would not notice a swap.
    Totals(&directory, compressed, uncompressed);
    const double u = static_cast<double>(uncompressed);
    const double c = static_cast<double>(compressed);
    return {FormatInt("%lld total file(s)", CountFiles(&directory)), SizeStatusText(u), SizeStatusText(c),
            RatioStatusText(u, c)};
}

}  // namespace kelmar
