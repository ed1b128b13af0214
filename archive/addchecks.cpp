#include "archive/addchecks.h"

#include "filemgr/displaycase.h"
#include "host/prompter.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/overwritequestion.h"
#include "filemgr/matchlist.h"
#include "host/filestat.h"
#include "appcore/settings.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

bool Passes(const std::string& path) {
    const ArchiveSettings& a = CurrentSettings().Archive;
    return PassesAddFilter(path, a.AddInclude, a.AddExclude);
}

std::string StoredNameOf(const std::string& full, bool storeFullPath, const std::string& verifyBase) {
    std::string stored = storeFullPath && full.size() > 2 ? verifyBase + full.substr(2)
                                                          : host::JoinDos(verifyBase, FileNameOf(full));
    stored = WithoutLeadingBackslash(stored);
    return stored.empty() ? FileNameOf(full) : stored;
}

}  // namespace

bool NothingPassesAddFilter(const std::string& directory, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (Passes(host::JoinDos(directory, name))) return false;
    host::ExclamationBox(NumberedMessage(kMsgNoFilesToAdd));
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
        const std::string full = host::JoinDos(directory, names[i]);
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
        const int answer = AskOverwriteQuestion(nullptr, false, offerYesToAll,
                                                "Overwrite file:\t" + DisplayCase(FileNameOf(full)) + "?",
                                                "Confirm File Overwrite");
        if (answer == kAnswerCancel) return false;
        if (answer == kAnswerNo) continue;
        if (answer == kAnswerYesToAll) yesToAll = true;
        kept.push_back(names[i]);
    }
    if (kept.empty()) {
        if (mode == OverwriteMode::Never) host::ExclamationBox(NumberedMessage(kMsgNoNewFilesToAdd));
        return false;
    }
    names = std::move(kept);
    return true;
}

}  // namespace kelmar
