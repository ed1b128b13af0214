#pragma once
// The archive window's saved placement: LastWindowPos of its section "Zip<n>" and the shared
// DefaultSplitWidth of section "Zip".

#include <optional>
#include <string>

namespace kelmar {

constexpr int kShowMaximized = 3;

struct WindowPos {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int showState = 0;
    int divider = 0;

    bool operator==(const WindowPos&) const = default;
};

// "Zip" followed by the window number.
std::string ArchiveWindowSection(int windowNumber);

// Six comma-separated numbers; a missing one counts as 0. Nothing for an empty text.
std::optional<WindowPos> ParseWindowPos(const std::string& text);
// "left,top,width,height,showState,divider" without blanks.
std::string FormatWindowPos(const WindowPos& pos);

// Read from and written to the INI file (a host path).
std::optional<WindowPos> ReadLastWindowPos(const std::string& iniFile, int windowNumber);
int ReadDefaultSplitWidth(const std::string& iniFile);
void WriteWindowPlacement(const std::string& iniFile, int windowNumber, const WindowPos& pos);

// Whether a saved rectangle has a size and fits the multiple-document area's client size.
bool FitsArea(const WindowPos& pos, int areaWidth, int areaHeight);

}  // namespace kelmar
