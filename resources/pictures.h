#pragma once

// Qt resource paths of the pictures drawn by art/draw.py.

namespace kelmar {

inline constexpr const char* kProgramIconPath = ":/kelmar/kelmar.xpm";     // icon resource 2
inline constexpr const char* kToolbarImagesPath = ":/kelmar/toolbar.xpm";  // bitmap resource 2
inline constexpr const char* kSplashPath = ":/kelmar/splash.xpm";          // bitmap resource 188
inline constexpr int kToolbarImageSize = 32;

}  // namespace kelmar
