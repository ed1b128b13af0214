#include "host/programstart.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

namespace host {

namespace {

ProgramStarter*& StarterSlot()
{
    static ProgramStarter* starter = nullptr;
    return starter;
}

bool AllDigits(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

bool ProcessHasFileOpen(const std::string& fdDirectory, const struct stat& file)
{
    DIR* fds = opendir(fdDirectory.c_str());
    if (fds == nullptr)
        return false;
    bool open = false;
    while (!open) {
        const dirent* fd = readdir(fds);
        if (fd == nullptr)
            break;
        struct stat target {};
        if (AllDigits(fd->d_name) && stat((fdDirectory + "/" + fd->d_name).c_str(), &target) == 0)
            open = target.st_dev == file.st_dev && target.st_ino == file.st_ino;
    }
    closedir(fds);
    return open;
}

}  // namespace

ProgramStarter* SetProgramStarter(ProgramStarter* starter)
{
    ProgramStarter* previous = StarterSlot();
    StarterSlot() = starter;
    return previous;
}

ProgramStarter* GetProgramStarter()
{
    return StarterSlot();
}

std::optional<std::int64_t> StartProgram(const std::vector<std::string>& arguments, bool watch)
{
    ProgramStarter* starter = GetProgramStarter();
    if (starter == nullptr || arguments.empty() || arguments.front().empty())
        return std::nullopt;
    return starter->Start(arguments, watch);
}

bool IsFileOpenByAnyProcess(const std::string& hostPath)
{
    struct stat file {};
    if (stat(hostPath.c_str(), &file) != 0)
        return false;
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return false;
    bool open = false;
    while (!open) {
        const dirent* process = readdir(processes);
        if (process == nullptr)
            break;
        if (AllDigits(process->d_name))
            open = ProcessHasFileOpen(std::string("/proc/") + process->d_name + "/fd", file);
    }
    closedir(processes);
    return open;
}

}  // namespace host
