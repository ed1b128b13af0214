#pragma once
// The temporary directory, creating directory paths, and staging directories for moves.
//
// All three work on DOS paths resolved through host/'s drive table and ask through
// host/prompter.h. User-interface thread only.

#include <string>
#include <string_view>

namespace kelmar {

// The directory for temporary files. With consultIniPath, TempFilePath [General] of
// CurrentSettings() comes first; when it does not exist the user is asked once per path and run
// whether to create it. Then TMPDIR, TMP, TEMP (each when it exists) and finally /tmp, as DOS
// paths. The drive letter is lower-cased when lowerCase is set, else upper-cased; the rest keeps
// the disk's spelling. A TempFilePath created after the question is returned exactly as stored.
std::string TempDirectory(bool lowerCase, bool consultIniPath);

// Creates every missing level of a DOS path; on a level it cannot create it says "Unable to
// create directory '<level>'" and fails. A bare drive ("d:" or "d:\") succeeds at once.
bool CreatePath(std::string_view dosPath);

// A new empty directory "KLMV..." in TempDirectory(upper case, consulting the INI path), or an
// empty string.
std::string MakeMoveDirectory();

// Forgets which TempFilePath was warned about (a new run, for tests).
void ForgetTempPathWarning();

}  // namespace kelmar
