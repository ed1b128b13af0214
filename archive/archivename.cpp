/*
 * Brings a typed archive name to the wanted extension and finds or creates the directory it
 * belongs in. CheckArchiveName splits the directory off with DirectoryOf, settles the extension
 * first and the directory second, and changes the caller's strings in place. Its questions and the
 * complaint about an unusable directory are shown here, so the caller only looks at the result.
 */
#include "archive/archivename.h"

#include "filemgr/displaycase.h"
#include "host/prompter.h"
#include "archive/zipnode.h"
#include "host/filestat.h"
#include "host/textcase.h"
#include "appcore/tempdirs.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

// Drive and directory of a path, without a trailing backslash unless it is a drive root.
std::string DirectoryOf(const std::string& path)
{
    std::size_t sep = path.find_last_of("\\/");
    std::string dir;
    if (sep != std::string::npos)
        dir = path.substr(0, sep + 1);
    else if (path.size() >= 2 && path[1] == ':')
        dir = path.substr(0, 2);
    // "C:\ZIPS\A.ZIP" gives "C:\ZIPS", but "C:\A.ZIP" keeps "C:\", since "C:" alone would mean the
    // drive's current directory.
    const bool driveRoot = dir.size() == 3 && dir[1] == ':';
    if (!driveRoot && dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return dir;
}

}  // namespace

bool CheckArchiveName(std::string& path, std::string& fileName, std::string title, std::string extension,
                      std::string& directory, bool wantExe)
{
    // Names keep the spelling typed: the host's file system is case-sensitive.
    directory = DirectoryOf(path);
    const std::string wanted = wantExe ? "EXE" : "ZIP";
    const std::string suffix = wantExe ? ".exe" : ".zip";
    if (extension.empty()) {
        fileName += suffix;
        path += suffix;
    } else if (!host::EqualsNoCase(extension, wanted)) {
        // Nothing but directory has been changed when the user says No; on Yes, "C:\ZIPS\A.TXT"
        // with title "A" becomes "C:\ZIPS\A.zip".
        const std::string question = "Filename must have '" + wanted + "' extension.\nChange '" +
                                     DisplayCase(fileName) + "' to '" + DisplayCase(title + "." + wanted) + "'?";
        if (host::YesNoBox(question, host::Icon::Question) == host::kIdNo) return false;
        fileName = title + suffix;
        path = directory.empty() ? fileName : directory + (directory.back() == '\\' ? "" : "\\") + fileName;
    }
    // A bare name has no directory to check, and a drive or root is taken as existing, so neither
    // is looked up.
    if (directory.empty()) return true;
    const char last = directory.back();
    if (last == ':' || last == '\\' || last == '/') return true;
    auto status = host::GetFileStatus(directory);
    if (!status) {
        if (host::YesNoBox(NumberedMessage(kMsgDirectoryMissingCreate, DisplayCase(directory)), host::Icon::Question) ==
            host::kIdNo)
            return false;
        return CreatePath(directory);
    }
    if (status->isDirectory) return true;
    host::ExclamationBox(NumberedMessage(kMsgDirectoryInvalid, DisplayCase(directory)));
    return false;
}

}  // namespace kelmar
