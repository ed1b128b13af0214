/*
 * Builds the table of document types, parsing their type strings afresh on each call and leaving
 * every factory null for the caller to set.
 */
#include "shell/childwindows.h"

namespace kelmar {

std::vector<DocumentType> StandardDocumentTypes()
{
    return {
        {3, DocumentKind::Archive, ParseDocumentTypeString(kArchiveTypeString), nullptr},
        {6, DocumentKind::SelfExtracting, ParseDocumentTypeString(kSelfExtractingTypeString), nullptr},
        {5, DocumentKind::FileManager, ParseDocumentTypeString(kFileManagerTypeString), nullptr},
    };
}

}  // namespace kelmar
