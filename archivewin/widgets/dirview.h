#pragma once
// DIRVIEW: the left pane of an archive window, the archive's directory tree. The selected row is
// the document's current directory, whose files the file list shows.

#include "archive/zipdoc.h"
#include "controls/widgets/hierlistbox.h"
#include "host/docview.h"
#include "strings/commandtarget.h"

#include <QPoint>
#include <QWidget>

#include <functional>

namespace kelmar {

class DIRVIEW : public QWidget, public host::View, public CommandTarget {
    Q_OBJECT
public:
    // Joins the document's views.
    explicit DIRVIEW(ZIPDOC& document, QWidget* parent = nullptr);
    ~DIRVIEW() override;

    // Takes the list over, gives it the document's font, fills it and treats it as focused.
    void OnInitialUpdate();
    void OnUpdate(host::View* sender, int hint, void* extra) override;
    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    HIERLISTBOX* list() const { return m_list; }
    ZIPDOC& document() const { return m_document; }

    // Called after the pane set the document's path name again (the titles changed).
    std::function<void()> titleChanged;

    void RebuildTree();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers);
    void OpenFolder();
    void SelectionChanged();
    ZIPNODE* SelectedNode() const;
    void RefreshTitle();

    ZIPDOC& m_document;
    HIERLISTBOX* m_list;
};

}  // namespace kelmar
