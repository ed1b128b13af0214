/*
 * Splits document type strings into fields, writes their registration entries, and builds and
 * parses the bracketed commands for opening a path or a file manager window.
 * ParseDocumentTypeString supplies the fields that RegisterDocumentType turns into keys. Both
 * command parsers share ParseQuotedCommand, which expects the exact form that the Make functions
 * produce.
 */
#include "shell/registration.h"

#include "host/ini.h"

#include <cstdio>
#include <vector>

namespace kelmar {

// The leading line feed makes the window title empty, which leads RegisterDocumentType to write a
// ddeexec entry.
const char* const kArchiveTypeString = "\nArchive\nZIP Document\nZIP Files (*.zip)\n.zip\nZIP.Document\nZIP Document\n";
const char* const kSelfExtractingTypeString =
    "\nSelf-extracting Archive\nSelf-extracting ZIP\nSelf-extract Files (*.exe)\n.exe\nZIP.Self\n"
    "Self-extracing ZIP Document\n";
// The empty fields matter: without an extension no association is written, and without a registry
// name the id FM.Document serves as the name.
const char* const kFileManagerTypeString = "\nOstrel Manager \n\n\n\nFM.Document\n";
const char* const kShellOpenCommand = "[open(\"%1\")]";

namespace {

constexpr const char* kValueKey = "@";

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    // Using <= lets a trailing line feed yield a final empty field: "a\\n" gives "a" and "".
    while (start <= text.size()) {
        const auto lf = text.find('\n', start);
        if (lf == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return fields;
}

std::string ShellOpenKey(const std::string& id, const char* last)
{
    return id + "\\shell\\open\\" + last;
}

}  // namespace

DocumentTypeStrings ParseDocumentTypeString(const std::string& text)
{
    std::vector<std::string> f = SplitLines(text);
    // Missing fields become empty and extra ones are dropped, such as the empty eighth field after
    // the archive string's last line feed.
    f.resize(7);
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
}

bool RegisterDocumentType(const std::string& regDat, const DocumentTypeStrings& type, const std::string& programPath)
{
    // A type without an id has nothing to register, which counts as success.
    if (type.registryId.empty()) return true;
    const std::string& id = type.registryId;
    const std::string name = type.registryName.empty() ? id : type.registryName;
    if (!host::IniWriteString(regDat, id, kValueKey, name)) return false;
    if (type.windowTitle.empty() &&
        !host::IniWriteString(regDat, ShellOpenKey(id, "ddeexec"), kValueKey, kShellOpenCommand))
        return false;
    if (!host::IniWriteString(regDat, ShellOpenKey(id, "command"), kValueKey, programPath + " %1")) return false;
    // An extension that already has a value keeps it, so an existing association is not replaced.
    if (!type.filterExtension.empty() && host::IniReadString(regDat, type.filterExtension, kValueKey, "").empty())
        return host::IniWriteString(regDat, type.filterExtension, kValueKey, id);
    return true;
}

namespace {

// The argument of "[verb(\"argument\")]".
std::optional<std::string> ParseQuotedCommand(const std::string& command, const std::string& verb)
{
    const std::string prefix = "[" + verb + "(\"";
    const std::string suffix = "\")]";
    // The length test comes first so that prefix and suffix cannot share a quote: [open(")] has 9
    // characters, but the two need 7 + 3.
    if (command.size() < prefix.size() + suffix.size() || command.compare(0, prefix.size(), prefix) != 0 ||
        command.compare(command.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    return command.substr(prefix.size(), command.size() - prefix.size() - suffix.size());
}

}  // namespace

std::string ParseShellOpenCommand(const std::string& command)
{
    // A text that is not an open command and one with an empty path both give an empty string.
    return ParseQuotedCommand(command, "open").value_or(std::string());
}

std::string MakeShellOpenCommand(const std::string& path)
{
    return "[open(\"" + path + "\")]";
}

std::optional<std::string> ParseFileManagerCommand(const std::string& command)
{
    // The optional is passed on so that an empty directory stays distinct from a text that does
    // not match.
    return ParseQuotedCommand(command, "filemanager");
}

std::string MakeFileManagerCommand(const std::string& directory)
{
    return "[filemanager(\"" + directory + "\")]";
}

}  // namespace kelmar
