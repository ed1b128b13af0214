#pragma once
// "Browse": choose the directory to extract to. Path edit (8202), directory list (1121), drive
// combo box (1137), OK, Cancel and Help; the walk itself is DirectoryBrowser's.

#include "sfx/directorybrowser.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace kelmar::sfx {

class BrowseDialog : public QDialog {
    Q_OBJECT
public:
    explicit BrowseDialog(const std::string& start, QWidget* parent = nullptr);

    // The path edit's text (a directory not made yet is fine), or the current directory.
    std::string Chosen() const;

    QLineEdit* PathEdit() const { return m_path; }
    QListWidget* Directories() const { return m_directories; }
    QComboBox* Drives() const { return m_drives; }

    void accept() override;

private:
    void Show();
    void OnActivated(QListWidgetItem* item);
    void OnDrive(int index);

    DirectoryBrowser m_browser;
    QLineEdit* m_path = nullptr;
    QListWidget* m_directories = nullptr;
    QComboBox* m_drives = nullptr;
};

}  // namespace kelmar::sfx
