#pragma once
// Where KELMAR.INI (and REG.DAT beside it) lives.
//
// In order: the file named by the environment variable KELMAR_INI; KELMAR.INI in the program's
// directory when a writable one exists there (a portable install); otherwise
// $XDG_CONFIG_HOME/kelmar/KELMAR.INI, with ~/.config when XDG_CONFIG_HOME is unset or relative.

#include <optional>
#include <string>

namespace host {

struct IniPathInputs {
    std::optional<std::string> kelmarIni;      // KELMAR_INI
    std::string programDir;                    // directory of the running program file
    std::optional<std::string> xdgConfigHome;  // XDG_CONFIG_HOME
    std::optional<std::string> home;           // HOME
};

// The inputs of the running process.
IniPathInputs CurrentIniPathInputs();

std::string IniPathFrom(const IniPathInputs& inputs);

// Host path of KELMAR.INI for this process, computed from the environment on every call.
std::string IniPath();

// Host path of REG.DAT beside the given KELMAR.INI.
std::string RegDatPathBeside(const std::string& iniFile);
std::string RegDatPath();

}  // namespace host
