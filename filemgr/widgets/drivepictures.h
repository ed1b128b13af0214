#pragma once

#include "host/drives.h"

#include <QImage>

namespace kelmar {

// The four pictures of a drive button.
enum class DriveButtonState { Up, Down, Focus, Disabled };

inline constexpr int kDriveBitmapWidth = 48;
inline constexpr int kDriveBitmapHeight = 18;

// A 48 by 18 picture of the drive kind in the 16-colour palette, without the letter.
QImage DrawDrivePicture(host::DriveKind kind, DriveButtonState state);

// Paints the drive letter at the top right of a picture: "Times New Roman",
// normal weight, 5 pixels less high than the picture, 5 pixels from the right
// edge and 2 from the top, on a transparent background.
void PaintDriveLetter(QImage& picture, char letter);

}  // namespace kelmar
