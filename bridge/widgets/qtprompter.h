#pragma once
// The message boxes of host::Prompter as QMessageBox: caption, buttons, icon and default button.

#include "host/prompter.h"

class QWidget;

namespace kelmar {

class QtPrompter : public host::Prompter {
public:
    // Boxes are owned by parent (null: none, centred on the screen).
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    int MessageBox(const host::MessageBoxRequest& request) override;

private:
    QWidget* m_parent;
};

}  // namespace kelmar
