/*
 * Small helpers that the archive document uses to reach its INI settings, the disk and the
 * application. The INI functions resolve the file through ZipIniFile on each call, so a changed
 * setting takes effect at once. The disk functions take DOS paths, translate them for the host and
 * report failure in their result. The last two functions forward to the application services and
 * do nothing when there are none.
 */
#include "archive/zipdocsupport.h"

#include "archive/opsupport.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "appcore/appservices.h"
#include "appcore/settings.h"

#include <filesystem>
#include <sys/stat.h>
#include <fstream>

namespace kelmar {

std::string ZipIniFile()
{
    const std::string& configured = CurrentSettings().IniPath;
    return configured.empty() ? host::IniPath() : configured;
}

std::string ReadZipKey(const std::string& key)
{
    return host::IniReadString(ZipIniFile(), "Zip", key, "");
}

void WriteZipKey(const std::string& key, const std::string& value)
{
    host::IniWriteString(ZipIniFile(), "Zip", key, value);
}

std::string ReadWindowKey(int windowNumber, const std::string& key)
{
    // The number is appended to the section name: window 2 uses section "Zip2", apart from the
    // shared "Zip" section.
    return host::IniReadString(ZipIniFile(), "Zip" + std::to_string(windowNumber), key, "");
}

void WriteWindowKey(int windowNumber, const std::string& key, const std::string& value)
{
    host::IniWriteString(ZipIniFile(), "Zip" + std::to_string(windowNumber), key, value);
}

bool RemoveArchiveFile(const std::string& dosPath)
{
    auto hostPath = host::DosToHost(dosPath);
    if (!hostPath) return false;
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is refused here, although
    // CanOpenForReading accepts one that leads to a regular file. A missing file is refused as
    // well.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*hostPath, ec))) return false;
    return std::filesystem::remove(*hostPath, ec) && !ec;
}

bool CreateEmptyFile(const std::string& dosPath)
{
    auto hostPath = host::DosToHost(dosPath);
    if (!hostPath) return false;
    // Opening with trunc also empties a file that already exists, so a caller that wants to keep
    // its contents has to check first.
    std::ofstream out(*hostPath, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out);
}

bool CanOpenForReading(const std::string& dosPath)
{
    auto hostPath = host::DosToHost(dosPath);
    std::error_code ec;
    // Only a regular file is an archive: opening a FIFO or a device would wait for a writer.
    if (!hostPath || !std::filesystem::is_regular_file(*hostPath, ec)) return false;
    std::ifstream in(*hostPath, std::ios::binary);
    return static_cast<bool>(in);
}

std::string SpelledFileName(const std::string& dosPath)
{
    auto hostPath = host::DosToHost(dosPath);
    if (!hostPath) return FileNameOf(dosPath);
    const std::string name = std::filesystem::path(*hostPath).filename().string();
    return name.empty() ? FileNameOf(dosPath) : name;
}

std::string EnterableOr(const std::string& directory)
{
    auto status = host::GetFileStatus(directory);
    return status && status->isDirectory ? directory : "c:\\";
}

std::string DirectoryPartOf(const std::string& path)
{
    std::size_t sep = path.find_last_of("\\/");
    // Without a separator only a drive can be split off: "c:a.zip" gives "c:\", while "a.zip"
    // gives an empty string.
    if (sep == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "\\" : "";
    // The root keeps its backslash, because "c:" alone would mean the current directory of the
    // drive: "c:\a.zip" gives "c:\", but "c:\data\a.zip" gives "c:\data".
    if (sep == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, sep);
}

std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with)
{
    std::size_t at = text.find(what);
    // Text that does not contain the searched part is returned unchanged.
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

void ForgetRecentFile(const std::string& path)
{
    if (AppServices* app = GetAppServices()) app->RemoveFromRecentFiles(path);
}

void RefreshFileManagersOf(const std::string& archivePath, bool reread)
{
    if (AppServices* app = GetAppServices()) app->RefreshFileManagers(DirectoryPartOf(archivePath), reread);
}

}  // namespace kelmar
