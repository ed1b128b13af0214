#pragma once
// The archive file dialogs: Qt's own (non-native) QFileDialog with the templates' extra check
// boxes, titles, filters and starting directories. They start in and return DOS paths through
// the drive table; a label in place of Qt's "Look in" box shows the current directory in its DOS
// form. (The sidebar is left alone: Qt keeps it in the user's settings shared with other programs.)

#include "archive/archivedialogs.h"

#include <QFileDialog>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelmar {

// The host path of a name typed in its DOS form ("d:\out\a.zip", "sub\a.zip", "\top"), taken
// against the dialog's DOS directory; nothing for a plain name or a quoted list, which Qt reads.
std::optional<std::string> HostPathOfTypedDosName(const std::string& typed, const std::string& dosDirectory);

class ArchiveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    ArchiveFileDialog(QWidget* parent, const QString& caption, const std::string& initialDosDirectory);

    // The DOS form of the directory shown.
    std::string DosDirectory() const;
    // The DOS path of the first selected file ("" when none).
    std::string DosSelectedPath() const;
    QLabel* DirectoryLabel() const { return m_directoryLabel; }
    // A name typed in its DOS form (a drive or a backslash in it) is taken through the drive
    // table: a directory is entered, a file is selected in its own directory.
    void accept() override;
    // Checks the name before the dialog closes; true lets it close.
    virtual bool AcceptableName(const std::string& typedName) const;

protected:
    // Adds a row of extra controls below the dialog's own.
    void AddExtraWidget(QWidget* widget);

private:
    void PlaceDirectoryLabel();
    void WidenDetailColumns();
    void ShowDirectory(const QString& hostDirectory);
    // True when a typed DOS directory was entered and the dialog stays open.
    bool EnterTypedDosName();
    QLabel* m_directoryLabel;
};

// New Archive: "&Multi-volume archive" enables "&Wipe disks of all files"; with it checked, OK is
// refused (message 192) unless the archive goes to a removable drive.
class NewArchiveDialog : public ArchiveFileDialog {
    Q_OBJECT
public:
    NewArchiveDialog(QWidget* parent, const std::string& initialDosDirectory);
    QCheckBox* MultiVolumeBox() const { return m_multiVolume; }
    QCheckBox* WipeDisksBox() const { return m_wipeDisks; }
    // Runs the removable-drive check for the name typed; true when OK may close the dialog.
    bool AcceptableName(const std::string& typedName) const override;
    ArchiveNameChoice Choice() const;

private:
    QCheckBox* m_multiVolume;
    QCheckBox* m_wipeDisks;
};

// Rename Archive / Save Copy of Archive As.
class RenameArchiveDialog : public ArchiveFileDialog {
    Q_OBJECT
public:
    RenameArchiveDialog(QWidget* parent, const RenameDialogRequest& request);
    ArchiveNameChoice Choice() const;
};

// Make Self-extracting Zip: the one filter of the self-extracting document type.
class SelfExtractingTargetDialog : public ArchiveFileDialog {
    Q_OBJECT
public:
    SelfExtractingTargetDialog(QWidget* parent, const SelfExtractingTargetRequest& request);
};

// Select Files to Add. "Add Folder" takes the folders selected in the list (or the one shown);
// the viewed-folder box stores the names below the folder the archive window shows.
class AddFilesDialog : public ArchiveFileDialog {
    Q_OBJECT
public:
    AddFilesDialog(QWidget* parent, const AddDialogRequest& request);
    QCheckBox* SaveFullPathBox() const { return m_saveFullPath; }
    QCheckBox* DeleteAfterBox() const { return m_deleteAfter; }
    QCheckBox* IntoViewedBox() const { return m_intoViewed; }
    QPushButton* AddFolderButton() const { return m_addFolder; }
    AddDialogChoice Choice() const;
    // Closes with the folders selected in the list, or the folder shown when none is.
    void AcceptFolders();

private:
    QCheckBox* m_saveFullPath;
    QCheckBox* m_deleteAfter;
    QCheckBox* m_intoViewed;
    QPushButton* m_addFolder;
    QStringList m_folders;
};

}  // namespace kelmar
