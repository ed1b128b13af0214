#pragma once
// SETTINGS: the user's preferences, read from and written to KELMAR.INI.
//
// One record per run (CurrentSettings()). The groups and their fields follow the order of the
// keys in the file; each field is named by its key, each group by its section, so the preference
// `AddOverwrite` [Archive] is CurrentSettings().Archive.AddOverwrite.

#include "host/textcase.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace kelmar {

enum class OverwriteMode : int16_t { Always = 0, Never = 1, Prompt = 2, IfNewer = 3 };
enum class DeletePrompt : int16_t { Ask = 0, NeverAsk = 1 };

// The code pages Preferences offers for entry names not in UTF-8, by their iconv names; the first
// is the engine's own default.
constexpr const char* kNameCodePages[] = {"CP437", "ISO-8859-1", "CP850", "CP866", "SHIFT_JIS", "GBK"};
constexpr int kNameCodePageCount = static_cast<int>(std::size(kNameCodePages));

// The position of a NameCodePage value in kNameCodePages, ignoring case; 0 (CP437) for a value
// not among them, so that a hand-edited file cannot hand the engine a code page nobody chose.
int NameCodePageIndex(const std::string& setting);

// The hidden and system attribute bits, the derived mask when hidden files are shown.
constexpr int16_t kHiddenFileMask = 6;

struct ArchiveSettings {
    OverwriteMode AddOverwrite = OverwriteMode::Prompt;
    OverwriteMode ExtractOverwrite = OverwriteMode::Prompt;
    DeletePrompt Deletion = DeletePrompt::Ask;
    std::string AddExclude;
    std::string AddInclude = "*.*";
    int16_t Compression = 5;
    bool VerifyFiles = false;
    bool VerifyArchives = false;
    bool ShowComments = true;
    bool UseTemporary = false;
    bool StoreFullPath = false;
    bool PatternsIgnoreCase = false;     // typed patterns (include, exclude lists) ignore case
    std::string NameCodePage = "CP437";  // of entry names not in UTF-8; one of kNameCodePages

    bool operator==(const ArchiveSettings&) const = default;
};

struct FileManagerSettings {
    int16_t Display = 3;  // 1 date and time, 2 size, 4 attributes
    int16_t Sort = 1;     // 1 name, 2 extension, 4 date, 8 size; +32 reverse
    std::string FontName = "MS Sans Serif";
    int16_t FontSize = 8;
    int32_t FontColor = 0;  // 0x00BBGGRR, shared by file manager and archive lists
    DeletePrompt Deletion = DeletePrompt::Ask;
    bool ShowPath = true;
    bool ShowHiddenFiles = false;
    bool MoveToTrash = true;  // deletes go to the freedesktop Trash
    // Not stored: kHiddenFileMask when ShowHiddenFiles, else 0 (SetShowHiddenFiles keeps it so).
    int16_t HiddenFileMask = 0;

    void SetShowHiddenFiles(bool show);
    bool operator==(const FileManagerSettings&) const = default;
};

struct ZipSettings {
    int16_t Display = 27;  // 1 date and time, 2 size, 8 compressed size, 16 ratio
    int16_t Sort = 1;      // 1 name, 2 extension, 4 date, 8 size, 16 compressed, 64 ratio; +32 reverse
    std::string FontName = "MS Sans Serif";
    int16_t FontSize = 8;
    bool LaunchDblClk = false;
    bool ShowFullPath = true;
    bool ShowCompRatio = false;
    bool ShowCompSize = true;
    bool ShowExtractSize = true;

    bool operator==(const ZipSettings&) const = default;
};

struct GeneralSettings {
    bool ToolBar = true;
    bool ParentStatusBar = true;
    bool ChildStatusBar = true;
    host::LetterCase NameCase = host::LetterCase::AsStored;  // Lowercase: TRUE lower, FALSE upper, STORED
    bool OpenArchs = true;
    bool ToolTips = true;
    int16_t ToolTipDelay = 10;   // tenths of a second
    std::string TempFilePath;    // a DOS path
    bool ShowHostPaths = false;  // titles show host paths instead of drive letters

    bool operator==(const GeneralSettings&) const = default;
};

// The members default to the values of an empty KELMAR.INI (before TempFilePath is derived).
struct SETTINGS {
    ArchiveSettings Archive;
    FileManagerSettings FileManager;
    ZipSettings Zip;
    GeneralSettings General;
    // Host path of the KELMAR.INI this record is saved to; empty: never saved.
    std::string IniPath;

    // Every preference equal; the INI path is not compared.
    bool SamePreferences(const SETTINGS& other) const;
};

// Reads every key in order; a missing file gives the defaults. Derives the hidden-file mask, sets
// the tooltip delay mirror, and fills an empty TempFilePath with the quiet TempDirectory.
SETTINGS LoadSettings(const std::string& iniPath);

// Writes every key in order to settings.IniPath (nothing when it is empty). Write failures are
// ignored.
void SaveSettings(const SETTINGS& settings);

// Sets the Reset Preferences values (FontColor and the INI path stay), recomputes the hidden-file
// mask and sets the tooltip delay mirror. Does not write the file.
void ResetSettings(SETTINGS& settings);

// A field-by-field copy without the INI path: what the Preferences dialog keeps as the old
// copy, which can then never be saved by mistake. (Plain assignment copies the path too.)
SETTINGS CopySettings(const SETTINGS& settings);

// The font height for a point size at a screen resolution, -((size x dpi + 71) / 72) truncating:
// negative, a character height, as the font dialog and the lists work with.
int FontHeightForPoints(int pointSize, int pixelsPerInch);

// The running program's record. Tests assign to it.
SETTINGS& CurrentSettings();

// The process-wide tooltip delay the tooltip window reads (tenths of a second).
int16_t ToolTipDelayMirror();
void SetToolTipDelayMirror(int16_t delay);

// What the open windows are told when the preferences change. The shell implements it.
class SettingsChangeSink {
public:
    virtual ~SettingsChangeSink() = default;
    // Every open file manager document: the settings changed.
    virtual void FileManagerSettingsChanged() = 0;
    // Every open archive document (archives first, then self-extracting ones): set its path
    // again, which rebuilds the title and puts it first in the recent file list.
    virtual void ArchiveTitlesChanged() = 0;
    // Every open archive document (archives first): the settings changed.
    virtual void ArchiveSettingsChanged() = 0;
    // Always called with the new ToolTips value.
    virtual void EnableToolTips(bool enable) = 0;
    // The main toolbar / status bar shown or hidden, then the frame laid out again.
    virtual void ShowToolBar(bool show) = 0;
    virtual void ShowStatusBar(bool show) = 0;
};

// Which groups of windows a change concerns.
struct SettingsChanges {
    bool fileManagers = false;
    bool archiveTitles = false;
    bool archiveViews = false;
    bool toolBar = false;
    bool statusBar = false;

    bool operator==(const SettingsChanges&) const = default;
};

SettingsChanges CompareSettings(const SETTINGS& before, const SETTINGS& after);

// Tells the sink, in order, what differs between the copy taken before a change and now.
void ApplySettingsChanges(const SETTINGS& before, const SETTINGS& after, SettingsChangeSink& sink);

}  // namespace kelmar
