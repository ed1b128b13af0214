#pragma once

#include "filemgr/diskcommands.h"

#include "host/docview.h"
#include "strings/commandtarget.h"

#include <QPoint>
#include <QWidget>

namespace kelmar {

class FMDOC;
class FMSPLITTER;
class HIERLISTBOX;
struct FMENTRY;

// The left pane of a file manager window: the directory tree of the drive.
class FMDIRVIEW : public QWidget, public host::View, public CommandTarget, public DirectoryRows {
    Q_OBJECT
public:
    FMDIRVIEW(FMDOC* document, FMSPLITTER* frame, QWidget* parent);
    ~FMDIRVIEW() override;

    // Rebuilds the tree, then opens it down to the document's initial path.
    void FirstDisplay();
    void OnUpdate(host::View* sender, int hint, void* extra) override;

    bool UpdateCommand(int id, CommandState& state) override;
    bool RunCommand(int id) override;

    int RemoveRowSelectAbove(int row) override;
    void SetRowHasSubfolders(int row, bool hasSubfolders) override;
    FMENTRY* EntryOfRow(int row) const override;
    int RowOfEntry(const FMENTRY* entry) const override;
    void RunDirectorySelection() override;

    HIERLISTBOX* list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool StartDrag(QPoint pos, Qt::KeyboardModifiers modifiers);
    void ApplyFont();
    void Rebuild();
    void InsertSubdirectoryRows(const FMENTRY& directory, int parentRow, int level);
    // Makes the selected row's directory current and reads its files; false when there is
    // nothing to do or the read failed.
    bool SelectRowDirectory(bool sendReload);
    void OpenDirectory();
    // Selects the row of the directory that path names ("c:\dos\util"; what follows the
    // deepest directory found is ignored) by exact names, opening the rows on the way;
    // returns that directory's path.
    std::string SelectDirectoryPath(const std::string& path);
    void RememberDirectory(const std::string& path);

    FMDOC* m_document;
    FMSPLITTER* m_frame;
    HIERLISTBOX* m_list;
};

}  // namespace kelmar
