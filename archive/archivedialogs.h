#pragma once
// The dialogs of the archive document and of the archive panes, asked through one typed
// interface. The shell installs the Qt dialogs of kelmar_archive_widgets; tests install
// ScriptedArchiveDialogs (archive/testing/). Paths given and returned are DOS paths.
//
// The checks a dialog runs before it closes with OK (the removable-drive check of the New Archive
// dialog, the password confirmation, the extraction path, the directory name) are plain functions
// here, so that the Qt dialogs only call them and tests can run them without a window.

#include "bridge/statusdialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmar {

struct ZIPNODE;

// What a save-form file dialog (New Archive, Rename/Save Copy) returns.
struct ArchiveNameChoice {
    std::string path;          // directory + file name as typed or browsed to
    std::string fileName;      // the file name with extension
    std::string title;         // the file name without extension
    std::string extension;     // without the dot; empty when none was typed
    bool multiVolume = false;  // New Archive only
    bool wipeDisks = false;    // New Archive only
};

// Splits a DOS path into the parts a file dialog returns.
ArchiveNameChoice NameChoiceOf(const std::string& dosPath);

struct RenameDialogRequest {
    std::string caption;   // "Rename Archive" or "Save Copy of Archive As"
    std::string fileName;  // preset, upper case
    std::string initialDirectory;
    bool selfExtracting = false;  // the ".exe" filter comes first
};

// The target of Make Self-Extracting: save form with the overwrite prompt.
struct SelfExtractingTargetRequest {
    std::string fileName;  // preset: the archive's title and the extension
    std::string initialDirectory;
    std::string filterName;  // the self-extracting document type's, "Self-extract Files (*.exe)"
    std::string extension;   // ".exe"
};

struct AddDialogRequest {
    std::string initialDirectory;
    bool saveFullPath = false;      // preset of "&Save Full Path Information"
    bool intoViewedFolder = false;  // preset of the "into the folder viewed" box (remembered)
    std::string viewedFolder;       // the folder viewed in the archive, "\" + stored path
};

struct AddDialogChoice {
    std::string directory;           // the directory shown, lower-cased
    std::vector<std::string> names;  // selected names (files or folders), relative to directory
    bool saveFullPath = false;
    bool deleteAfterAdding = false;
    bool intoViewedFolder = false;  // store them below the folder viewed in the archive
};

// The extraction chooser's folder options, remembered between runs.
struct ExtractFolderOptions {
    bool intoNewFolder = false;  // into a new folder named after the archive (Extract Here)
    bool openWhenDone = false;   // a file manager window on the folder afterwards
};

struct ExtractDirectoryChoice {
    std::string path;
    bool deleteOriginals = false;
    ExtractFolderOptions options{};
};

// The list font as the document describes it.
struct ListFont {
    int height = 0;  // negative: character height in pixels
    std::string faceName;
    bool operator==(const ListFont&) const = default;
};

// The value fields of the Archive Information dialog.
struct ArchiveInformationTexts {
    std::string archive;
    std::string lastModified;
    std::string total;
    std::string compressedSize;
    std::string uncompressedSize;
    std::string ratio;
};

// The strongest WinZip AES the Set Archive Passwords dialog offers (256 bits).
constexpr uint8_t kMaxAesStrength = 3;

struct PasswordFields {
    std::string encryption;
    std::string confirmation;
    std::string decryption;
    uint8_t aesStrength = 0;  // the encryption: 0 traditional, 1-3 WinZip AES-128/192/256
};

class ArchiveDialogs {
public:
    virtual ~ArchiveDialogs() = default;

    // "New Archive": save form, filter "Zip Files (*.zip)|*.zip||", default extension "zip".
    virtual std::optional<ArchiveNameChoice> AskNewArchive(const std::string& initialDirectory) = 0;
    // "Rename Archive" / "Save Copy of Archive As".
    virtual std::optional<ArchiveNameChoice> AskRenameArchive(const RenameDialogRequest& request) = 0;
    // "Make Self-extracting Zip": the chosen path.
    virtual std::optional<std::string> AskSelfExtractingTarget(const SelfExtractingTargetRequest& request) = 0;
    // "Select Files to Add": open form with multiple selection.
    virtual std::optional<AddDialogChoice> AskFilesToAdd(const AddDialogRequest& request) = 0;
    virtual void ShowArchiveInformation(const ArchiveInformationTexts& texts) = 0;
    // The Comment dialog; the edited text (at most 2048 characters) or std::nullopt on Cancel.
    virtual std::optional<std::string> EditComment(const std::string& text) = 0;
    // The Set Archive Passwords dialog, preset with fields; what OK accepted.
    virtual std::optional<PasswordFields> AskPasswords(const PasswordFields& fields) = 0;
    // The extraction directory chooser with its caption ("Select Destination Directory").
    virtual std::optional<ExtractDirectoryChoice> ChooseExtractDirectory(const std::string& caption,
                                                                         const std::string& initialDirectory,
                                                                         const ExtractFolderOptions& presets) = 0;
    // The Create Directory dialog; the new name or std::nullopt on Cancel.
    virtual std::optional<std::string> AskNewDirectoryName(const std::string& currentText) = 0;
    // The font dialog (screen fonts, no effects), preset with font.
    virtual std::optional<ListFont> ChooseFont(const ListFont& font) = 0;
};

// Installs the dialogs (not owned; null uninstalls). Without any, every dialog answers Cancel.
void SetArchiveDialogs(ArchiveDialogs* dialogs);
ArchiveDialogs& CurrentArchiveDialogs();

// The checks run when a dialog's OK is pressed. Each shows its own message and returns false to
// keep the dialog open.

// New Archive with "&Multi-volume archive" checked: the drive of the typed name (or of the current
// directory) must be removable, else message 192.
bool CheckNewArchiveDrive(const std::string& typedName, const std::string& currentDirectory);
// Set Archive Passwords: the two encryption fields must be equal ("Password does not match
// confirmation.").
bool CheckPasswordConfirmation(const PasswordFields& fields);
// Extraction directory chooser: completes a path without drive with driveText's drive, creates a
// missing path, refuses an empty one or a file. path is updated in place.
bool CheckExtractPath(std::string& path, const std::string& driveText);
// Create Directory: not empty, not "." or "..", no slash, backslash or NUL ("Invalid directory name").
bool CheckNewDirectoryName(const std::string& name);

// Stores the passwords of an accepted Set Archive Passwords dialog for the run (never written).
void StorePasswords(const PasswordFields& fields);
PasswordFields CurrentPasswordFields();

}  // namespace kelmar
