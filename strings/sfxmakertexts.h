#pragma once
// The texts of making a self-extracting program: the target dialog and the messages of the copy
// and of fixing the archive's offsets behind the stub.

namespace kelmar {

inline constexpr const char* kSfxDialogTitle = "Make Self-extracting Zip";
// The self-extracting document type's filter name and extension.
inline constexpr const char* kSfxFilterName = "Self-extract Files (*.exe)";
inline constexpr const char* kSfxExtension = ".exe";

inline constexpr const char* kSfxNoBuffer = "Could not allocate memory for buffer";
inline constexpr const char* kSfxCannotOpenZip = "Could not open .ZIP file";
inline constexpr const char* kSfxEmptyZip = "Cannot convert empty .ZIP file";
inline constexpr const char* kSfxCannotOpenExe = "Could not open .EXE file";
inline constexpr const char* kSfxStubMissing = "The self-extracting program is missing from this copy of Kelmar";
inline constexpr const char* kSfxReadError = "Error reading input file, operation aborted";
inline constexpr const char* kSfxWriteError = "Error writing to output file, operation aborted";
inline constexpr const char* kSfxEmptyWorkingFile = "Empty working file--not usable";
inline constexpr const char* kSfxCannotOpenDestination = "Could not open destination file";
inline constexpr const char* kSfxNoEmbeddedZip = "No embedded ZIP file found";
inline constexpr const char* kSfxStructureError = "Embedded ZIP file has structure error";
inline constexpr const char* kSfxMultiVolume = "Multi-volume ZIP files not supported";
inline constexpr const char* kSfxTooLarge = "The archive is too large to be made self-extracting";

}  // namespace kelmar
