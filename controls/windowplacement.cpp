/*
 * Turns an archive window's position into INI text and back. Each window number has its own
 * section, while the divider is also kept as a default shared by them all.
 */
#include "controls/windowplacement.h"

#include "host/ini.h"

#include <string_view>

namespace kelmar {

namespace {

constexpr size_t kLastWindowPosLength = 80;

}  // namespace

std::string ArchiveWindowSection(int windowNumber)
{
    return "Zip" + std::to_string(windowNumber);
}

std::optional<WindowPos> ParseWindowPos(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    std::vector<int32_t> numbers = host::ParseIniNumbers(text);
    // Pads a short list with zeros and drops surplus numbers: "10,20,300" gives height, showState
    // and divider 0.
    numbers.resize(6);
    return WindowPos{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
}

std::string FormatWindowPos(const WindowPos& pos)
{
    return std::to_string(pos.left) + "," + std::to_string(pos.top) + "," + std::to_string(pos.width) + "," +
           std::to_string(pos.height) + "," + std::to_string(pos.showState) + "," + std::to_string(pos.divider);
}

std::optional<WindowPos> ReadLastWindowPos(const std::string& iniFile, int windowNumber)
{
    std::string text = host::IniReadString(iniFile, ArchiveWindowSection(windowNumber), "LastWindowPos", "");
    // Six 32-bit numbers with signs and commas take at most 6 * 11 + 5 = 71 characters, so text
    // written by FormatWindowPos is not cut.
    if (text.size() > kLastWindowPosLength) text.resize(kLastWindowPosLength);
    return ParseWindowPos(text);
}

int ReadDefaultSplitWidth(const std::string& iniFile)
{
    return host::IniReadInt(iniFile, "Zip", "DefaultSplitWidth", 0);
}

void WriteWindowPlacement(const std::string& iniFile, int windowNumber, const WindowPos& pos)
{
    host::IniWriteString(iniFile, ArchiveWindowSection(windowNumber), "LastWindowPos", FormatWindowPos(pos));
    // The window written last decides the shared default.
    host::IniWriteString(iniFile, "Zip", "DefaultSplitWidth", std::to_string(pos.divider));
}

// A rectangle ending exactly at the area's edge still fits, such as left 700 and width 100 in 800.
bool FitsArea(const WindowPos& pos, int areaWidth, int areaHeight)
{
    // The numbers come from the INI file and may be anything: edges are summed in 64 bits.
    return pos.width > 0 && pos.height > 0 && int64_t{pos.left} + pos.width <= areaWidth &&
           int64_t{pos.top} + pos.height <= areaHeight;
}

}  // namespace kelmar
