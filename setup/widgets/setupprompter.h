#pragma once
// setup's message boxes: host::Prompter as QMessageBox with the boxes setup asks (OK, OK and
// Cancel, Yes and No), owned by the window with the focus.

#include "host/prompter.h"

namespace setup {

class SetupPrompter : public host::Prompter {
public:
    int MessageBox(const host::MessageBoxRequest& request) override;
};

}  // namespace setup
