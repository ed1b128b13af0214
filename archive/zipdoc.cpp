/*
 * Carries an archive document from creation or opening through to its destruction. Creating only
 * proves that the file can be written and sets up an empty tree, while opening builds the tree
 * from the file, restores the directory last viewed and reads the comment. A null root means that
 * neither succeeded, and the destructor then leaves the disk alone. Display options are copied
 * from the settings at construction and compared with them again in SettingsChanged, which tells
 * the views what differs. The list of documents, the last directories and the restoring count are
 * shared by the whole process.
 */
#include "archive/zipdoc.h"

#include "archive/archiveinfo.h"
#include "archive/archivename.h"
#include "filemgr/displaycase.h"
#include "host/prompter.h"
#include "archive/operations.h"
#include "archive/opsupport.h"
#include "archive/treebuild.h"
#include "archive/zipdocsupport.h"
#include "bridge/bridge.h"
#include "bridge/overwritequestion.h"
#include "host/dispatch.h"
#include "host/filestat.h"
#include "host/pathforms.h"
#include "host/textcase.h"
#include "appcore/appservices.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kelmar {

namespace {

// A static inside the function exists from its first use on, whatever the order in which other
// files' statics are set up. The pointers are not owned: the constructor adds a document and the
// destructor takes it out.
std::vector<ZIPDOC*>& Registry()
{
    static std::vector<ZIPDOC*> documents;
    return documents;
}

int& ScreenDpi()
{
    static int dpi = 96;
    return dpi;
}

std::function<void(ZIPDOC*)>& CommentsPoster()
{
    static std::function<void(ZIPDOC*)> poster;
    return poster;
}

// Process-wide directories: the first document takes them from the temporary directory, every
// document then from the INI file when the keys are set.
void TakeSharedDirectories()
{
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        const std::string temp = TempDirectory(CurrentSettings().General.NameCase != host::LetterCase::Upper, true);
        LastAddDirectory() = temp;
        LastNewDirectory() = temp;
    }
    // Read again for each new document, so a key written since then takes effect here; an empty
    // key leaves the shared value as it is.
    const std::string add = ReadZipKey("LastAddDirectory").substr(0, 200);
    const std::string made = ReadZipKey("LastNewDirectory").substr(0, 200);
    if (!add.empty()) LastAddDirectory() = add;
    if (!made.empty()) LastNewDirectory() = made;
}

std::string ExtensionOf(const std::string& path)
{
    std::size_t dot = path.find_last_of('.');
    std::size_t sep = path.find_last_of("\\/");
    // A dot before the last separator belongs to a directory: "a.b\file" has no extension, while
    // "a.b\file.zip" gives ".zip", dot included.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
    return path.substr(dot);
}

}  // namespace

SortChoice SortFromSettings(int16_t sortCode, int16_t columns)
{
    // The key bits are tested in a fixed order and the first whose column is shown wins; with
    // none, the sort is by name. A code of 12 (4 + 8) gives date when the date column is shown,
    // but size when only the size column is. Extension needs no column.
    SortChoice choice;
    if (sortCode & 2)
        choice.key = kSortExtension;
    else if ((sortCode & 4) && (columns & kColumnDate))
        choice.key = kSortDate;
    else if ((sortCode & 8) && (columns & kColumnSize))
        choice.key = kSortSize;
    else if ((sortCode & 16) && (columns & kColumnCompressed))
        choice.key = kSortCompressed;
    else if ((sortCode & 64) && (columns & kColumnRatio))
        choice.key = kSortRatio;
    // Bit 32 counts on its own: 36 with the date column hidden is a reversed sort by name.
    choice.reverse = (sortCode & 32) != 0;
    return choice;
}

ListFont ListFontFromSettings()
{
    const ZipSettings& z = CurrentSettings().Zip;
    return {FontHeightForPoints(z.FontSize, ScreenDpi()), z.FontName};
}

void SetScreenDotsPerInch(int dpi)
{
    // Used when a font height is next worked out; documents already open keep their logFont until
    // SettingsChanged.
    ScreenDpi() = dpi > 0 ? dpi : 96;
}

const std::vector<ZIPDOC*>& OpenArchiveDocuments()
{
    return Registry();
}

std::string& LastNewDirectory()
{
    static std::string directory;
    return directory;
}

void SetShowCommentsPoster(std::function<void(ZIPDOC*)> poster)
{
    CommentsPoster() = std::move(poster);
}

namespace {
int& RestoringDepth()
{
    // A count, not a flag, so that the end of an inner RestoringArchives does not end an outer
    // one.
    static int depth = 0;
    return depth;
}
}  // namespace

RestoringArchives::RestoringArchives()
{
    ++RestoringDepth();
}
RestoringArchives::~RestoringArchives()
{
    --RestoringDepth();
}
bool RestoringArchives::Active()
{
    return RestoringDepth() > 0;
}

ZIPDOC::ZIPDOC(ZipDocumentType type) : m_type(type)
{
    const SETTINGS& s = CurrentSettings();
    textColour = s.FileManager.FontColor;
    displayColumns = s.Zip.Display;
    childStatusBar = s.General.ChildStatusBar;
    nameCase = s.General.NameCase;
    // displayColumns must be set before this, because a sort by a hidden column is not taken over.
    const SortChoice sort = SortFromSettings(s.Zip.Sort, displayColumns);
    sortKey = sort.key;
    reverseSort = sort.reverse;
    logFont = ListFontFromSettings();
    TakeSharedDirectories();
    Registry().push_back(this);
}

ZIPDOC::~ZIPDOC()
{
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    // A document whose opening or creation failed has no tree, and its file must not be judged or
    // deleted here.
    if (root != nullptr) {
        const std::string path = m_pathName;
        if (deleteOnClose) {
            RemoveArchiveFile(path);
            ForgetRecentFile(path);
        } else if (!newMultiVolume && host::PathExists(path)) {
            // An archive left with no entries is not kept.
            if (CountEntries(path, true) == 0) {
                // Reached only when the count is exactly 0. A negative count, which OnOpenDocument
                // takes as a sign of a file that is no archive, deletes nothing.
                if (RemoveArchiveFile(path))
                    ForgetRecentFile(path);
                else
                    host::StopBox(NumberedMessage(kMsgUnableToDeleteEmptyArchive));
                RefreshFileManagersOf(path, false);
            }
        } else if (!host::PathExists(path)) {
            // The file is gone already, for instance when a new archive was never added to, so
            // only its entry in the recent list is left to drop.
            ForgetRecentFile(path);
        }
    }
    // currentDir points into the tree that root owns, so it is cleared before the nodes are freed.
    currentDir = nullptr;
    root.reset();
}

void ZIPDOC::SetPathName(const std::string& path, bool addToRecentList)
{
    m_pathName = path;
    if (addToRecentList)
        if (AppServices* app = GetAppServices()) app->AddToRecentFiles(path);
    BuildTitle();
}

void ZIPDOC::BuildTitle()
{
    const ZipSettings& z = CurrentSettings().Zip;
    if (z.ShowFullPath && CurrentSettings().General.ShowHostPaths)
        m_title = host::ShownPath(m_pathName, true);
    else
        m_title = DisplayCase(z.ShowFullPath ? m_pathName : FileNameOf(m_pathName));
    // Without a tree there is nothing to total, and the title stays a bare name.
    if (root == nullptr || !(z.ShowExtractSize || z.ShowCompSize || z.ShowCompRatio)) return;
    uint64_t compressed = 0, uncompressed = 0;
    Totals(root.get(), compressed, uncompressed);
    std::string sizes;
    auto append = [&sizes](const std::string& item) {
        if (!sizes.empty()) sizes += ' ';
        sizes += item;
    };
    if (z.ShowExtractSize) append(FormatTitleSize(uncompressed));
    if (z.ShowCompSize) append(FormatTitleSize(compressed));
    if (z.ShowCompRatio) {
        // The share saved: 250 bytes packed from 1000 give 75.0%. An archive with no data would
        // divide by zero and shows 0.0% instead, and data that grew gives a negative figure.
        const double ratio = uncompressed == 0
                                 ? 0.0
                                 : (1.0 - static_cast<double>(compressed) / static_cast<double>(uncompressed)) * 100.0;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f%%", ratio);
        append(text);
    }
    // At least one of the three options is on here, so the brackets are never empty.
    m_title += " (" + sizes + ")";
}

bool ZIPDOC::CreateNewArchive(bool& showAgain)
{
    // Tells OnNewDocument what a false result means: still true after a refused name, so the
    // dialog comes up again, and false after a cancel or a failure that asking again would not
    // cure.
    showAgain = true;
    auto choice = CurrentArchiveDialogs().AskNewArchive(EnterableOr(LastNewDirectory()));
    if (!choice) {
        showAgain = false;
        return false;
    }
    newMultiVolume = choice->multiVolume;
    wipeDisks = choice->wipeDisks;
    std::string path = choice->path, fileName = choice->fileName, directory;
    const bool extensionChanged = !host::EqualsNoCase(choice->extension, "zip");
    if (!CheckArchiveName(path, fileName, choice->title, choice->extension, directory, false)) return false;
    WriteZipKey("LastNewDirectory", directory);
    // Another window's archive must not be replaced under it. SameFile compares the files, so a
    // different spelling of the path does not slip through.
    for (ZIPDOC* other : OpenArchiveDocuments())
        if (other != this && host::SameFile(other->PathName(), path)) {
            host::StopBox(NumberedMessage(kMsgCannotOverwriteOpenArchive));
            return false;
        }
    const bool exists = host::PathExists(path);
    // Asked here only when the extension is not zip, compared without regard to case.
    if (extensionChanged && exists &&
        host::YesNoBox(DisplayCase(path) + "\nThis file already exists.\n\nReplace it?", host::Icon::Exclamation) ==
            host::kIdNo)
        return false;
    if (exists && !RemoveArchiveFile(path)) {
        host::StopBox(NumberedMessage(kMsgUnableToOverwrite, path));
        return false;
    }
    // The archive file itself comes into being with the first add; this only proves it can.
    if (!CreateEmptyFile(path)) {
        host::StopBox(NumberedMessage(kMsgReadOnlyDirectory));
        return false;
    }
    // The name is accepted from here on, so a failure below ends the command instead of asking
    // again.
    showAgain = false;
    if (!RemoveArchiveFile(path)) return false;
    // root is still null at this point, so the title gets no sizes.
    SetPathName(path, true);
    LastNewDirectory() = directory;
    root = NewArchiveRoot(directory, fileName);
    return root != nullptr;
}

bool ZIPDOC::OnNewDocument()
{
    bool showAgain = true;
    while (showAgain)
        if (CreateNewArchive(showAgain)) return true;
    return false;
}

bool ZIPDOC::OnOpenDocument(const std::string& givenPath)
{
    std::string path = givenPath;
    // Swaps the four characters of this marker extension for ".exe": "setup.\n\n\n" becomes
    // "setup.exe". It must come before the file is first touched.
    if (ExtensionOf(path) == ".\n\n\n") path = path.substr(0, path.size() - 4) + ".exe";
    if (!CanOpenForReading(path)) {
        host::StopBox(NumberedMessage(kMsgUnableToOpenFile, path));
        ForgetRecentFile(path);
        return false;
    }
    AppServices* app = GetAppServices();
    // Only a dropped file is offered a new archive; otherwise a file that is no archive goes on to
    // fail in BuildFromArchive.
    if (app != nullptr && app->InDropMode() && CountEntries(path, false) < 0) return OpenNonArchive(path);
    {
        host::WaitCursor wait;
        root = BuildFromArchive(path);
        // A tree that was not read to its end is treated like none at all, so a partial listing is
        // not shown.
        if (root == nullptr || root->complete == 0) {
            root.reset();
            ForgetRecentFile(path);
            return false;
        }
        // Set directly because SetPathName would already put the path in the recent list; that
        // waits until the comment has been read as well.
        m_pathName = path;
        if (m_windowNumber > 0) {
            // SaveWindowState writes an empty value for the root, and then currentDir stays null.
            const std::string last = ReadWindowKey(m_windowNumber, "LastDirectory").substr(0, 260);
            if (!last.empty()) currentDir = FindDirectory(root.get(), last);
        }
    }
    if (CurrentSettings().Archive.ShowComments && host::PathExists(path)) {
        if (!GetComment(path, comment)) {
            host::StopBox(NumberedMessage(kMsgUnableToGetComment));
            root.reset();
            currentDir = nullptr;
            return false;
        }
        // The request is posted, not run here, since the document is still being opened.
        if (!comment.empty() && CommentsPoster() && !RestoringArchives::Active()) CommentsPoster()(this);
    }
    if (host::AsciiUpper(ExtensionOf(path)) != ".EXE") {
        // An archive that already spans volumes carries both marks; the second is the one that
        // blocks the changing commands.
        if (IsMultiVolume(path)) newMultiVolume = existingMultiVolume = true;
    } else {
        selfExtracting = true;
    }
    SetPathName(path, true);
    return true;
}

bool ZIPDOC::OpenNonArchive(const std::string& path)
{
    AppServices* app = GetAppServices();
    // The answer is kept in the application across the files of one drop, so Yes to All is asked
    // once and holds for the rest. The caller has made sure that the services exist.
    int answer = app->DropAnswer();
    if (answer != kAnswerYesToAll) {
        answer = AskOverwriteQuestion(nullptr, false, app->DroppedFileCount() > 1,
                                      DisplayCase(path) + " is not a ZIP file.\nCreate new archive for it?",
                                      "Dropping Non-ZIP files");
        app->SetDropAnswer(answer);
    }
    if (answer == kAnswerCancel || answer == kAnswerNo) return false;
    if (!OnNewDocument()) return false;
    bool added = false;
    {
        host::WaitCursor wait;
        // OnNewDocument has set m_pathName to the new archive, and the dropped file becomes its
        // first entry.
        added = AddEntries({.archive = m_pathName,
                            .items = {vantzip::exactItem(path)},
                            .noPaths = !CurrentSettings().Archive.StoreFullPath});
    }
    if (!added) return false;
    app->SetNewDropArchivePath(m_pathName);
    return true;
}

void ZIPDOC::SaveWindowState() const
{
    // Only numbers from 1 up have an INI section.
    if (m_windowNumber <= 0) return;
    WriteWindowKey(m_windowNumber, "ArchiveFile", m_pathName);
    WriteWindowKey(m_windowNumber, "LastDirectory", CurrentDirectoryPath());
}

std::string ZIPDOC::CurrentDirectoryPath() const
{
    if (currentDir == nullptr || currentDir == root.get()) return {};
    return SpelledPath(currentDir);
}

void ZIPDOC::ForgetNode(ZIPNODE* node, ZIPNODE* parent)
{
    // Must run while node is still in the tree, or currentDir would be left pointing at freed
    // memory.
    if (currentDir == node) currentDir = parent;
}

void ZIPDOC::SettingsChanged()
{
    const SETTINGS& s = CurrentSettings();
    const bool columnsChanged = s.Zip.Display != displayColumns;
    if (columnsChanged) displayColumns = s.Zip.Display;
    // Worked out with the new columns, so hiding the column sorted by also changes the sort. A
    // sort picked by command lives only in the document and gives way to the settings here.
    const SortChoice sort = SortFromSettings(s.Zip.Sort, displayColumns);
    const bool sortChanged = sort.key != sortKey || sort.reverse != reverseSort;
    if (sortChanged) {
        sortKey = sort.key;
        reverseSort = sort.reverse;
    }
    const bool caseSame = nameCase == s.General.NameCase;
    // Of columns, sort and name case, only the strongest change sends a hint: case before sort
    // before columns. With both sort and columns changed, only kHintSortChanged goes out.
    if (columnsChanged && !sortChanged && caseSame) UpdateAllViews(nullptr, kHintColumnsChanged);
    if (sortChanged && caseSame) UpdateAllViews(nullptr, kHintSortChanged);
    if (!caseSame) {
        nameCase = s.General.NameCase;
        UpdateAllViews(nullptr, kHintDisplayCaseChanged);
    }
    logFont = ListFontFromSettings();
    textColour = s.FileManager.FontColor;
    UpdateAllViews(nullptr, kHintFontChanged);
    if (s.General.ChildStatusBar != childStatusBar) {
        childStatusBar = s.General.ChildStatusBar;
        UpdateAllViews(nullptr, kHintStatusBarChanged);
    }
    // The path is unchanged; the call rebuilds the title, whose parts depend on the settings, and
    // moves the archive up in the recent list again.
    SetPathName(m_pathName, true);
}

}  // namespace kelmar
