#pragma once
// What the bridge and the callbacks take from the layers below: the preferences they read, the
// temporary directory, message boxes, display case and file removal. Internal to kelmar_bridge.

#include "appcore/settings.h"
#include "host/prompter.h"

#include <cstdint>
#include <string>

namespace kelmar {

struct AddSettings {
    bool onlyIfNewer = false;  // AddOverwrite is IfNewer
    uint16_t compression = 5;
    std::string includeList;
    std::string excludeList;
    bool useTemporary = true;
};

AddSettings CurrentAddSettings();
OverwriteMode CurrentExtractOverwrite();
bool ShowHiddenFilesSetting();

// The temporary directory in upper case, the INI path consulted.
std::string EngineTempDirectory();

// A name in the case in which names are shown.
std::string InDisplayCase(const std::string& name);

// A message box in the engine's style word: buttons in the low 4 bits, icon in 0xF0, default
// button in 0x300 (as the platform's message box styles).
host::MessageBoxRequest RequestForStyle(std::string text, std::string caption, int style);

// Removes a regular file named by a DOS path (or an absolute host path). False when there is no
// such file or it cannot be removed.
bool RemoveNamedFile(const std::string& path);

}  // namespace kelmar
