/*
 * Keeps one drive table for the whole process and answers path and drive questions from it.
 * CurrentDrives builds the table on first use from the ini file path and the environment, and the
 * lookups below go through it. Tables are immutable once shared, so a change swaps the pointer
 * under g_mutex, and a caller still holding the old pointer keeps a valid table.
 */
#include "host/drives.h"

#include "host/inipath.h"

#include <cstdlib>
#include <mutex>

namespace host {

namespace {

std::mutex g_mutex;
std::shared_ptr<const DriveTable> g_current;

DriveSources ProcessSources()
{
    DriveSources sources;
    sources.iniFile = IniPath();
    if (const char* drives = std::getenv("KELMAR_DRIVES")) sources.environment = std::string(drives);
    if (const char* home = std::getenv("HOME")) sources.homeDir = home;
    return sources;
}

std::shared_ptr<const DriveTable> BuildFromHost()
{
    return std::make_shared<const DriveTable>(DriveTable::Build(ProcessSources()));
}

}  // namespace

std::shared_ptr<const DriveTable> CurrentDrives()
{
    std::lock_guard lock(g_mutex);
    if (!g_current) g_current = BuildFromHost();
    return g_current;
}

void RememberCurrentDriveLetters()
{
    const DriveSources sources = ProcessSources();
    // Letters are stored only when the environment variable is unset; one set to an empty string
    // still counts as set.
    if (!sources.environment && !sources.iniFile.empty()) RememberDriveLetters(sources.iniFile, *CurrentDrives());
}

void RefreshDrives()
{
    RememberCurrentDriveLetters();
    auto table = BuildFromHost();
    std::lock_guard lock(g_mutex);
    g_current = std::move(table);
    RememberCurrentDriveLetters();
}

char HomeDriveLetter()
{
    const char* home = std::getenv("HOME");
    // Without an absolute HOME there is no letter, and 0 says so.
    if (home == nullptr || home[0] != '/') return 0;
    const std::string dir = NormaliseHostPath(home);
    for (const Drive& drive : CurrentDrives()->Drives())
        if (drive.hostDir == dir) return drive.letter;
    return 0;
}

void ReloadDrives()
{
    // Read again on next use, so that restoring a test's environment reads nothing meanwhile.
    std::lock_guard lock(g_mutex);
    g_current.reset();
}

void SetCurrentDrives(DriveTable table)
{
    // Allocated before locking, which keeps the locked part to the pointer swap.
    auto shared = std::make_shared<const DriveTable>(std::move(table));
    std::lock_guard lock(g_mutex);
    g_current = std::move(shared);
}

std::optional<std::string> DosToHost(std::string_view dosPath)
{
    return CurrentDrives()->ToHost(dosPath);
}

std::optional<std::string> HostToDos(std::string_view hostPath)
{
    return CurrentDrives()->ToDos(hostPath);
}

DriveKind DriveKindOf(char letter)
{
    return CurrentDrives()->KindOf(letter);
}

bool IsRemovableDrive(char letter)
{
    return CurrentDrives()->IsRemovable(letter);
}

}  // namespace host
