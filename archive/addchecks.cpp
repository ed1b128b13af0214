#include "archive/addchecks.h"

#include "archive/messages.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/overwritequestion.h"
#include "filemgr/matchlist.h"
#include "host/filestat.h"
#include "appcore/settings.h"
#include "vantzip/zip/dostime.h"

#include <algorithm>

namespace kelmar {

namespace {

bool Passes(const std::string& path) {
    const ArchiveSettings& a = CurrentSettings().Archive;
    return PassesAddFilter(path, a.AddInclude, a.AddExclude);
}

std::string StoredNameOf(const std::string& full, bool storeFullPath, const std::string& verifyBase) {
    std::string stored = storeFullPath && full.size() > 2 ? verifyBase + full.substr(2)
                                                          : JoinDos(verifyBase, FileNameOf(full));
    stored = WithoutLeadingBackslash(stored);
    return stored.empty() ? FileNameOf(full) : stored;
}

// The sizes and dates of the stored entry and of the file that would replace it, for the lines
// under the overwrite question; nothing when either is unknown.
std::string EntryAndFileFacts(const std::string& archivePath, std::string stored, const std::string& file) {
    std::replace(stored.begin(), stored.end(), '\\', '/');
    const auto entry = FindEntryInfo(archivePath, stored);
    const auto disk = host::GetFileStatus(file);
    if (!entry || !disk) return {};
    return OverwriteDetails({entry->uncompressedSize, entry->dateText},
                            {disk->size, vantzip::zip::formatDateText(static_cast<std::time_t>(disk->mtime))});
}

}  // namespace

bool NothingPassesAddFilter(const std::string& directory, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (Passes(JoinDos(directory, name))) return false;
    ExclamationBox(NumberedMessage(162));
    return true;
}

bool CheckExistingNames(const std::string& archivePath, const std::string& directory, std::vector<std::string>& names,
                        bool saveFullPath, bool noPaths, const std::string& verifyBase) {
    const OverwriteMode mode = CurrentSettings().Archive.AddOverwrite;
    if (!host::PathExists(archivePath) || mode == OverwriteMode::Always || mode == OverwriteMode::IfNewer) return true;
    const bool offerYesToAll = names.size() > 1;
    std::vector<std::string> kept;
    bool yesToAll = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string full = JoinDos(directory, names[i]);
        if (yesToAll || !Passes(full)) {
            kept.push_back(names[i]);
            continue;
        }
        const std::string stored = StoredNameOf(full, saveFullPath && !noPaths, verifyBase);
        if (CountMatching(archivePath, vantzip::exactItem(stored), false, false) < 1) {
            kept.push_back(names[i]);
            continue;
        }
        if (mode != OverwriteMode::Prompt) continue;
        const int answer = AskOverwriteQuestion(nullptr, false, offerYesToAll, "Overwrite file:\t" + FileNameOf(full) + "?",
                                                "Confirm File Overwrite", EntryAndFileFacts(archivePath, stored, full));
        if (answer == kAnswerCancel) return false;
        if (answer == kAnswerNo) continue;
        if (answer == kAnswerYesToAll) yesToAll = true;
        kept.push_back(names[i]);
    }
    if (kept.empty()) {
        if (mode == OverwriteMode::Never) ExclamationBox(NumberedMessage(199));
        return false;
    }
    names = std::move(kept);
    return true;
}

}  // namespace kelmar
