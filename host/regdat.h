#pragma once
// File associations in REG.DAT, the stand-in for the registration database's classes root: one
// INI section per key path, the key's value under "@". An extension key ".txt" names a class
// ("txtfile"), whose "shell\open\command" key holds the command line with "%1" for the file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The open command of the extension (without its dot); std::nullopt when the extension key, its
// class or the class's shell\open\command key is missing. Keys compare without regard to case.
std::optional<std::string> FindAssociation(const std::string& regDat, std::string_view extension);

// One extension key with a usable class.
struct RegisteredType {
    std::string extension;  // without the dot, as the key spells it
    std::string className;
    std::string description;  // the class key's value
    std::string command;      // the class's open command
};

// Every extension key whose class has an open command, in the file's order.
std::vector<RegisteredType> RegisteredTypes(const std::string& regDat);

// Writes the association of extension (stored in lower case, class extension + "file"):
// ".ext" = class, class = description, class\shell\open\command and
// class\protocol\StdFileEditing\server = program + " %1". False when a write fails.
bool WriteAssociation(const std::string& regDat, std::string_view extension, std::string_view description,
                      std::string_view program);

// The command text before its first "%1" (all of it when it has none).
std::string CommandBeforeFile(std::string_view command);

}  // namespace host
