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
    if (const char* drives = std::getenv("KELMAR_DRIVES"))
        sources.environment = std::string(drives);
    return sources;
}

}  // namespace

std::shared_ptr<const DriveTable> CurrentDrives()
{
    std::lock_guard lock(g_mutex);
    if (!g_current)
        g_current = std::make_shared<const DriveTable>(DriveTable::Build(ProcessSources()));
    return g_current;
}

void ReloadDrives()
{
    // Read again on next use, so that restoring a test's environment reads nothing meanwhile.
    std::lock_guard lock(g_mutex);
    g_current.reset();
}

void SetCurrentDrives(DriveTable table)
{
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
