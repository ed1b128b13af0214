/*
 * Turns saved ini text and screen measurements into start-up decisions without creating a window.
 * Parsing refuses placements that make no sense on any screen, and clamping fits an accepted one
 * to the screen at hand. Drive and file checks come in as callbacks, so the choice of archives
 * needs no access to the disk beyond the ini file.
 */
#include "shell/startup.h"

#include "host/ini.h"
#include "host/textcase.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace kelmar {

std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    const std::vector<int32_t> numbers = host::ParseIniNumbers(text);
    if (numbers.size() < 4) return std::nullopt;
    constexpr int64_t kLimit = 32767;
    // Takes 64 bits because the sum of two 32-bit numbers can overflow. For "32000,0,800,600" the
    // left edge passes, but the right edge is 32800 and the text is refused.
    const auto outside = [](int64_t v) { return v < -kLimit || v > kLimit; };
    if (numbers[2] <= 0 || numbers[3] <= 0 || outside(numbers[0]) || outside(numbers[1]) ||
        outside(int64_t{numbers[0]} + numbers[2]) || outside(int64_t{numbers[1]} + numbers[3]))
        return std::nullopt;
    WindowPlacement p;
    p.left = numbers[0];
    p.top = numbers[1];
    p.width = numbers[2];
    p.height = numbers[3];
    // Older or shorter texts are accepted: with four numbers showState keeps its default of 1 and
    // extra stays unset.
    if (numbers.size() > 4) p.showState = numbers[4];
    if (numbers.size() > 5) p.extra = numbers[5];
    return p;
}

std::string FormatWindowPlacement(const WindowPlacement& p)
{
    std::ostringstream out;
    out << p.left << ',' << p.top << ',' << p.width << ',' << p.height << ',' << p.showState;
    if (p.extra) out << ',' << *p.extra;
    return out.str();
}

WindowPlacement ClampToArea(WindowPlacement placement, const ScreenArea& area)
{
    // The size is cut first, so that the upper bound of each clamp is not below the lower one, as
    // std::clamp requires. In an area from 0 to 1920, a window 800 wide at 1500 moves to 1120.
    placement.width = std::min(placement.width, area.width);
    placement.height = std::min(placement.height, area.height);
    placement.left = std::clamp(placement.left, area.left, area.left + area.width - placement.width);
    placement.top = std::clamp(placement.top, area.top, area.top + area.height - placement.height);
    return placement;
}

ScreenArea ClientRectForFrame(const WindowPlacement& frame, const FrameMargins& margins, const ScreenArea& area)
{
    const WindowPlacement shown = ClampToArea(frame, area);
    const int minimum = 1;
    // With margins of 4 left and right, a frame 800 wide at 100 gives a client 792 wide at 104.
    // Margins wider than the frame still leave one pixel.
    return {shown.left + margins.left, shown.top + margins.top,
            std::max(minimum, shown.width - margins.left - margins.right),
            std::max(minimum, shown.height - margins.top - margins.bottom)};
}

WindowPlacement FirstStartPlacement(const ScreenArea& area)
{
    WindowPlacement placement;
    // Multiplied before dividing, since 3 / 4 alone is 0 in integers: a width of 1366 gives 1024,
    // and the left edge lies 171 in.
    placement.width = area.width * 3 / 4;
    placement.height = area.height * 3 / 4;
    placement.left = area.left + (area.width - placement.width) / 2;
    placement.top = area.top + (area.height - placement.height) / 2;
    return placement;
}

bool IsSelfExtractingName(const std::string& path)
{
    // The length test guards the subtraction, which would wrap around for a shorter path.
    return path.size() >= 4 && host::AsciiLower(path.substr(path.size() - 4)) == ".exe";
}

std::vector<std::string> ArchivesToReopen(const std::string& iniPath, const std::function<bool(char)>& isRemovableDrive,
                                          const std::function<bool(const std::string&)>& exists)
{
    std::vector<std::string> archives;
    // A negative count runs the loop zero times.
    const int count = std::min(host::IniReadInt(iniPath, "General", "OpenArchives", 0), kMostRestoredWindows);
    for (int i = 1; i <= count; ++i) {
        const std::string path = host::IniReadString(iniPath, "Zip" + std::to_string(i), "ArchiveFile", "");
        if (path.empty()) continue;
        // Tested before exists(), so the file on a removable drive is not looked for.
        if (path.size() > 1 && path[1] == ':' && isRemovableDrive(host::AsciiUpper(path[0]))) continue;
        if (!exists(path)) continue;
        archives.push_back(path);
    }
    return archives;
}

std::string DriveAndDirectoryOf(const std::string& dosPath)
{
    const auto slash = dosPath.find_last_of('\\');
    if (slash == std::string::npos) return dosPath.substr(0, 2);
    std::string directory = dosPath.substr(0, slash);
    // For "c:\a.zip" the cut leaves "c:", which in DOS means the current directory of the drive;
    // the backslash makes it the root again.
    if (directory.size() == 2 && directory[1] == ':') directory += '\\';
    return directory;
}

bool ShouldShowWelcome(const std::string& iniPath)
{
    // A missing entry reads as "TRUE", so the dialog appears until the setting says otherwise.
    return host::AsciiLower(host::IniReadString(iniPath, "General", "ShowWelcome", "TRUE")) == "true";
}

}  // namespace kelmar
