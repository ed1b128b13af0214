#pragma once

#include "filemgr/fmentry.h"

#include "host/docview.h"
#include "host/textcase.h"
#include "strings/commandtarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

// Update hints of the file manager windows.
enum FmHint : int {
    hintReload = 0,  // a new drive root was read, or a complete refresh
    hintFiles = 1,   // the file entries of the current directory changed
    hintTree = 2,    // directories created or removed, or the current directory moved by path
    hintSort = 3,
    hintFont = 4,  // the font or the text colour
    hintColumns = 5,
    hintStatusBar = 6,
    hintCase = 7,
};

// Sort keys of the file list.
enum FmSortKey : int { kFmSortName = 0, kFmSortExtension = 1, kFmSortSize = 2, kFmSortDate = 4, kFmSortAttributes = 6 };

// Column bits of Display [FileManager].
enum FmColumn : int { kFmColumnDate = 0x01, kFmColumnSize = 0x02, kFmColumnAttributes = 0x04 };

// The platform's font description, as the font dialog edits it.
struct LogFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;

    bool operator==(const LogFont&) const = default;
};

// The screen's vertical pixels per logical inch (96 until the windowing layer sets it).
int ScreenLogPixelsY();
void SetScreenLogPixelsY(int pixels);

// The INI section of a file manager window: "FileManager%d".
std::string FileManagerSection(int number);

// Shows the font dialog on a font; true (and the font changed) on OK.
using FontChooser = std::function<bool(LogFont& font)>;

// The document of one "Ostrel Manager" window: a partial model of one drive,
// the current directory, the sort order, the font and the copies of the
// settings that change what the panes show.
class FMDOC : public host::Document, public CommandTarget {
public:
    FMDOC();
    ~FMDOC() override;

    // Chooses the initial drive and directory; always succeeds.
    bool OnNewDocument();
    bool OnOpenDocument() { return OnNewDocument(); }

    // Reads a new root; on success it replaces the old tree and becomes current. No hint.
    bool SelectDrive(char driveLetter, bool quiet);
    // Sets the current directory and updates the title.
    void SetCurrent(FMENTRY* entry);
    // Reads the files of directory again and sends hint (hintFiles when the read failed:
    // the old entries are gone either way, and no row may outlive its entry).
    bool RereadFiles(FMENTRY& directory, bool quiet, host::View* sender, int hint = hintFiles);
    // Reads the current directory again after a change on disk: its files (hintFiles), or when
    // its subdirectories changed or it is gone (current then moves to the nearest directory that
    // is left), its directories as well (hintReload).
    void RefreshCurrentFromDisk();
    // Moves current down from the root along the directories of the model
    // ("\dos\util", '\' or '/'); stops at the first one not in the model.
    void GoToPath(std::string_view pathWithoutDrive);
    // FullPath(current, false), or initialPath while there is no current directory.
    std::string CurrentPath() const;
    void UpdateTitle();
    // Writes LastDirectory into the window section (the current window count).
    void SaveLastDirectory() const;
    // The preferences changed: take the new copies and send the hints, in order.
    void OnSettingsChanged();

    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    FMENTRY* Root() const { return m_root.get(); }
    FMENTRY* Current() const { return m_current; }
    bool DragBusy() const { return m_dragBusy; }
    void SetDragBusy(bool busy) { m_dragBusy = busy; }
    int SortKey() const { return m_sortKey; }
    bool ReverseSort() const { return m_reverseSort; }
    const LogFont& Font() const { return m_logFont; }
    int32_t TextColour() const { return m_textColour; }
    int DisplayColumns() const { return m_displayColumns; }
    bool ChildStatusBar() const { return m_childStatusBar; }
    host::LetterCase NameCase() const { return m_nameCase; }
    const std::string& InitialPath() const { return m_initialPath; }
    bool ShowPath() const { return m_showPath; }
    bool ShowHidden() const { return m_showHidden; }

    const std::string& Title() const { return m_title; }
    // Called with the new title whenever it changes (the frame's caption).
    void SetTitleListener(std::function<void(const std::string&)> listener);
    void SetFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }
    // Called with the DOS path of the current directory whenever another one becomes current.
    void SetCurrentListener(std::function<void(const std::string&)> listener);

    // A name or path in this document's display case.
    std::string InDisplayCase(std::string_view text) const;

private:
    void TakeSortFromSettings(int& key, bool& reverse) const;
    void TakeFontFromSettings();
    void ChooseSort(int key);
    void ChangeFont();

    std::unique_ptr<FMENTRY> m_root;
    FMENTRY* m_current = nullptr;
    bool m_dragBusy = false;
    int m_sortKey = kFmSortName;
    bool m_reverseSort = false;
    LogFont m_logFont;
    int32_t m_textColour = 0;
    int m_displayColumns = 0;
    bool m_childStatusBar = true;
    host::LetterCase m_nameCase = host::LetterCase::AsStored;
    std::string m_initialPath;
    bool m_showPath = true;
    bool m_showHostPaths = false;
    bool m_showHidden = false;
    std::string m_title = "Ostrel Manager ";
    std::function<void(const std::string&)> m_titleListener;
    std::function<void(const std::string&)> m_currentListener;
    FontChooser m_fontChooser;
};

// The open file manager documents, oldest first.
const std::vector<FMDOC*>& OpenFileManagerDocuments();

// Moves every file manager document whose current directory is on the drive
// of path ("c:\dos\util") there with GoToPath and sends hintTree.
void ShowDirectoryInFileManagerDocuments(const std::string& path);

// Refreshes every file manager document whose current path names directory
// ("c:\" for a root, "c:\data" otherwise; exactly): its files
// are read again and hintReload is sent; with reread it is first moved there.
void RefreshFileManagerDocuments(const std::string& directory, bool reread);

// Tells every open file manager document that the preferences changed.
void FileManagerDocumentsSettingsChanged();

}  // namespace kelmar
