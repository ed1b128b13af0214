#pragma once
// Bringing another program's window to the front: on X11 the window manager is asked to
// activate the first top-level window of the process or of one of its descendants (a script
// that started the real program). Other platforms give no way to do this.

#include <cstdint>

namespace kelmar {

// True when a window was found and its activation requested.
bool ActivateWindowOfProcess(std::int64_t pid);

}  // namespace kelmar
