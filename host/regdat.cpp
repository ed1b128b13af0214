/*
 * Keeps file associations in an INI file laid out like a registry: each section is a key path and
 * its "@" entry is the key's value. A lookup takes two steps, from the section of the extension to
 * a class name, and from that class's open command key to the command. Lookups read the list of
 * section names once and pass it along, so that a missing key can be told from an empty value.
 */
#include "host/regdat.h"

#include "host/ini.h"
#include "host/textcase.h"

namespace host {

namespace {

constexpr std::string_view kValue = "@";

std::string OpenCommandKey(std::string_view className)
{
    return std::string(className) + "\\shell\\open\\command";
}

bool HasSection(const std::vector<std::string>& sections, std::string_view name)
{
    // Compared without case, as the INI functions do, so that a section found here is also the one
    // IniReadString reads.
    for (const std::string& section : sections) {
        if (EqualsNoCase(section, name)) return true;
    }
    return false;
}

// The value of a key that exists; std::nullopt for a missing key.
std::optional<std::string> KeyValue(const std::string& regDat, const std::vector<std::string>& sections,
                                    std::string_view key)
{
    // Without this test a missing key would read as an empty string. A section that exists but has
    // no "@" entry does give an empty string.
    if (!HasSection(sections, key)) return std::nullopt;
    return IniReadString(regDat, key, kValue, "");
}

// A key with a subkey exists even without a section of its own, so the command key alone decides.
std::optional<std::string> ClassCommand(const std::string& regDat, const std::vector<std::string>& sections,
                                        const std::string& className)
{
    if (className.empty()) return std::nullopt;
    return KeyValue(regDat, sections, OpenCommandKey(className));
}

}  // namespace

std::optional<std::string> FindAssociation(const std::string& regDat, std::string_view extension)
{
    const std::vector<std::string> sections = IniSectionNames(regDat);
    const std::optional<std::string> className = KeyValue(regDat, sections, "." + std::string(extension));
    if (!className) return std::nullopt;
    return ClassCommand(regDat, sections, *className);
}

std::vector<RegisteredType> RegisteredTypes(const std::string& regDat)
{
    std::vector<RegisteredType> types;
    const std::vector<std::string> sections = IniSectionNames(regDat);
    for (const std::string& section : sections) {
        // The dot alone has no extension after it, and sections without a leading dot are classes
        // or their subkeys.
        if (section.size() < 2 || section[0] != '.') continue;
        RegisteredType type;
        type.extension = section.substr(1);
        type.className = IniReadString(regDat, section, kValue, "");
        std::optional<std::string> command = ClassCommand(regDat, sections, type.className);
        // Extensions without a class name, or whose class has no open command key, are left out;
        // an empty command still counts.
        if (!command) continue;
        type.command = std::move(*command);
        type.description = IniReadString(regDat, type.className, kValue, "");
        types.push_back(std::move(type));
    }
    return types;
}

bool WriteAssociation(const std::string& regDat, std::string_view extension, std::string_view description,
                      std::string_view program)
{
    const std::string lower = AsciiLower(extension);
    const std::string className = lower + "file";
    const std::string command = std::string(program) + " %1";
    // For "ZIP" this writes ".zip" = "zipfile", then the description under "zipfile" and the
    // command under "zipfile\shell\open\command". The first failed write ends the chain, and the
    // entries written before it stay in the file.
    return IniWriteString(regDat, "." + lower, kValue, className) &&
           IniWriteString(regDat, className, kValue, description) &&
           IniWriteString(regDat, OpenCommandKey(className), kValue, command) &&
           IniWriteString(regDat, className + "\\protocol\\StdFileEditing\\server", kValue, command);
}

std::string CommandBeforeFile(std::string_view command)
{
    // "view.exe %1 /p" gives "view.exe " with its trailing blank. Without "%1", find returns npos
    // and the whole command is returned.
    return std::string(command.substr(0, command.find("%1")));
}

}  // namespace host
