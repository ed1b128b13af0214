#pragma once

// Start-up decisions without windows: the main window's saved placement, which archives to
// reopen, and which document type opens a file.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelmar {

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int showState = 1;         // 3: maximized
    std::optional<int> extra;  // child windows: the width of the left pane
};

// "left,top,width,height,show[,extra]"; nullopt for an empty text or fewer than four numbers.
// A damaged one (a size of nothing or less, edges beyond the 16-bit range of window positions)
// is refused too, so that the window keeps its default placement.
std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text);
std::string FormatWindowPlacement(const WindowPlacement& placement);

struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The placement moved and shrunk as little as needed to lie wholly inside the area (a screen's
// available area), so that a saved window is never larger than the screen or out of sight.
WindowPlacement ClampToArea(WindowPlacement placement, const ScreenArea& area);

// How far a window manager's frame reaches beyond the client on each side.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The client rectangle of a window whose frame, title bar included, takes the placement's
// rectangle brought inside the area: the whole frame stays on the screen.
ScreenArea ClientRectForFrame(const WindowPlacement& frame, const FrameMargins& margins, const ScreenArea& area);

// A window's frame when nothing was saved: three quarters of the area each way, centred.
WindowPlacement FirstStartPlacement(const ScreenArea& area);

// The most windows of one kind that start-up reopens; a damaged count must not open windows until
// memory runs out.
constexpr int kMostRestoredWindows = 64;

// The last four characters equal ".exe" without regard to case.
bool IsSelfExtractingName(const std::string& path);

// ArchiveFile of "Zip1" .. "Zip<OpenArchives>" (at most kMostRestoredWindows) to reopen: not empty, not on a removable drive,
// existing.
std::vector<std::string> ArchivesToReopen(const std::string& iniPath, const std::function<bool(char)>& isRemovableDrive,
                                          const std::function<bool(const std::string&)>& exists);

// The drive and directory of a chosen file, as LastOpenDirectory [Zip] keeps them: "c:\\data" for
// "c:\\data\\a.zip", "c:\\" for a file in the root.
std::string DriveAndDirectoryOf(const std::string& dosPath);

// The welcome dialog is shown when ShowWelcome [General] equals "TRUE" without regard to case.
bool ShouldShowWelcome(const std::string& iniPath);

}  // namespace kelmar
