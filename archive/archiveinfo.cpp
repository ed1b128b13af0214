#include "archive/archiveinfo.h"

#include "bridge/bridge.h"
#include "host/filestat.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <limits>

namespace kelmar {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string LastModifiedText(const std::string& archivePath)
{
    if (!host::PathExists(archivePath)) return "Never";
    auto status = host::GetFileStatus(archivePath);
    if (!status) return "Unknown";
    std::time_t t = static_cast<std::time_t>(status->mtime);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return "Unknown";
    // Four-digit years, so that 2000 does not sort before 1999.
    return Format("%02d/%02d/%04d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour,
                  local.tm_min);
}

}  // namespace

namespace {

// 1234567 -> "1,234,567"; sizes past 4 GiB get every group of three.
std::string Grouped(uint64_t n)
{
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

std::string FormatInformationSize(uint64_t n)
{
    if (n >= 1000000) return Format("%.1fM (", static_cast<double>(n) * 0.000001) + Grouped(n) + " bytes)";
    if (n < 1000) return Format("%" PRIu64 " bytes", n);
    return Format("%.1fK (", static_cast<double>(n) * 0.001) + Grouped(n) + " bytes)";
}

std::string FormatInformationRatio(uint64_t compressed, uint64_t uncompressed)
{
    if (uncompressed < 1) return "0%";
    const double saving = (1.0 - static_cast<double>(compressed) / static_cast<double>(uncompressed)) * 100.0;
    // An archive may claim vastly more compressed than uncompressed bytes; the saving is held
    // within an int so that converting it stays defined.
    return Format("%d%%", static_cast<int>(std::max(saving, static_cast<double>(std::numeric_limits<int>::min()))));
}

std::string FormatTitleSize(uint64_t n)
{
    if (n >= 1000000) return Format("%.2fM", static_cast<double>(n) * 0.000001);
    return Format("%.1fK", static_cast<double>(n) * 0.001);
}

ArchiveInformationTexts ArchiveInformationFor(const ZIPNODE* root, const std::string& archivePath)
{
    ArchiveInformationTexts texts;
    texts.archive = FullPath(root);
    texts.lastModified = LastModifiedText(archivePath);
    // An archive not written yet has no entries; counting it would only bring the engine's error.
    const int64_t count = host::PathExists(archivePath) ? CountEntries(archivePath, true) : 0;
    texts.total = count < 1 ? "0" : std::to_string(count);
    uint64_t compressed = 0, uncompressed = 0;
    Totals(root, compressed, uncompressed);
    texts.compressedSize = FormatInformationSize(compressed);
    texts.uncompressedSize = FormatInformationSize(uncompressed);
    texts.ratio = FormatInformationRatio(compressed, uncompressed);
    return texts;
}

}  // namespace kelmar
