#pragma once

#include "filemgr/diskcommands.h"
#include "filemgr/filelist.h"

#include "host/docview.h"
#include "strings/commandtarget.h"

#include <QPoint>
#include <QWidget>

#include <string>

class QPushButton;

namespace kelmar {

class FMDOC;
class FMSPLITTER;
class HIERLISTBOX;
struct FMENTRY;

// The right pane of a file manager window: the files of the current directory
// in columns under a row of header buttons, with totals in the status bar.
class FMFILEVIEW : public QWidget, public host::View, public CommandTarget, public FileRows {
    Q_OBJECT
public:
    FMFILEVIEW(FMDOC* document, FMSPLITTER* frame, QWidget* parent);
    ~FMFILEVIEW() override;

    void FirstDisplay();
    void OnUpdate(host::View* sender, int hint, void* extra) override;

    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    WindowHandle Window() const override { return const_cast<FMFILEVIEW*>(this); }
    void SetRedraw(bool on) override;
    // The names of the selected rows and of the caret row; selecting them again after a refill
    // keeps what the user chose across a refresh.
    struct Selection {
        std::vector<std::string> names;
        std::string caret;
    };
    Selection SelectedNames() const;
    void SelectNames(const Selection& selection);
    void DeselectAll() override;
    bool RemoveRow(int row) override;

    HIERLISTBOX* list() const { return m_list; }
    QPushButton* headerButton(int commandId) const;
    const std::string& headerText() const { return m_header.text; }
    void RefreshSelectionSummary();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers);
    void BuildHeader();
    void Refill();
    void PlaceHeader();
    void LayoutList();
    void ApplyFont();
    void Launch();
    // The Associate dialog, preset with the extension of the single selected file.
    void Associate();

    FMDOC* m_document;
    FMSPLITTER* m_frame;
    HIERLISTBOX* m_list;
    QPushButton* m_buttons[5] = {};
    HeaderButtonWidths m_widths;
    bool m_headerBuilt = false;
    int m_displayColumns = 0;
    FileHeader m_header;
};

}  // namespace kelmar
