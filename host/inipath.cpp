/*
 * Works out the INI file's path for this process, and from it the path of REG.DAT in the same
 * directory. The environment, program directory and home directory are gathered into one struct
 * first; IniPathFrom then chooses from that struct and touches the file system just to test for a
 * portable copy. Nothing is cached, so a changed environment or a newly created portable file can
 * change the answer between two calls.
 */
#include "host/inipath.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

constexpr const char* kIniName = "KELMAR.INI";

std::optional<std::string> Environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string ProgramDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the string is built from the returned length; an
    // error (-1) or an empty result gives an empty directory.
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    // For a program directly under the root the slash is kept: "/prog" gives "/", because an empty
    // string would read as an unknown directory.
    return slash == std::string::npos ? std::string{} : path.substr(0, slash == 0 ? 1 : slash);
}

std::string Join(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool IsWritableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

IniPathInputs CurrentIniPathInputs()
{
    IniPathInputs inputs;
    inputs.kelmarIni = Environment("KELMAR_INI");
    inputs.programDir = ProgramDirectory();
    inputs.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    inputs.home = Environment("HOME");
    // An empty HOME counts as unset; the passwd entry of the real user id then supplies the
    // directory.
    if (!inputs.home || inputs.home->empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
            inputs.home = std::string(entry->pw_dir);
    }
    return inputs;
}

std::string IniPathFrom(const IniPathInputs& inputs)
{
    if (inputs.kelmarIni && !inputs.kelmarIni->empty()) return *inputs.kelmarIni;
    if (!inputs.programDir.empty()) {
        const std::string portable = Join(inputs.programDir, kIniName);
        if (IsWritableFile(portable)) return portable;
    }
    // XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
    if (inputs.xdgConfigHome && !inputs.xdgConfigHome->empty() && inputs.xdgConfigHome->front() == '/')
        return Join(Join(*inputs.xdgConfigHome, "kelmar"), kIniName);
    if (inputs.home && !inputs.home->empty()) return Join(Join(Join(*inputs.home, ".config"), "kelmar"), kIniName);
    // With an empty programDir this is the bare file name, relative to the current directory.
    return Join(inputs.programDir, kIniName);
}

std::string IniPath()
{
    return IniPathFrom(CurrentIniPathInputs());
}

std::string RegDatPathBeside(const std::string& iniFile)
{
    const std::size_t slash = iniFile.rfind('/');
    if (slash == std::string::npos) return "REG.DAT";
    return iniFile.substr(0, slash + 1) + "REG.DAT";
}

std::string RegDatPath()
{
    return RegDatPathBeside(IniPath());
}

}  // namespace host
