#pragma once
// Starting programs: always with an argument vector, never through a shell, so that a file name
// cannot become a command. The shell installs the implementation that starts processes; tests
// install a recording one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts arguments[0] with the rest as its arguments. With watch, the launch watcher is told
    // when the process ends. The process id, or std::nullopt when the program could not start.
    virtual std::optional<std::int64_t> Start(const std::vector<std::string>& arguments, bool watch) = 0;
};

// Installs a starter (not owned; null uninstalls) and returns the one installed before.
ProgramStarter* SetProgramStarter(ProgramStarter* starter);
ProgramStarter* GetProgramStarter();

// Starts through the installed starter; std::nullopt when none is installed.
std::optional<std::int64_t> StartProgram(const std::vector<std::string>& arguments, bool watch);

// True while the process exists and has not ended (a zombie that nobody reaped has ended).
bool IsProcessRunning(std::int64_t pid);
// The process's parent, 0 when the process is not there.
std::int64_t ParentProcessOf(std::int64_t pid);

// True when some process of this user has the file open (one of its /proc/<pid>/fd entries is
// the same file): a program that handed the file to an instance already running.
bool IsFileOpenByAnyProcess(const std::string& hostPath);

}  // namespace host
