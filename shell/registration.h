#pragma once

// Document types' strings and their entries in the registration database (REG.DAT), written at
// every start.

#include <optional>
#include <string>

namespace kelmar {

// The seven fields of a document type's string, separated by line feeds.
struct DocumentTypeStrings {
    std::string windowTitle;
    std::string documentName;
    std::string newFileName;
    std::string filterName;
    std::string filterExtension;
    std::string registryId;
    std::string registryName;
};

DocumentTypeStrings ParseDocumentTypeString(const std::string& text);

// The type strings of resources 3 (archive), 6 (self-extracting archive) and 5 (file manager).
extern const char* const kArchiveTypeString;
extern const char* const kSelfExtractingTypeString;
extern const char* const kFileManagerTypeString;

// The DDE open command the frame answers, with the path in place of %1.
extern const char* const kShellOpenCommand;

// Writes one type's entries into regDat (a REG.DAT file: one section per key path, the key's
// value under "@"). programPath is the program that the open command starts. A failing write
// skips the rest of the type; false then.
bool RegisterDocumentType(const std::string& regDat, const DocumentTypeStrings& type, const std::string& programPath);

// The path of an "[open(\"path\")]" command, or empty when the text is not one.
std::string ParseShellOpenCommand(const std::string& command);
std::string MakeShellOpenCommand(const std::string& path);

// "[filemanager(\"dir\")]": a second start's --file-manager for the running one; an empty
// directory opens the window where a new one usually opens. Nothing when the text is not one.
std::optional<std::string> ParseFileManagerCommand(const std::string& command);
std::string MakeFileManagerCommand(const std::string& directory);

}  // namespace kelmar
