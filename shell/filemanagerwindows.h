#pragma once

// File manager ("Ostrel Manager") windows: an FMDOC in an FMSPLITTER, opened through the file
// manager document type. Kept apart from the archive windows: the two layers' headers do not mix.

#include "shell/childwindows.h"

#include <memory>

namespace kelmar {

std::unique_ptr<ChildWindowFactory> MakeFileManagerWindowFactory();

}  // namespace kelmar
