/*
 * Forwards PaneList calls straight to a HIERLISTBOX, so code written against PaneList can count,
 * select and delete the widget's rows. It holds just a reference, so the list must outlive the
 * adapter.
 */
#pragma once
// The pane commands' view of a HIERLISTBOX's rows.

#include "controls/widgets/hierlistbox.h"
#include "archivewin/panelist.h"

namespace kelmar {

class ListBoxRows : public PaneList {
public:
    explicit ListBoxRows(HIERLISTBOX& list) : m_list(list) {}
    int Count() const override { return m_list.count(); }
    HIERITEM* Item(int row) const override { return m_list.GetItem(row); }
    void SetCurrentRow(int row) override { m_list.SetCurrentRow(row); }
    void DeselectAll() override { m_list.DeselectAll(); }
    bool DeleteRow(int row) override { return m_list.DeleteItem(row); }
    void SetRedraw(bool on) override { m_list.SetRedraw(on); }

private:
    HIERLISTBOX& m_list;
};

}  // namespace kelmar
