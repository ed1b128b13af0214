/*
 * Settles, before an add starts, whether anything passes the filter and which items may replace
 * entries already stored. Each item is filtered by the lists in CurrentSettings(), turned into the
 * name it would be stored under, and looked up in the archive by that name. The functions taking
 * plain names wrap them as candidates, run the same checks and map the survivors back through
 * origin.
 */
#include "archive/addchecks.h"

#include "host/prompter.h"
#include "filemgr/displaycase.h"
#include "host/prompter.h"
#include "archive/opsupport.h"
#include "bridge/bridge.h"
#include "bridge/overwritequestion.h"
#include "filemgr/matchlist.h"
#include "host/filestat.h"
#include "appcore/settings.h"
#include "host/drives.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"
#include "vantzip/zip/dostime.h"
#include <utility>
#include <algorithm>

namespace kelmar {

namespace {

// The sizes and dates of the stored entry and of the file that would replace it, for the lines
// under the overwrite question; nothing when either is unknown.
std::string EntryAndFileFacts(const std::string& archivePath, std::string stored, const std::string& file)
{
    // Stored names are built with backslashes, while the entry lookup is given forward slashes.
    std::replace(stored.begin(), stored.end(), '\\', '/');
    const auto entry = FindEntryInfo(archivePath, stored);
    const auto disk = host::GetFileStatus(file);
    if (!entry || !disk) return {};
    return OverwriteDetails({entry->uncompressedSize, entry->dateText},
                            {disk->size, vantzip::zip::formatDateText(static_cast<std::time_t>(disk->mtime))});
}

bool Passes(const std::string& path)
{
    const ArchiveSettings& a = CurrentSettings().Archive;
    return PassesAddFilter(path, a.AddInclude, a.AddExclude);
}

bool HasDrive(const std::string& path)
{
    return path.size() > 1 && path[1] == ':';
}

// The entry name an item would be stored under.
std::string StoredNameOf(const AddCandidate& item, bool fullPathForm, const std::string& verifyBase)
{
    // With verifyBase "src" and the path C:\docs\a.txt, the full form gives src\docs\a.txt, while
    // the other form joins only the item's name to the base.
    std::string stored =
        fullPathForm && HasDrive(item.path) ? verifyBase + item.path.substr(2) : host::JoinDos(verifyBase, item.name);
    stored = WithoutLeadingBackslash(stored);
    return stored.empty() ? item.name : stored;
}

// True means the add may go on: either nothing is stored below verifyBase, or the user agreed.
bool DirectoryAlreadyThere(const ExistingEntryQuery& query, const AddCandidate& first)
{
    const std::string pattern = WithoutLeadingBackslash(host::JoinDos(query.verifyBase, "*.*"));
    if (CountMatching(query.archivePath, pattern, true, false) < 1) return true;
    const int message = query.noPaths || first.wholeSet ? 174 : 175;
    return host::YesNoBox(NumberedMessage(message), host::Icon::Question) == host::kIdYes;
}

}  // namespace

bool CheckAddFilter(const std::vector<AddCandidate>& items)
{
    // One passing item is enough. Null items are passed over, so a list of nothing but those, or
    // an empty one, also shows the message.
    for (const AddCandidate& item : items)
        if (!item.null && Passes(item.path)) return false;
    host::ExclamationBox(NumberedMessage(kMsgNoFilesToAdd));
    return true;
}

bool CheckExistingEntries(const ExistingEntryQuery& query, std::vector<AddCandidate>& items, int& count)
{
    const OverwriteMode mode = CurrentSettings().Archive.AddOverwrite;
    // These cases leave items and count untouched. IfNewer is not decided here, as no dates are
    // compared.
    if (!host::PathExists(query.archivePath) || mode == OverwriteMode::Always || mode == OverwriteMode::IfNewer)
        return true;
    // Must precede the look at items[0], which an empty list does not have.
    if (count <= 0) return false;
    // The first item decides for the whole set: when it is a directory, one question at most
    // replaces the check of each item.
    if (items[0].directory) return DirectoryAlreadyThere(query, items[0]);

    const bool fullPathForm = !query.noPaths && query.storeFullPath;
    // Fixed before the loop, so the button stays on offer even when declined items bring count
    // down to one.
    const bool offerYesToAll = count > 1;
    int last = count - 1;
    for (int i = 0; i < count && last >= i; ++i) {
        const AddCandidate& item = items[i];
        if (item.null) return false;
        // A filtered item is neither asked about nor swapped out, so it remains among the first
        // count items.
        if (!Passes(item.path)) continue;
        const std::string stored = StoredNameOf(item, fullPathForm, query.verifyBase);
        if (CountMatching(query.archivePath, vantzip::exactItem(stored), false, false) < 1) continue;
        if (mode == OverwriteMode::Prompt) {
            const int answer =
                AskOverwriteQuestion(query.parentWindow, false, offerYesToAll, "Overwrite file:\t" + item.name + "?",
                                     "Confirm File Overwrite", EntryAndFileFacts(query.archivePath, stored, item.path));
            if (answer == kAnswerCancel) return false;
            // Ends the check at once: later items go unexamined, and those declined earlier are
            // already behind count.
            if (answer == kAnswerYesToAll) return true;
            if (answer == kAnswerYes) continue;
        }
        // Reached on a No, or without a question under Never. With A, B, C and B declined at i =
        // 1, C moves to position 1, last becomes 1 and count 2, and stepping i back makes the loop
        // examine C next.
        std::swap(items[i], items[last]);
        --i;
        --last;
        --count;
    }
    // Every item was dropped. Only Never needs the message, since under Prompt the user declined
    // each one personally.
    if (last < 0) {
        if (mode == OverwriteMode::Never) host::ExclamationBox(NumberedMessage(kMsgNoNewFilesToAdd));
        return false;
    }
    return true;
}

namespace {

// The directory flag stays false, so CheckExistingEntries checks these items one by one. origin
// remembers the position in names.
std::vector<AddCandidate> NameCandidates(const std::string& directory, const std::vector<std::string>& names)
{
    std::vector<AddCandidate> items;
    items.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        items.push_back(
            {.path = host::JoinDos(directory, names[i]), .name = FileNameOf(names[i]), .origin = static_cast<int>(i)});
    return items;
}

}  // namespace

bool NothingPassesAddFilter(const std::string& directory, const std::vector<std::string>& names)
{
    return CheckAddFilter(NameCandidates(directory, names));
}

// names is replaced only when the answer is true; on false it keeps its full contents.
bool CheckExistingNames(const std::string& archivePath, const std::string& directory, std::vector<std::string>& names,
                        bool saveFullPath, bool noPaths, const std::string& verifyBase)
{
    std::vector<AddCandidate> items = NameCandidates(directory, names);
    int count = static_cast<int>(items.size());
    if (!CheckExistingEntries({archivePath, noPaths, saveFullPath, verifyBase, nullptr}, items, count)) return false;
    // The names keep the order the dialog gave them.
    std::vector<bool> keep(names.size(), false);
    // Swapping has changed the order of items. With a, b, c and a declined they stand as c, b, a
    // with count 2; marking origins 2 and 1 restores b, c.
    for (int i = 0; i < count; ++i) keep[items[i].origin] = true;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (keep[i]) kept.push_back(names[i]);
    names = std::move(kept);
    return true;
}

}  // namespace kelmar
