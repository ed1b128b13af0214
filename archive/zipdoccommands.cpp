/*
 * Answers the archive window's commands: UpdateCommand reports whether each is available or
 * ticked, and RunCommand hands it to its handler, both returning false for an id they do not know.
 * Handlers ask through CurrentArchiveDialogs, change the document and then send the views a hint.
 * Changes to the archive go through the engine's add operation, even when only the comment is
 * replaced. Once existingMultiVolume is set, the commands that would change, move or copy the
 * archive are refused in both places.
 */
#include "archive/addchecks.h"
#include "archive/addchoice.h"
#include "archive/archiveinfo.h"
#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "archive/zipdoc.h"
#include "archive/zipdocsupport.h"
#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "host/filestat.h"
#include "strings/commandids.h"
#include "appcore/settings.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

struct SortCommand {
    int id;
    int16_t key;
    int16_t column;  // 0: always available
};

// One row per sort command ties the menu id to its key and to the column it needs. Both
// UpdateCommand and RunCommand read it, so a new sort is added here alone.
constexpr SortCommand kSortCommands[] = {
    {ID_SORT_NAME, kSortName, 0},
    {ID_SORT_EXTENSION, kSortExtension, 0},
    {ID_SORT_DATE, kSortDate, kColumnDate},
    {ID_SORT_SIZE, kSortSize, kColumnSize},
    {ID_SORT_COMPRESSED_SIZE, kSortCompressed, kColumnCompressed},
    {ID_SORT_RATIO, kSortRatio, kColumnRatio},
};

const SortCommand* FindSortCommand(int id)
{
    for (const SortCommand& c : kSortCommands)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

bool ZIPDOC::UpdateCommand(int id, CommandState& state)
{
    if (const SortCommand* sort = FindSortCommand(id)) {
        // A sort whose column is hidden is neither enabled nor ticked, even if it is the current
        // one.
        const bool shown = sort->column == 0 || (displayColumns & sort->column) != 0;
        state.enabled = shown;
        state.checked = sortKey == sort->key && shown;
        return true;
    }
    switch (id) {
        case ID_ARCHIVE_INFORMATION:
        case ID_FONT:
            state.enabled = true;
            return true;
        case ID_SET_PASSWORDS:
            state.enabled = true;
            // The tick shows that an encryption password is in force, not that this archive is
            // encrypted.
            state.checked = !EncryptPassword().empty();
            return true;
        case ID_SORT_REVERSE:
            state.enabled = true;
            state.checked = reverseSort;
            return true;
        case ID_COMMENTS:
            state.enabled = !existingMultiVolume;
            state.checked = !comment.empty();
            return true;
        case ID_DELETE_ARCHIVE:
        case ID_RENAME_ARCHIVE:
        case ID_SAVE_COPY_AS:
        case ID_ADD:
        // This and ID_CREATE_DIRECTORY get only their state here; RunCommand returns false for
        // both.
        case ID_DELETE:
        case ID_CREATE_DIRECTORY:
            state.enabled = !existingMultiVolume;
            return true;
        case ID_MAKE_SELF_EXTRACTING:
            state.enabled = !selfExtracting && m_type != ZipDocumentType::SelfExtracting && !newMultiVolume;
            return true;
        default:
            return false;
    }
}

bool ZIPDOC::RunCommand(int id)
{
    if (const SortCommand* sort = FindSortCommand(id)) {
        CommandState state;
        // The state is worked out again because a command can arrive without its menu having been
        // updated. A disabled sort still returns true, so it counts as handled.
        UpdateCommand(id, state);
        if (state.enabled) OnSort(sort->key);
        return true;
    }
    switch (id) {
        case ID_ARCHIVE_INFORMATION:
            OnArchiveInformation();
            return true;
        case ID_COMMENTS:
            if (!existingMultiVolume) OnComments();
            return true;
        case ID_DELETE_ARCHIVE:
            if (!existingMultiVolume) OnDeleteArchive();
            return true;
        case ID_RENAME_ARCHIVE:
            if (!existingMultiVolume) RenameOrCopy(true);
            return true;
        case ID_SAVE_COPY_AS:
            if (!existingMultiVolume) RenameOrCopy(false);
            return true;
        case ID_ADD:
            if (!existingMultiVolume) AddToOpenArchive(nullptr);
            return true;
        case ID_MAKE_SELF_EXTRACTING:
            OnMakeSelfExtracting();
            return true;
        case ID_SET_PASSWORDS:
            OnSetPasswords();
            return true;
        case ID_FONT:
            OnFont();
            return true;
        case ID_SORT_REVERSE:
            OnReverseSort();
            return true;
        default:
            return false;
    }
}

void ZIPDOC::OnSort(int16_t key)
{
    // Choosing the current key again turns the order round, while another key keeps the direction:
    // from size descending, date is descending too.
    if (key == sortKey)
        reverseSort = !reverseSort;
    else
        sortKey = key;
    UpdateAllViews(nullptr, kHintSortChanged);
}

void ZIPDOC::OnReverseSort()
{
    reverseSort = !reverseSort;
    UpdateAllViews(nullptr, kHintSortChanged);
}

void ZIPDOC::OnArchiveInformation()
{
    if (root == nullptr) return;
    CurrentArchiveDialogs().ShowArchiveInformation(ArchiveInformationFor(root.get(), SpelledPath(root.get())));
}

void ZIPDOC::OnSetPasswords()
{
    // No result means the dialog was cancelled, and the stored passwords stay as they were.
    if (auto fields = CurrentArchiveDialogs().AskPasswords(CurrentPasswordFields())) StorePasswords(*fields);
}

void ZIPDOC::OnFont()
{
    if (auto chosen = CurrentArchiveDialogs().ChooseFont(logFont)) {
        // Changes this document only; SettingsChanged later puts the font of the settings back.
        logFont = *chosen;
        UpdateAllViews(nullptr, kHintFontChanged);
    }
}

void ZIPDOC::OnComments()
{
    if (root == nullptr) return;
    if (newMultiVolume && existingMultiVolume) {
        host::StopBox(NumberedMessage(kMsgMultiVolumeUnchangeable));
        return;
    }
    // Reads the comment afresh, since it may not have been loaded on opening. A new archive has no
    // file before its first add, and then the text held in memory is edited.
    if (host::PathExists(m_pathName) && !GetComment(m_pathName, comment)) {
        host::StopBox(NumberedMessage(kMsgUnableToGetComment));
        return;
    }
    auto edited = CurrentArchiveDialogs().EditComment(comment);
    if (!edited) return;
    const std::string old = comment;
    comment = edited->substr(0, 2048);
    // A failed write is reported only if the text was really changed; pressing OK on the same
    // comment stays silent.
    if (!WriteComment() && comment != old) host::StopBox(NumberedMessage(kMsgUnableToModifyComment));
}

bool ZIPDOC::WriteComment()
{
    // A reference to the live settings, not a copy: the two filters are replaced for the one call
    // below and must be put back before returning, or later adds would use them.
    ArchiveSettings& a = CurrentSettings().Archive;
    const std::string savedExclude = a.AddExclude;
    const std::string savedInclude = a.AddInclude;
    // The only candidate is excluded, so the engine only replaces the archive comment.
    a.AddExclude = "*.xxx";
    // An include filter left in place could have its own say about which names are taken.
    a.AddInclude.clear();
    const bool ok = AddEntries({.archive = SpelledPath(root.get()),
                                .items = {"c:\\xxx.xxx"},
                                .noPaths = true,
                                .noDirEntries = true,
                                .comment = comment,
                                .quiet = true});
    a.AddExclude = savedExclude;
    a.AddInclude = savedInclude;
    return ok;
}

void ZIPDOC::CloseIncompleteMultiVolume()
{
    // Must be set before the windows close, because closing can destroy the document and the
    // destructor reads this mark to delete the file.
    deleteOnClose = true;
    if (closeWindows) closeWindows();
}

namespace {

// [Zip] key of the Add dialog's "into the folder viewed" box.
constexpr const char* kAddIntoViewedKey = "AddIntoViewed";

}  // namespace

bool ZIPDOC::AddToOpenArchive(WindowHandle parentWindow)
{
    auto options = MultiVolumeAddOptions(*this);
    if (!options) return false;
    // Empty at the root, so the dialog is shown a single backslash there and the path after a
    // backslash elsewhere.
    const std::string viewed =
        currentDir != nullptr && currentDir->kind != NodeKind::Archive ? SpelledPath(currentDir) : std::string();
    auto choice =
        CurrentArchiveDialogs().AskFilesToAdd({EnterableOr(LastAddDirectory()), CurrentSettings().Archive.StoreFullPath,
                                               ReadZipKey(kAddIntoViewedKey) == "TRUE", "\\" + viewed});
    if (!choice) return false;
    // Stored as soon as the dialog is confirmed, so the choice is remembered even if the add is
    // then abandoned.
    WriteZipKey(kAddIntoViewedKey, choice->intoViewedFolder ? "TRUE" : "FALSE");
    ChosenNames names = SplitChosenNames(choice->directory, choice->names);
    // The filter test looks at files only; a chosen folder is enough to go on.
    if (names.folders.empty() && NothingPassesAddFilter(choice->directory, names.files)) return false;
    // At the root there is no folder to add into, so a ticked box makes no difference. Below it,
    // the viewed folder takes the place of the files' own paths, which is why both path arguments
    // of the check depend on it.
    const bool intoViewed = choice->intoViewedFolder && !viewed.empty();
    if (!names.files.empty() &&
        !CheckExistingNames(m_pathName, choice->directory, names.files, choice->saveFullPath && !intoViewed,
                            !choice->saveFullPath || intoViewed, intoViewed ? viewed : ""))
        return false;
    if (names.files.empty() && names.folders.empty()) return false;

    const int result = AddChosenNames(*choice, names, m_pathName, viewed, *options, parentWindow);
    if (result == kOperationCancelled) {
        // Closing may destroy this document, so nothing of it may be touched afterwards and the
        // method returns at once.
        if (*options != 0) CloseIncompleteMultiVolume();
        return false;
    }
    // Done for every result but a cancel, since a failed add may still have changed the archive.
    if (!RebuildTree(*this, m_pathName)) return false;
    BuildTitle();
    // Looked up by path in the rebuilt tree, as pointers to the earlier nodes are of no use any
    // more.
    currentDir = FindDirectory(root.get(), DirectoryShownAfterAdd(*choice, viewed));
    UpdateAllViews(nullptr, kHintContentsChanged);
    if (VerifyArchive(*this)) {
        if (newMultiVolume) {
            // The finished file settles what the archive is: one that really spans volumes is
            // closed to further changes, and one that fitted in a single volume becomes an
            // ordinary archive again.
            if (IsMultiVolume(m_pathName))
                existingMultiVolume = true;
            else
                newMultiVolume = false;
        }
        // The key serves later documents and sessions, the shared variable the next add; both are
        // kept only when the archive passes verification.
        WriteZipKey("LastAddDirectory", choice->directory);
        LastAddDirectory() = choice->directory;
    }
    return result == kOperationDone;
}

}  // namespace kelmar
