/*
 * Starts programs through one installed starter and answers questions about processes by reading
 * /proc. The starter is a single pointer shared by the whole process, and StartProgram gives no
 * process id while it is null. The process queries keep no state: each call reads /proc anew, so
 * an answer may be outdated as soon as it is returned.
 */
#include "host/programstart.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace host {

namespace {

ProgramStarter*& StarterSlot()
{
    static ProgramStarter* starter = nullptr;
    return starter;
}

bool AllDigits(const char* name)
{
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
    }
    return true;
}

// Compares device and inode, not names, so another path or hard link to the same file also
// matches. A directory that cannot be opened, such as that of another user's process, counts as
// not having the file open.
bool ProcessHasFileOpen(const std::string& fdDirectory, const struct stat& file)
{
    DIR* fds = opendir(fdDirectory.c_str());
    if (fds == nullptr) return false;
    bool open = false;
    while (!open) {
        const dirent* fd = readdir(fds);
        if (fd == nullptr) break;
        struct stat target {};
        // stat follows the descriptor's link, so target describes the open file and not the link.
        // AllDigits leaves out "." and "..".
        if (AllDigits(fd->d_name) && stat((fdDirectory + "/" + fd->d_name).c_str(), &target) == 0)
            open = target.st_dev == file.st_dev && target.st_ino == file.st_ino;
    }
    closedir(fds);
    return open;
}

// The fields of /proc/<pid>/stat after the command name (which is in parentheses and may hold
// blanks): the state first, then the parent. Empty when there is no such process.
std::string StatFieldsAfterName(std::int64_t pid)
{
    if (pid <= 0) return {};
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last parenthesis is searched for because the name may contain one: "12 (a) b) S 1 ..."
    // gives "S 1 ...".
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return {};
    return text.substr(close + 2);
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
    if (starter == nullptr || arguments.empty() || arguments.front().empty()) return std::nullopt;
    return starter->Start(arguments, watch);
}

bool IsProcessRunning(std::int64_t pid)
{
    const std::string fields = StatFieldsAfterName(pid);
    return !fields.empty() && fields[0] != 'Z' && fields[0] != 'X' && fields[0] != 'x';
}

std::int64_t ParentProcessOf(std::int64_t pid)
{
    const std::string fields = StatFieldsAfterName(pid);
    // Skips the state letter and its blank: from "S 1 ..." atoll reads 1 and stops at the next
    // blank.
    return fields.size() > 2 ? std::atoll(fields.c_str() + 2) : 0;
}

bool IsFileOpenByAnyProcess(const std::string& hostPath)
{
    struct stat file {};
    if (stat(hostPath.c_str(), &file) != 0) return false;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return false;
    bool open = false;
    while (!open) {
        const dirent* process = readdir(processes);
        if (process == nullptr) break;
        // Directories of processes are named by their number; other entries of /proc, such as
        // "self", are skipped.
        if (AllDigits(process->d_name))
            open = ProcessHasFileOpen(std::string("/proc/") + process->d_name + "/fd", file);
    }
    closedir(processes);
    return open;
}

}  // namespace host
