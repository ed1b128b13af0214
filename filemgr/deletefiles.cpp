#include "filemgr/diskcommands.h"

#include "filemgr/diskwalk.h"
#include "filemgr/displaycase.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"
#include "filemgr/openarchives.h"

#include "bridge/overwritequestion.h"
#include "host/dirsearch.h"
#include "host/dispatch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "appcore/appservices.h"
#include "appcore/settings.h"
#include "host/textcase.h"
#include "host/prompter.h"
#include "host/trash.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmar {
namespace {

// The answers that last for one call: Yes to All and Cancel.
class DeleteConfirmation {
public:
    DeleteConfirmation(WindowHandle owner, size_t count) : m_owner(owner), m_count(count) {}

    bool ShouldDelete(const FMENTRY& entry, const FMDOC& document)
    {
        if (m_cancelled) return false;
        if (m_yesToAll || CurrentSettings().FileManager.Deletion == DeletePrompt::NeverAsk) return true;
        const std::string name = document.InDisplayCase(entry.name);
        const std::string text = CurrentSettings().FileManager.MoveToTrash
                                     ? NumberedMessage(IDS_TRASH_FILE_QUESTION, name)
                                     : "Delete file:\t" + name + "?";
        const int answer = AskOverwriteQuestion(m_owner, false, m_count > 1, text, "Confirm File Delete");
        switch (answer) {
            case kAnswerYes:
                return true;
            case kAnswerYesToAll:
                m_yesToAll = true;
                return true;
            case kAnswerNo:
                return false;
            default:
                m_cancelled = true;
                return false;
        }
    }

private:
    WindowHandle m_owner;
    size_t m_count;
    bool m_yesToAll = false;
    bool m_cancelled = false;
};

bool IsSymlink(const std::string& hostPath)
{
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link is deleted as a link: what it points to has no say, and is never made writable.
bool IsReadOnly(const FMENTRY& entry, const std::string& path, const std::string& hostPath)
{
    if (IsSymlink(hostPath)) return false;
    const std::optional<host::FileStatus> status = host::GetFileStatus(path);
    const uint16_t attributes = status ? status->attributes : entry.attributes;
    return (attributes & host::kAttrReadOnly) != 0;
}

// Message 154; then the file is made writable. False: keep the file.
bool ConfirmReadOnly(const std::string& path, const std::string& hostPath)
{
    if (host::YesNoBox(NumberedMessage(kMsgReadOnlyDelete, path)) != host::kIdYes) return false;
    struct stat info {};
    if (::lstat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::chmod(hostPath.c_str(), info.st_mode | S_IWUSR) != 0) {
        host::StopBox(NumberedMessage(kMsgUnableToDelete, path));
        return false;
    }
    return true;
}

// Message 191 for every open archive that is this file. Empty optional: keep the file.
std::optional<std::vector<std::string>> ConfirmOpenArchives(const std::string& path)
{
    std::vector<std::string> toClose;
    for (const std::string& archive : OpenArchivesAt(path)) {
        if (host::YesNoBox(NumberedMessage(kMsgOpenArchiveDelete, archive)) != host::kIdYes) return std::nullopt;
        toClose.push_back(archive);
    }
    return toClose;
}

void CloseDeletedArchives(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        if (AppServices* services = GetAppServices()) services->RemoveFromRecentFiles(path);
        if (OpenArchives* archives = GetOpenArchives()) archives->CloseArchive(path);
    }
}

// A file already gone from the disk counts as deleted: the list then shows the truth.
bool UnlinkFile(const std::string& hostPath)
{
    return ::unlink(hostPath.c_str()) == 0 || errno == ENOENT;
}

// To the Trash when the preference says so; where no trash takes it, the user may delete it for good.
bool RemoveFile(const std::string& path, const std::string& hostPath)
{
    if (!CurrentSettings().FileManager.MoveToTrash) return UnlinkFile(hostPath);
    if (host::MoveToTrash(hostPath).moved) return true;
    return host::YesNoBox(NumberedMessage(IDS_TRASH_FAILED_DELETE, path)) == host::kIdYes && UnlinkFile(hostPath);
}

enum class Outcome { Deleted, Kept, Stop };

// Deletes one file after its questions; archives to close afterwards go into toClose.
Outcome DeleteOne(const FMENTRY& entry, DeleteConfirmation& confirmation, const FMDOC& document,
                  std::vector<std::string>& toClose)
{
    if (!confirmation.ShouldDelete(entry, document)) return Outcome::Kept;
    const std::string path = entry.FullPath(false);
    const std::optional<std::string> hostPath = host::DosToHost(path);
    if (!hostPath || entry.name.find('\\') != std::string::npos) {
        host::StopBox(NumberedMessage(kMsgUnableToDelete, path));
        return Outcome::Kept;
    }
    // The Trash keeps a read-only file as it is, so only a permanent delete asks about it.
    if (!CurrentSettings().FileManager.MoveToTrash && IsReadOnly(entry, path, *hostPath) &&
        !ConfirmReadOnly(path, *hostPath))
        return Outcome::Kept;
    const std::optional<std::vector<std::string>> archives = ConfirmOpenArchives(path);
    if (!archives) return Outcome::Kept;
    if (!RemoveFile(path, *hostPath)) {
        host::StopBox(NumberedMessage(kMsgUnableToDelete, path));
        return Outcome::Kept;
    }
    toClose = *archives;
    return Outcome::Deleted;
}

}  // namespace

bool DeleteFiles(FMDOC& document, FileRows& rows, std::span<const int> rowIndexes, std::span<FMENTRY* const> entries)
{
    rows.SetRedraw(false);
    rows.DeselectAll();
    host::WaitCursor waitCursor;
    DeleteConfirmation confirmation(rows.Window(), entries.size());
    // Closing an archive window may refresh file manager windows, which reads directories
    // again and destroys entries; so the windows are closed once no entry is needed any more.
    std::vector<std::string> archivesToClose;
    int removedRows = 0;
    bool stopped = false;
    for (size_t i = 0; i < entries.size() && !stopped; ++i) {
        FMENTRY* entry = entries[i];
        if (entry == nullptr) {
            stopped = true;
            break;
        }
        std::vector<std::string> toClose;
        if (DeleteOne(*entry, confirmation, document, toClose) != Outcome::Deleted) continue;
        FMENTRY* parent = entry->parent;
        const std::string name = entry->name;  // RemoveChild destroys the entry
        const int row = i < rowIndexes.size() ? rowIndexes[i] : -1;
        if (parent == nullptr || !parent->RemoveChild(name) || !rows.RemoveRow(row - removedRows)) stopped = true;
        ++removedRows;
        archivesToClose.insert(archivesToClose.end(), toClose.begin(), toClose.end());
    }
    rows.SetRedraw(true);
    if (!stopped) document.UpdateAllViews(nullptr, hintFiles);
    CloseDeletedArchives(archivesToClose);
    return !stopped;
}

}  // namespace kelmar
