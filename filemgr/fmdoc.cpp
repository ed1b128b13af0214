/*
 * Holds the state of a file manager window: the directory tree of one drive, the current entry in
 * it, and its own copy of the display settings. Moving through the tree changes the current
 * pointer, and changes reach the views as hints that tell them how much to rebuild. Each document
 * enters itself in a shared registry for its lifetime, and the free functions at the end use that
 * to reach the open windows. The current pointer refers into the tree, so it has to be moved away
 * before the entries under it are removed.
 */
#include "filemgr/fmdoc.h"

#include "filemgr/displaycase.h"

#include "host/dispatch.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/pathforms.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/textcase.h"
#include "strings/commandids.h"
#include "appcore/appservices.h"
#include "appcore/settings.h"

#include <algorithm>

namespace kelmar {
namespace {

// Turns font points into a height. A change here does not touch open documents until they next
// take their font from the settings.
int g_logPixelsY = 96;

std::vector<FMDOC*>& Registry()
{
    // Holds plain pointers without owning them: the constructor adds a document and the destructor
    // takes it out.
    static std::vector<FMDOC*> documents;
    return documents;
}

int WindowNumber()
{
    const AppServices* services = GetAppServices();
    return services ? services->FileManagerWindowCount() : 1;
}

std::string RememberedDirectory()
{
    const AppServices* services = GetAppServices();
    return services ? services->NextFileManagerDirectory() : std::string();
}

// Copies a setting into the document's field; true when it changed.
template <typename Field, typename Value>
bool Take(Field& field, const Value& value)
{
    // Compares after the conversion to the field's type, so a setting that converts to the present
    // value does not count as a change.
    if (field == static_cast<Field>(value)) return false;
    field = static_cast<Field>(value);
    return true;
}

int KeyOfCommand(int id)
{
    switch (id) {
        case ID_SORT_NAME:
            return kFmSortName;
        case ID_SORT_EXTENSION:
            return kFmSortExtension;
        case ID_SORT_SIZE:
            return kFmSortSize;
        case ID_SORT_DATE:
            return kFmSortDate;
        case ID_SORT_ATTRIBUTES:
            return kFmSortAttributes;
        default:
            return -1;
    }
}

}  // namespace

int ScreenLogPixelsY()
{
    return g_logPixelsY;
}

void SetScreenLogPixelsY(int pixels)
{
    g_logPixelsY = pixels > 0 ? pixels : 96;
}

std::string FileManagerSection(int number)
{
    return "FileManager" + std::to_string(number);
}

FMDOC::FMDOC()
{
    const SETTINGS& settings = CurrentSettings();
    TakeSortFromSettings(m_sortKey, m_reverseSort);
    TakeFontFromSettings();
    m_textColour = settings.FileManager.FontColor;
    m_displayColumns = settings.FileManager.Display;
    m_childStatusBar = settings.General.ChildStatusBar;
    m_nameCase = settings.General.NameCase;
    m_showPath = settings.FileManager.ShowPath;
    m_showHostPaths = settings.General.ShowHostPaths;
    m_showHidden = settings.FileManager.ShowHiddenFiles;
    Registry().push_back(this);
}

FMDOC::~FMDOC()
{
    auto& documents = Registry();
    documents.erase(std::remove(documents.begin(), documents.end(), this), documents.end());
}

void FMDOC::TakeSortFromSettings(int& key, bool& reverse) const
{
    // The bits are tested in a fixed order and the first one set wins, with 0x20 reversing
    // independently: 0x2C has both 0x04 and 0x08 and gives date, reversed. No bit here leads to
    // the attributes, so that sort comes only from a command.
    const int sort = CurrentSettings().FileManager.Sort;
    if (sort & 0x02)
        key = kFmSortExtension;
    else if (sort & 0x04)
        key = kFmSortDate;
    else if (sort & 0x08)
        key = kFmSortSize;
    else
        key = kFmSortName;
    reverse = (sort & 0x20) != 0;
}

void FMDOC::TakeFontFromSettings()
{
    m_logFont = LogFont{};
    m_logFont.faceName = CurrentSettings().FileManager.FontName;
    m_logFont.height = FontHeightForPoints(CurrentSettings().FileManager.FontSize, ScreenLogPixelsY());
}

bool FMDOC::OnNewDocument()
{
    host::WaitCursor waitCursor;
    // The start directory is looked for in three places: the application services, the window's
    // ini section, then the home drive. Anything without a drive letter and colon ends at drive C.
    std::string path = RememberedDirectory();
    if (path.empty())
        path = host::IniReadString(host::IniPath(), FileManagerSection(WindowNumber()), "LastDirectory", "");
    // The first start opens on the home directory's drive.
    if (const char home = host::HomeDriveLetter(); path.empty() && home != 0)
        path = std::string(1, static_cast<char>(home + ('a' - 'A'))) + ":\\";
    if (path.empty() || path.size() < 2 || path[1] != ':') {
        SelectDrive('C', false);
    } else {
        // A root already ends in a backslash: "c:\" becomes "c:\*.*", and "c:\work" becomes
        // "c:\work\*.*".
        path += path.back() == '\\' ? "*.*" : "\\*.*";
        // Tried quietly because drive C stands in when it fails. Only the drive is opened here;
        // the full path is kept in m_initialPath.
        if (SelectDrive(path[0], true))
            m_initialPath = path;
        else
            SelectDrive('C', false);
    }
    UpdateTitle();
    return true;
}

bool FMDOC::SelectDrive(char driveLetter, bool quiet)
{
    // The new root is read before the old one is given up, so a drive that cannot be read leaves
    // the document as it was.
    std::unique_ptr<FMENTRY> root = MakeRoot(driveLetter, quiet);
    if (!root->readOk) return false;
    // The old entry goes away with the old root. Clearing the pointer first also makes SetCurrent
    // see a change and call the listener.
    m_current = nullptr;
    m_root = std::move(root);
    SetCurrent(m_root.get());
    return true;
}

void FMDOC::SetCurrent(FMENTRY* entry)
{
    const bool changed = entry != m_current;
    m_current = entry;
    // The title is refreshed even for the same entry, while the listener hears only of a real
    // change to an entry.
    UpdateTitle();
    if (changed && entry != nullptr && m_currentListener) m_currentListener(entry->FullPath(false));
}

void FMDOC::SetCurrentListener(std::function<void(const std::string&)> listener)
{
    m_currentListener = std::move(listener);
}

namespace {

bool IsDirectoryOnDisk(const std::string& dosPath)
{
    const std::optional<host::FileStatus> status = host::GetFileStatus(dosPath);
    return status && status->isDirectory;
}

std::vector<std::string> SubdirectoryNames(const FMENTRY& directory)
{
    std::vector<std::string> names;
    for (const FMENTRY* sub : directory.Subdirectories()) names.push_back(sub->name);
    return names;
}

// The subdirectory names on disk now, read as the model reads them.
std::vector<std::string> SubdirectoryNamesOnDisk(const FMENTRY& directory)
{
    // A throwaway entry with the same name, parent path and kind reads the same directory, so the
    // document's own tree stays untouched while the two are compared.
    FMENTRY probe;
    probe.name = directory.name;
    probe.parentPath = directory.parentPath;
    probe.kind = directory.kind;
    probe.ReadChildren(kReadDirectories, true);
    return SubdirectoryNames(probe);
}

}  // namespace

void FMDOC::RefreshCurrentFromDisk()
{
    // Climbs to the nearest directory that still exists: if b is gone from c:\a\b\c, the current
    // entry becomes a. When not even the root is found, nothing is changed.
    FMENTRY* at = m_current;
    while (at != nullptr && !IsDirectoryOnDisk(at->FullPath(false))) at = at->parent;
    if (at == nullptr) return;
    // With the same subdirectories in the same order, reading the files again is enough, and the
    // entries of the tree survive.
    if (at == m_current && SubdirectoryNames(*at) == SubdirectoryNamesOnDisk(*at)) {
        RereadFiles(*at, true, nullptr, hintFiles);
        return;
    }
    // Must come before RemoveChildren, since the old current entry may lie below this one and
    // would be left dangling.
    SetCurrent(at);
    at->RemoveChildren(kReadDirectories);
    at->ReadChildren(kReadDirectories, true);
    RereadFiles(*at, true, nullptr, hintReload);
}

bool FMDOC::RereadFiles(FMENTRY& directory, bool quiet, host::View* sender, int hint)
{
    directory.RemoveChildren(kReadFiles);
    const bool read = directory.ReadChildren(kReadFiles, quiet);
    // The old files are gone even when the read fails, so the views are told in either case, but
    // then with hintFiles in place of the caller's hint.
    UpdateAllViews(sender, read ? hint : hintFiles);
    return read;
}

void FMDOC::GoToPath(std::string_view pathWithoutDrive)
{
    if (!m_root) return;
    FMENTRY* at = m_root.get();
    size_t pos = 0;
    // Goes as deep as the tree matches and stays there: for \work\docs without a docs entry, work
    // becomes current. Empty components are skipped, so leading, doubled and trailing separators
    // do no harm.
    while (pos <= pathWithoutDrive.size()) {
        const size_t end = pathWithoutDrive.find_first_of("\\/", pos);
        const std::string_view component =
            pathWithoutDrive.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (!component.empty()) {
            FMENTRY* next = at->FindSubdirectory(std::string(component));
            if (next == nullptr) break;
            at = next;
        }
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    // Set directly, so neither the title nor the current listener is run; the callers here send
    // the hint to the views themselves.
    m_current = at;
}

std::string FMDOC::CurrentPath() const
{
    return m_current ? m_current->FullPath(false) : m_initialPath;
}

std::string FMDOC::InDisplayCase(std::string_view text) const
{
    return DisplayCase(text, m_nameCase);
}

void FMDOC::UpdateTitle()
{
    if (m_current == nullptr) return;
    // A host path is shown as ShownPath returns it; display case is applied only to the other two
    // forms.
    if (m_showPath && m_showHostPaths)
        m_title = host::ShownPath(m_current->FullPath(false), true);
    else
        m_title = m_showPath ? InDisplayCase(m_current->FullPath(true) + "\\*.*") : InDisplayCase(m_current->name);
    if (m_titleListener) m_titleListener(m_title);
}

void FMDOC::SetTitleListener(std::function<void(const std::string&)> listener)
{
    m_titleListener = std::move(listener);
}

void FMDOC::SaveLastDirectory() const
{
    if (m_current == nullptr) return;
    host::IniWriteString(host::IniPath(), FileManagerSection(WindowNumber()), "LastDirectory",
                         m_current->FullPath(false));
}

void FMDOC::OnSettingsChanged()
{
    const SETTINGS& settings = CurrentSettings();
    // Compared with the sort in use, so one picked through ChooseSort also gives way to the
    // setting.
    int key = m_sortKey;
    bool reverse = m_reverseSort;
    TakeSortFromSettings(key, reverse);
    if (key != m_sortKey || reverse != m_reverseSort) {
        m_sortKey = key;
        m_reverseSort = reverse;
        UpdateAllViews(nullptr, hintSort);
    }
    const int height = FontHeightForPoints(settings.FileManager.FontSize, ScreenLogPixelsY());
    if (m_logFont.faceName != settings.FileManager.FontName || m_logFont.height != height ||
        m_textColour != settings.FileManager.FontColor) {
        m_logFont.faceName = settings.FileManager.FontName;
        m_logFont.height = height;
        m_textColour = settings.FileManager.FontColor;
        UpdateAllViews(nullptr, hintFont);
    }
    if (Take(m_displayColumns, settings.FileManager.Display)) UpdateAllViews(nullptr, hintColumns);
    if (Take(m_childStatusBar, settings.General.ChildStatusBar)) UpdateAllViews(nullptr, hintStatusBar);
    if (Take(m_nameCase, settings.General.NameCase)) UpdateAllViews(nullptr, hintCase);
    // The single | is needed: || would skip the second Take once the first reports a change, and
    // the title would be built with an old m_showHostPaths.
    if (Take(m_showPath, settings.FileManager.ShowPath) | Take(m_showHostPaths, settings.General.ShowHostPaths))
        UpdateTitle();
    if (Take(m_showHidden, settings.FileManager.ShowHiddenFiles)) {
        if (m_current != nullptr) RereadFiles(*m_current, false, nullptr);
    }
}

void FMDOC::ChooseSort(int key)
{
    // Choosing the active key again turns the direction round; a new key keeps the direction in
    // use.
    if (key == m_sortKey)
        m_reverseSort = !m_reverseSort;
    else
        m_sortKey = key;
    UpdateAllViews(nullptr, hintSort);
}

void FMDOC::ChangeFont()
{
    if (!m_fontChooser) return;
    // The chooser works on a copy, so cancelling it leaves the font as it was.
    LogFont chosen = m_logFont;
    if (!m_fontChooser(chosen)) return;
    m_logFont = chosen;
    UpdateAllViews(nullptr, hintFont);
}

bool FMDOC::UpdateCommand(int id, CommandState& state)
{
    // Each sort command: its key, the column it needs for its check mark (0: none), and
    // whether it is disabled while that column is hidden.
    struct SortCommand {
        int id;
        int key;
        int column;
        bool needsColumn;
    };
    static constexpr SortCommand kSortCommands[] = {
        {ID_SORT_NAME, kFmSortName, 0, false},
        {ID_SORT_EXTENSION, kFmSortExtension, 0, false},
        {ID_SORT_SIZE, kFmSortSize, kFmColumnSize, false},
        {ID_SORT_DATE, kFmSortDate, kFmColumnDate, true},
        {ID_SORT_ATTRIBUTES, kFmSortAttributes, kFmColumnAttributes, true},
    };
    state = CommandState{};
    for (const SortCommand& command : kSortCommands) {
        if (command.id != id) continue;
        const bool shown = command.column == 0 || (m_displayColumns & command.column) != 0;
        // FileSortParams sorts by name when the key's column is hidden, so the check mark goes
        // too. Sorting by size stays enabled even then, while date and attributes are disabled.
        state.checked = m_sortKey == command.key && shown;
        state.enabled = shown || !command.needsColumn;
        return true;
    }
    if (id == ID_SORT_REVERSE) {
        state.checked = m_reverseSort;
        return true;
    }
    // The font command needs nothing beyond the fresh state set above; false tells the caller that
    // the id is not handled here.
    return id == ID_FONT;
}

bool FMDOC::RunCommand(int id)
{
    // KeyOfCommand gives -1 for other commands, so the sort keys must stay at 0 or above.
    if (const int key = KeyOfCommand(id); key >= 0) {
        ChooseSort(key);
        return true;
    }
    if (id == ID_SORT_REVERSE) {
        m_reverseSort = !m_reverseSort;
        UpdateAllViews(nullptr, hintSort);
        return true;
    }
    if (id == ID_FONT) {
        ChangeFont();
        return true;
    }
    return false;
}

const std::vector<FMDOC*>& OpenFileManagerDocuments()
{
    return Registry();
}

void ShowDirectoryInFileManagerDocuments(const std::string& path)
{
    // The drive and colon are cut off below with substr(2), which needs at least two characters.
    if (path.size() < 2) return;
    const char drive = host::AsciiLower(path[0]);
    // Loops over a copy, so that a document added or removed while views update does not
    // invalidate the iteration.
    const std::vector<FMDOC*> documents = Registry();
    for (FMDOC* document : documents) {
        const FMENTRY* current = document->Current();
        if (current == nullptr || document->Root() == nullptr || host::AsciiLower(document->Root()->name[0]) != drive)
            continue;
        document->GoToPath(std::string_view(path).substr(2));
        document->UpdateAllViews(nullptr, hintTree);
    }
}

void RefreshFileManagerDocuments(const std::string& directory, bool reread)
{
    const std::vector<FMDOC*> documents = Registry();
    for (FMDOC* document : documents) {
        // The whole path is compared exactly, case included, unlike the drive letter above.
        if (document->CurrentPath() != directory) continue;
        if (reread && directory.size() >= 2) document->GoToPath(std::string_view(directory).substr(2));
        // The directory pane re-reads the files of a subdirectory when it rebuilds,
        // but not of the root: read them here so a new archive shows in either.
        if (FMENTRY* current = document->Current()) {
            // After a failed read RereadFiles has sent only hintFiles, so the reload is sent here
            // and the directory pane rebuilds either way.
            if (!document->RereadFiles(*current, true, nullptr, hintReload))
                document->UpdateAllViews(nullptr, hintReload);
        } else {
            document->UpdateAllViews(nullptr, hintReload);
        }
    }
}

void FileManagerDocumentsSettingsChanged()
{
    const std::vector<FMDOC*> documents = Registry();
    for (FMDOC* document : documents) document->OnSettingsChanged();
}

}  // namespace kelmar
