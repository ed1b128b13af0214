#pragma once
// The texts of the archive window's status bar panes: the selection (panes 0 to 3) and the
// current directory's totals (panes 5 to 8).

#include "archive/zipnode.h"

#include <array>
#include <string>
#include <vector>

namespace kelmar {

// "%5.1lfK" of sum * 0.001 up to 1,000,000 bytes, "%5.1lfM" of sum * 0.000001 beyond.
std::string SizeStatusText(double bytes);
// "%2d%%" of trunc((1 - compressed / uncompressed) * 100); " 0%" when uncompressed is 0.
std::string RatioStatusText(double uncompressed, double compressed);

// Panes 0 to 3 for the selected files.
std::array<std::string, 4> SelectionStatusTexts(const std::vector<const ZIPNODE*>& selectedFiles);

// Panes 5 to 8 for a directory: its direct files counted, all files below it summed.
std::array<std::string, 4> DirectoryStatusTexts(const ZIPNODE& directory);

}  // namespace kelmar
