#pragma once
// What the pane commands do to the rows of their list, so that they run on a HIERLISTBOX in the
// window and on a bare row model in tests.

#include "controls/hieritem.h"

namespace kelmar {

class HierListModel;

class PaneList {
public:
    virtual ~PaneList() = default;
    virtual int Count() const = 0;
    virtual HIERITEM* Item(int row) const = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual void DeselectAll() = 0;
    virtual bool DeleteRow(int row) = 0;
    virtual void SetRedraw(bool on) = 0;
};

class ModelPaneList : public PaneList {
public:
    explicit ModelPaneList(HierListModel& model) : m_model(model) {}
    int Count() const override;
    HIERITEM* Item(int row) const override;
    void SetCurrentRow(int row) override;
    void DeselectAll() override;
    bool DeleteRow(int row) override;
    void SetRedraw(bool) override {}

private:
    HierListModel& m_model;
};

}  // namespace kelmar
