#pragma once
// DOS paths of the command records on the host, through host/'s drive table.
//
// "c:\work\src\a.c" is the host file below the directory C: maps; its stored name is
// "work/src/a.c" whatever that directory is. A path without a drive is relative to the current
// directory (in its DOS form), one starting with "\" to the root of the current directory's drive.

#include <optional>
#include <string>

namespace vantzip {

// The absolute DOS form of a record path (drive letter, colon, backslashes).
std::optional<std::string> absoluteDosPath(const std::string& path);
// The host path of a record path, every level spelled exactly as given; std::nullopt when its
// drive is not mapped.
std::optional<std::string> hostPathOf(const std::string& path);
// The stored name of an absolute DOS path: without drive and root, "/" between levels.
std::string storedNameOfDos(const std::string& absoluteDos);
// The DOS form of a host path, or the host path itself when no drive covers it.
std::string dosPathOfHost(const std::string& hostPath);

}  // namespace vantzip
