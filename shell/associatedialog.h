#pragma once
// The Associate dialog (template 137): extension, description and program fields over the list
// of existing associations. AssociateForm makes every decision; this only shows it.

#include "appcore/associateform.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace kelmar {

class AssociateDialog : public QDialog {
public:
    AssociateDialog(QWidget* parent, const std::string& presetExtension);

    void accept() override;

private:
    void ShowFields();
    void ShowSelection();
    void ReadFields();
    void Browse();

    AssociateForm m_form;
    QLineEdit* m_extension;
    QLineEdit* m_description;
    QComboBox* m_program;
    QTreeWidget* m_list;
    bool m_showing = false;
};

}  // namespace kelmar
