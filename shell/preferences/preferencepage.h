#pragma once

// What the four Preferences pages share: their own OK, Cancel and Help buttons at the right edge,
// controls named by their numbers, and loading from and storing into the SETTINGS record.

#include "appcore/settings.h"
#include "shell/tabdialog.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QVBoxLayout;

namespace kelmar {

class CTabDialog;

// A control number with its text, for tables of radio buttons.
struct RadioText {
    int id;
    const char* text;
};

// The object name of control id, for lookups: "ctl1007".
QString ControlName(int id);

class PreferencePage : public QWidget, public TabPage {
    Q_OBJECT
public:
    PreferencePage(int resource, QWidget* parent = nullptr);

    int Resource() const { return m_resource; }
    void SetTabDialog(CTabDialog* dialog) { m_dialog = dialog; }

    void Help() override;

    virtual void Load(const SETTINGS& settings) = 0;
    virtual void Store(SETTINGS& settings) = 0;

    template <class T>
    T* Control(int id) const
    {
        return findChild<T*>(ControlName(id));
    }

protected:
    // Page OK: posts OK to the tab dialog once AcceptsOk agrees.
    void OnPageOK();
    // The layout the page puts its controls into (left of the buttons).
    QVBoxLayout* Body() const { return m_body; }

    QRadioButton* AddRadio(QLayout* layout, QButtonGroup* group, int id, const char* text, int index);
    QCheckBox* AddCheck(QLayout* layout, int id, const char* text);
    QGroupBox* AddGroup(const char* title, QLayout* inner);

private:
    int m_resource;
    CTabDialog* m_dialog = nullptr;
    QVBoxLayout* m_body = nullptr;
};

// Checks a radio group's button by index; -1 leaves none checked.
void CheckGroupIndex(QButtonGroup* group, int index);

}  // namespace kelmar
