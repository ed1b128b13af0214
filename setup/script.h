#pragma once
// SETUP.INI, the installation script: the [Application] keys with their defaults, the file
// records of [Files] and [System], and the program items of [Icons].
//
// Values are read whole: the short buffers the keys were once read into are a limit of the old
// platform, not of the script.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr char kScriptName[] = "SETUP.INI";
// The read-me name that means "no read-me"; compared with case.
inline constexpr char kNoReadMe[] = "NOREADME";

enum class Target { Destination = 0, System = 1 };

struct FileRecord {
    std::string diskName;     // the file's name on the distribution disk
    std::string description;  // shown while the file is copied
    Target target = Target::Destination;
    char mode = 'Y';  // D, N, P, or any other letter for "always replace"
    int diskNumber = 1;
};

struct IconRecord {
    std::string description;
    std::string commandLine;  // destination directory, a backslash and the key
};

struct SetupScript {
    std::string productName;
    int64_t spaceRequired = 0;
    std::string proposedDirectory;  // without a trailing backslash
    std::string groupName;
    std::string readMeName;
    std::vector<FileRecord> files;  // [Files] in file order, then [System]
};

// Reads the script at a host path; a missing file reads as all defaults.
SetupScript ReadSetupScript(const std::string& scriptPath);

// One "description,disk,mode" value. A value with fewer fields takes disk 1 and mode Y for the
// missing ones; the mode is the first letter of its field in upper case.
FileRecord ParseFileEntry(std::string_view diskName, std::string_view value, Target target);

// The [Icons] keys in file order, each relative to the destination directory.
std::vector<IconRecord> ReadIconRecords(const std::string& scriptPath, std::string_view destination);

// A decimal long as the run-time library converts it: leading blanks, a sign, digits up to the
// first other character; no digits give 0.
int64_t ParseDecimalLong(std::string_view text);

// The directory without one trailing backslash.
std::string WithoutTrailingBackslash(std::string_view directory);

}  // namespace setup
