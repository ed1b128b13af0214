/*
 * Finds a free name in a mapped DOS directory by probing random names, or has mkdtemp choose and
 * create a directory in one step. The host path serves only the system call; the returned path is
 * built from the caller's dosDir, so it stays in DOS form.
 */
#include "host/uniquename.h"

#include "host/drives.h"

#include <cstdlib>
#include <random>
#include <sys/stat.h>

namespace host {

namespace {

constexpr int kAttempts = 1000;

std::string JoinHost(const std::string& dir, std::string_view name)
{
    std::string path = dir;
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string RandomSuffix(std::mt19937& generator)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the terminating NUL: 37 - 2 = 35, the index of the last character, '9'.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string suffix(6, '0');
    for (char& c : suffix) c = kChars[pick(generator)];
    return suffix;
}

}  // namespace

std::string UniqueName(std::string_view dosDir, std::string_view prefix)
{
    std::optional<std::string> hostDir = DosToHost(dosDir);
    if (!hostDir) return {};
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string name = std::string(prefix) + RandomSuffix(generator);
        struct stat st {};
        // lstat does not follow links, so a dangling symbolic link still counts as a taken name.
        if (::lstat(JoinHost(*hostDir, name).c_str(), &st) != 0) return JoinDos(dosDir, name);
    }
    return {};
}

std::string MakeUniqueDirectory(std::string_view dosDir, std::string_view prefix)
{
    std::optional<std::string> hostDir = DosToHost(dosDir);
    if (!hostDir) return {};
    std::string pattern = JoinHost(*hostDir, std::string(prefix) + "XXXXXX");
    // mkdtemp replaces the X characters in place, so afterwards pattern ends in the real name.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return JoinDos(dosDir, pattern.substr(pattern.rfind('/') + 1));
}

}  // namespace host
