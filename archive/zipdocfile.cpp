#include "archive/archivename.h"
#include "archive/messages.h"
#include "archive/opsupport.h"
#include "archive/zipdoc.h"
#include "archive/zipdocsupport.h"
#include "filemgr/displaycase.h"
#include "filemgr/fileops.h"
#include "host/dispatch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/freespace.h"
#include "host/textcase.h"

#include <filesystem>

namespace kelmar {

namespace {

std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::error_code RenameOnDisk(const std::string& from, const std::string& to) {
    auto hostFrom = host::DosToHost(from);
    auto hostTo = host::DosToHost(to);
    if (!hostFrom || !hostTo) return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code ec;
    std::filesystem::rename(*hostFrom, *hostTo, ec);
    return ec;
}

// Copies the archive, then deletes the old file when renaming.
bool CopyArchiveFile(bool rename, const std::string& oldPath, const std::string& newPath) {
    if (!CopyOneFile(oldPath, newPath)) return false;
    if (rename && !RemoveArchiveFile(oldPath)) {
        StopBox(NumberedMessage(181));
        return false;
    }
    return true;
}

// Renames or copies the archive file; every failure is reported.
bool RenameOrCopyFile(bool rename, const std::string& oldPath, const std::string& newPath, uint64_t compressedTotal) {
    // Names are compared as DOS did, without regard to case.
    if (host::EqualsNoCase(oldPath, newPath)) {
        ExclamationBox(NumberedMessage(180));
        return false;
    }
    const bool sameDrive = host::DriveLetterOf(oldPath) == host::DriveLetterOf(newPath);
    if (!rename || !sameDrive) {
        const int64_t free = host::FreeSpace(newPath);
        if (free == -1) {
            ExclamationBox(NumberedMessage(198));
            return false;
        }
        if (static_cast<uint64_t>(free) < compressedTotal) {
            StopBox(NumberedMessage(176));
            return false;
        }
        return CopyArchiveFile(rename, oldPath, newPath);
    }
    if (host::PathExists(newPath) && !RemoveArchiveFile(newPath)) {
        StopBox("Unable to overwrite " + newPath);
        return false;
    }
    const std::error_code ec = RenameOnDisk(oldPath, newPath);
    // One DOS drive may span several host file systems, which rename cannot cross.
    if (ec == std::errc::cross_device_link) return CopyArchiveFile(true, oldPath, newPath);
    if (ec) {
        ExclamationBox("Unable to rename archive from '" + oldPath + "' to '" + newPath + "'");
        return false;
    }
    return true;
}

}  // namespace

void ZIPDOC::OnDeleteArchive() {
    const std::string path = m_pathName;
    if (YesNoBox(ReplaceFirst(NumberedMessage(147), "%1", path), BoxIcon::Question, true) != kBoxYes) return;
    if (host::PathExists(path) && !RemoveArchiveFile(path)) {
        StopBox(ReplaceFirst(NumberedMessage(150), "%1", path));
        return;
    }
    ForgetRecentFile(path);
    RefreshFileManagersOf(path, false);
    // Closing destroys this document: nothing may follow.
    if (closeWindows) closeWindows();
}

bool ZIPDOC::RenameOrCopy(bool rename) {
    if (root == nullptr) return false;
    if (newMultiVolume && existingMultiVolume) {
        StopBox(NumberedMessage(157));
        return false;
    }
    const std::string oldPath = m_pathName;
    RenameDialogRequest request;
    request.caption = rename ? "Rename Archive" : "Save Copy of Archive As";
    request.fileName = host::AsciiUpper(FileNameOf(oldPath));
    request.initialDirectory = EnterableOr(DirectoryPartOf(oldPath));
    request.selfExtracting = selfExtracting;
    auto choice = CurrentArchiveDialogs().AskRenameArchive(request);
    if (!choice) return false;
    std::string newPath = choice->path, fileName = choice->fileName, directory;
    if (!CheckArchiveName(newPath, fileName, choice->title, choice->extension, directory, selfExtracting)) return false;
    WriteZipKey("LastRenameDirectory", directory);
    {
        host::WaitCursor wait;
        if (host::PathExists(oldPath)) {
            uint64_t compressed = 0, uncompressed = 0;
            Totals(root.get(), compressed, uncompressed);
            if (!RenameOrCopyFile(rename, oldPath, newPath, compressed)) return false;
        }
    }
    root->name = LowerName(fileName);
    root->spelling = fileName;
    root->directorySpelling = JoinDos(directory, "");
    root->path = LowerName(root->directorySpelling);
    UpdateAllViews(nullptr, kHintFileNameChanged);
    RefreshFileManagersOf(oldPath, false);
    if (rename) ForgetRecentFile(oldPath);
    SetPathName(newPath, true);
    RefreshFileManagersOf(newPath, true);
    return true;
}

}  // namespace kelmar
