#pragma once
// ZIPDOC: the document of an archive window. Owns the archive's tree, knows the archive file's
// path, the display options of its windows, the comment and the multi-volume and self-extracting
// marks; creates new archives, opens existing ones, keeps the window title, reacts to changed
// preferences and carries the commands that concern the whole archive.
//
// Qt-free: dialogs are asked through ArchiveDialogs, messages through host::Prompter, the
// application through kelmar::AppServices. The archive window registers hooks for what only it
// can do (closing its frames, posting the comment request).

#include "archive/archivedialogs.h"
#include "archive/archivedocument.h"
#include "archive/zipnode.h"
#include "host/docview.h"
#include "host/textcase.h"
#include "strings/commandtarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelmar {

// Update hints sent to the panes.
enum ZipHint : int {
    kHintContentsChanged = 2,
    kHintSortChanged = 5,
    kHintFileNameChanged = 6,
    kHintFontChanged = 7,
    kHintColumnsChanged = 8,
    kHintStatusBarChanged = 9,
    kHintDisplayCaseChanged = 10,
};

// Sort keys.
enum ZipSortKey : int16_t {
    kSortName = 0,
    kSortExtension = 1,
    kSortSize = 2,
    kSortCompressed = 3,
    kSortDate = 4,
    kSortRatio = 5,
};

// Columns of displayColumns.
enum : int16_t { kColumnDate = 1, kColumnSize = 2, kColumnCompressed = 8, kColumnRatio = 16 };

enum class ZipDocumentType { Archive, SelfExtracting };

struct SortChoice {
    int16_t key = kSortName;
    bool reverse = false;
    bool operator==(const SortChoice&) const = default;
};

// The sort a Sort [Zip] value asks for, given the columns shown.
SortChoice SortFromSettings(int16_t sortCode, int16_t displayColumns);

class ZIPDOC : public host::Document, public ArchiveDocument, public CommandTarget {
public:
    explicit ZIPDOC(ZipDocumentType type = ZipDocumentType::Archive);
    // Deletes an archive left with no entries (or marked deleteOnClose) and keeps the recent file
    // list in step.
    ~ZIPDOC() override;

    // Asks for a new archive's name and prepares an empty archive.
    bool OnNewDocument();
    // Lists the archive, or offers to make an archive of a dropped file that is not one.
    bool OnOpenDocument(const std::string& path);
    // Stores the path (the disk's spelling), optionally puts it first in the recent file list,
    // and rebuilds the title.
    void SetPathName(const std::string& path, bool addToRecentList);
    const std::string& PathName() const { return m_pathName; }
    // The window title; the archive window shows it.
    const std::string& Title() const { return m_title; }

    // Number n of the window's INI section "Zip"n; set by the archive window before opening.
    void SetWindowNumber(int n) { m_windowNumber = n; }
    int WindowNumber() const { return m_windowNumber; }
    // Writes ArchiveFile and LastDirectory into the window's section.
    void SaveWindowState() const;

    // The current directory's path as the archive spells it; empty at the root.
    std::string CurrentDirectoryPath() const;
    // Before node is removed: the current directory moves up to parent if it was node.
    void ForgetNode(ZIPNODE* node, ZIPNODE* parent);
    // After the Preferences dialog: columns, sort, case, font, status bar, title.
    void SettingsChanged();

    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    // The Add command of both panes.
    bool AddToOpenArchive(WindowHandle parentWindow);

    // ArchiveDocument
    std::string ArchivePath() const override { return m_pathName; }
    ZIPNODE* Root() const override { return root.get(); }
    void SetRoot(std::unique_ptr<ZIPNODE> newRoot) override { root = std::move(newRoot); }
    ZIPNODE* CurrentDirectory() const override { return currentDir; }
    void SetCurrentDirectory(ZIPNODE* directory) override { currentDir = directory; }
    bool NewMultiVolume() const override { return newMultiVolume; }
    void SetNewMultiVolume(bool on) override { newMultiVolume = on; }
    bool ExistingMultiVolume() const override { return existingMultiVolume; }
    void SetExistingMultiVolume(bool on) override { existingMultiVolume = on; }
    bool WipeDisks() const override { return wipeDisks; }
    void CloseIncompleteMultiVolume() override;

    ZipDocumentType Type() const { return m_type; }

    // Hooks of the archive window. closeWindows closes every window of this document, which may
    // destroy the document: the document calls it last and returns at once. Without it nothing
    // closes.
    std::function<void()> closeWindows;

    // The command handlers, public so that the panes and tests can run them.
    void OnArchiveInformation();
    void OnComments();
    void OnDeleteArchive();
    bool RenameOrCopy(bool rename);
    void OnSetPasswords();
    void OnFont();
    void OnSort(int16_t key);
    void OnReverseSort();
    void OnMakeSelfExtracting();
    // Writes the stub built into the program and the archive into target (a DOS path), the
    // archive's offsets fixed for the stub; the archive itself is left as it is.
    bool WriteSelfExtracting(const std::string& target);

    // Writes comment into the archive (the engine only replaces the comment).
    bool WriteComment();

    bool deleteOnClose = false;
    std::unique_ptr<ZIPNODE> root;
    ZIPNODE* currentDir = nullptr;
    int16_t sortKey = kSortName;
    ListFont logFont;
    int32_t textColour = 0;
    int16_t displayColumns = 27;
    std::string comment;
    uint16_t dragBusy = 0;
    bool reverseSort = false;
    bool childStatusBar = true;
    host::LetterCase nameCase = host::LetterCase::AsStored;
    bool newMultiVolume = false;
    bool existingMultiVolume = false;
    bool wipeDisks = false;
    bool selfExtracting = false;

private:
    void BuildTitle();
    bool CreateNewArchive(bool& showAgain);
    bool OpenNonArchive(const std::string& path);
    void ReadCommentOnOpen();

    ZipDocumentType m_type;
    std::string m_pathName;
    std::string m_title;
    int m_windowNumber = 0;
};

// The list font of the settings: height from FontSize [Zip] at the screen's dots per inch.
ListFont ListFontFromSettings();
// Vertical dots per inch of the screen, as the window layer reports it (96 until installed).
void SetScreenDotsPerInch(int dpi);

// Every archive document that exists, oldest first.
const std::vector<ZIPDOC*>& OpenArchiveDocuments();

// The directory new archives were last created in, shared by every archive document.
std::string& LastNewDirectory();

// The main window's handler of the comment request posted after opening an archive with a
// comment (it runs the document's Comments command). Without one the request is dropped.
void SetShowCommentsPoster(std::function<void(ZIPDOC*)> poster);

// While one exists, archives that open do not ask to show their comment: the archives a session
// restores at start-up, which the user did not just choose.
class RestoringArchives {
public:
    RestoringArchives();
    ~RestoringArchives();
    RestoringArchives(const RestoringArchives&) = delete;
    RestoringArchives& operator=(const RestoringArchives&) = delete;
    static bool Active();
};

}  // namespace kelmar
