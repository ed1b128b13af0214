#include "controls/windowplacement.h"

#include "host/ini.h"

#include <array>
#include <string_view>

namespace kelmar {

namespace {

constexpr size_t kLastWindowPosLength = 80;

}  // namespace

std::string ArchiveWindowSection(int windowNumber) { return "Zip" + std::to_string(windowNumber); }

std::optional<WindowPos> ParseWindowPos(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::array<int, 6> numbers{};
    std::string_view rest(text);
    for (int& number : numbers) {
        const size_t comma = rest.find(',');
        number = host::ParseIniNumber(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return WindowPos{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
}

std::string FormatWindowPos(const WindowPos& pos) {
    return std::to_string(pos.left) + "," + std::to_string(pos.top) + "," + std::to_string(pos.width) + "," +
           std::to_string(pos.height) + "," + std::to_string(pos.showState) + "," + std::to_string(pos.divider);
}

std::optional<WindowPos> ReadLastWindowPos(const std::string& iniFile, int windowNumber) {
    std::string text = host::IniReadString(iniFile, ArchiveWindowSection(windowNumber), "LastWindowPos", "");
    if (text.size() > kLastWindowPosLength) text.resize(kLastWindowPosLength);
    return ParseWindowPos(text);
}

int ReadDefaultSplitWidth(const std::string& iniFile) { return host::IniReadInt(iniFile, "Zip", "DefaultSplitWidth", 0); }

void WriteWindowPlacement(const std::string& iniFile, int windowNumber, const WindowPos& pos) {
    host::IniWriteString(iniFile, ArchiveWindowSection(windowNumber), "LastWindowPos", FormatWindowPos(pos));
    host::IniWriteString(iniFile, "Zip", "DefaultSplitWidth", std::to_string(pos.divider));
}

bool FitsArea(const WindowPos& pos, int areaWidth, int areaHeight) {
    // The numbers come from the INI file and may be anything: edges are summed in 64 bits.
    return pos.width > 0 && pos.height > 0 && int64_t{pos.left} + pos.width <= areaWidth &&
           int64_t{pos.top} + pos.height <= areaHeight;
}

}  // namespace kelmar
