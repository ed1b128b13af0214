#pragma once
// What assistive technology sees of a HIERLISTBOX: a list (the file lists) or a tree (the
// directory panes) whose children are its rows, each with its text, selection and focus, as Qt's
// own item views offer them. The rows are painted, so each row gets an interface of its own.

#include <QAccessibleWidget>

#include <map>
#include <string>

class QObject;
class QWidget;

namespace kelmar {

class HIERLISTBOX;

// The row's columns as a reader says them: "README.TXT, 5, 12/22/2026 09:41".
QString AccessibleRowText(const std::string& rowText);

class HierListAccessible : public QAccessibleWidget {
public:
    explicit HierListAccessible(HIERLISTBOX* list);
    ~HierListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    HIERLISTBOX* List() const;

private:
    mutable std::map<int, QAccessible::Id> m_rows;
};

// Installs the factory that gives every HIERLISTBOX its interface (once per process).
void InstallHierListAccessibility();

// Tells assistive technology that the caret row has the focus and the selection changed.
void NotifyHierListFocus(HIERLISTBOX* list);

// Gives every input control of a dialog that has no accessible name one from what labels it for
// the eye: its group box's title when it sits alone in one, else the text of the label just before
// it. Controls with a buddy label are named by Qt already.
void NameControlsFromLabels(QWidget* dialog);

// Names the controls of every dialog as it is shown (installed on the application by the shell).
QObject* InstallDialogControlNaming(QObject* application);

}  // namespace kelmar
