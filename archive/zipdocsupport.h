#pragma once
// Services of the archive document on the INI file, the disk and the application. Internal to
// kelmar_archive.

#include <string>

namespace kelmar {

// KELMAR.INI of the running program (host path).
std::string ZipIniFile();
std::string ReadZipKey(const std::string& key);
void WriteZipKey(const std::string& key, const std::string& value);
// Keys of the window's numbered section "Zip"n.
std::string ReadWindowKey(int windowNumber, const std::string& key);
void WriteWindowKey(int windowNumber, const std::string& key, const std::string& value);

// Removes a regular file at a DOS path; false when it cannot be removed or is no file.
bool RemoveArchiveFile(const std::string& dosPath);
bool CreateEmptyFile(const std::string& dosPath);
// True for a regular file (or a link to one) that can be opened for reading.
bool CanOpenForReading(const std::string& dosPath);
// The file name of a path as the directory on disk spells it.
std::string SpelledFileName(const std::string& dosPath);
// The directory when it can be entered, else the root of drive C.
std::string EnterableOr(const std::string& directory);
// Drive and directory of a path ("c:\data" or "c:\" for a drive root).
std::string DirectoryPartOf(const std::string& path);

// text with the first what replaced by with ("%1" of a numbered message).
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with);

void ForgetRecentFile(const std::string& path);
// Refreshes the file manager windows that show the directory of an archive path.
void RefreshFileManagersOf(const std::string& archivePath, bool reread);

}  // namespace kelmar
