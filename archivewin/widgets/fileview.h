#pragma once
// FILEVIEW: the right pane of an archive window, the files of the current directory as a list
// with columns under a row of header buttons that also sort it. It writes the selection and the
// directory totals into the archive window's status bar.

#include "archive/zipdoc.h"
#include "controls/widgets/hierlistbox.h"
#include "archivewin/filecommands.h"
#include "archivewin/filerows.h"
#include "host/docview.h"
#include "strings/commandtarget.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QPushButton;

namespace kelmar {

// The archive window's status bar as the file list writes it.
class ArchiveStatusBar {
public:
    virtual ~ArchiveStatusBar() = default;
    virtual void SetPaneText(int pane, const std::string& text) = 0;
    // Shows or hides the bar and lets the frame arrange itself again.
    virtual void ShowStatusBar(bool show) = 0;
};

class FILEVIEW : public QWidget, public host::View, public CommandTarget {
    Q_OBJECT
public:
    explicit FILEVIEW(ZIPDOC& document, QWidget* parent = nullptr);
    ~FILEVIEW() override;

    void SetStatusBar(ArchiveStatusBar* statusBar) { m_statusBar = statusBar; }
    void OnInitialUpdate();
    void OnUpdate(host::View* sender, int hint, void* extra) override;
    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    HIERLISTBOX* list() const { return m_list; }
    QPushButton* headerButton(int button) const { return m_buttons[button]; }
    const FileColumns& columns() const { return m_columns; }

    // Called after the pane set the document's path name again (the titles changed).
    std::function<void()> titleChanged;

    void RebuildRows(bool rebuildColumns = false);
    void RefreshSelectionStatus();
    void RefreshDirectoryTotals();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildColumns();
    void LayOut();
    void PlaceHeader();
    void MeasureButtons();
    void Activate();
    // The entry of the caret row; null when the caret is on no row.
    ZIPNODE* CaretNode() const;
    FileSelection Selection() const;
    bool StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers);
    void DeleteSelection(const FileSelection& selection);
    void RefreshTitle();
    void SetStatus(int pane, const std::string& text);

    ZIPDOC& m_document;
    HIERLISTBOX* m_list;
    std::array<QPushButton*, kHeaderButtons> m_buttons{};
    std::optional<std::array<int, kHeaderButtons>> m_buttonWidths;
    FileColumns m_columns;
    ArchiveStatusBar* m_statusBar = nullptr;
    bool m_initialised = false;
};

}  // namespace kelmar
