#pragma once
// The extraction directory chooser: "Extract &Path:" with the directory list and the drive list
// of the current directory, and "&Delete Originals". Browsing fills the path field with the DOS
// path; OK runs CheckExtractPath (which completes, creates or refuses the path).

#include "archive/archivedialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace kelmar {

class ExtractDirectoryDialog : public QDialog {
    Q_OBJECT
public:
    ExtractDirectoryDialog(const std::string& caption, const std::string& initialDirectory, QWidget* parent = nullptr);

    ExtractDirectoryChoice Choice() const;
    // Shows a directory (a DOS path): the path field, its subdirectories, its drive.
    void Browse(const std::string& dosDirectory);
    std::string BrowsedDirectory() const { return m_browsed; }

    QLineEdit* PathEdit() const { return m_path; }
    QListWidget* DirectoryList() const { return m_directories; }
    QComboBox* DriveList() const { return m_drives; }
    QCheckBox* DeleteOriginalsBox() const { return m_deleteOriginals; }
    QCheckBox* IntoNewFolderBox() const { return m_intoNewFolder; }
    QCheckBox* OpenWhenDoneBox() const { return m_openWhenDone; }
    void SetFolderOptions(const ExtractFolderOptions& options);

    void accept() override;

private:
    void EnterDirectory(QListWidgetItem* item);
    void ChooseDrive(int index);

    QLineEdit* m_path;
    QListWidget* m_directories;
    QComboBox* m_drives;
    QCheckBox* m_deleteOriginals;
    QCheckBox* m_intoNewFolder;
    QCheckBox* m_openWhenDone;
    std::string m_browsed;
};

}  // namespace kelmar
