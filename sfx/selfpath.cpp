/*
 * Finds the running program through the /proc link and turns typed paths into absolute ones.
 * ProposedDestination builds on OwnProgramPath and uses AbsolutePath when the program has no
 * usable name.
 */
#include "sfx/selfpath.h"

#include "host/drives.h"

#include <climits>
#include <unistd.h>

namespace kelmar::sfx {

namespace {

constexpr const char* kSelfLink = "/proc/self/exe";

}  // namespace

std::string OwnProgramPath()
{
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink(kSelfLink, buf, sizeof buf - 1);
    if (n <= 0) return kSelfLink;
    std::string target(buf, std::size_t(n));
    return ::access(target.c_str(), R_OK) == 0 ? target : kSelfLink;
}

std::string ProposedDestination()
{
    const std::string program = OwnProgramPath();
    if (program == kSelfLink) return AbsolutePath(".");
    // "/home/me/setup" gives "/home/me"; "/setup" gives "/", not an empty string.
    const auto slash = program.find_last_of('/');
    return slash == 0 ? "/" : program.substr(0, slash);
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return host::NormaliseHostPath(path);
    char buf[PATH_MAX];
    std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
    return host::NormaliseHostPath(cwd + "/" + path);
}

}  // namespace kelmar::sfx
