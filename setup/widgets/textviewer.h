#pragma once
// Starting the desktop's text viewer on a file, detached from setup.

#include <string>

namespace setup {

void OpenInTextViewer(const std::string& hostPath);

}  // namespace setup
