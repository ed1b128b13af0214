#pragma once
// The texts of the Archive Information dialog and the size formats of the archive document.

#include "archive/archivedialogs.h"
#include "archive/zipnode.h"

#include <cstdint>
#include <string>

namespace kelmar {

// "45.7K (45,678 bytes)", "1.2M (1,234,567 bytes)", "999 bytes".
std::string FormatInformationSize(uint64_t n);
// "0%" for nothing uncompressed, else the integer part of the saving in percent.
std::string FormatInformationRatio(uint64_t compressed, uint64_t uncompressed);
// The dialog's fields for a tree; archivePath is the archive file as the disk spells it.
ArchiveInformationTexts ArchiveInformationFor(const ZIPNODE* root, const std::string& archivePath);

// The title's size: "%.2lfM" from 1,000,000 bytes up, else "%.1lfK".
std::string FormatTitleSize(uint64_t n);

}  // namespace kelmar
