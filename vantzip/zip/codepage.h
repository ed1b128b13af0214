#pragma once
// Names in a code page the user chose (Latin-1, CP850, CP866, Shift-JIS, GBK, as `unzip -O`
// offers), converted by iconv. They replace the names that neither the UTF-8 flag, valid UTF-8
// nor Info-ZIP's Unicode path field made UTF-8.

#include "centraldir.h"

#include <optional>
#include <string>

namespace vantzip::zip {

// The raw name converted from codePage to UTF-8; nullopt when iconv knows no such code page or
// the bytes are not valid in it.
std::optional<std::string> decodeInCodePage(const std::string& raw, const std::string& codePage);

// Re-decodes the names the code page applies to; false when iconv does not know the code page.
bool decodeNamesInCodePage(CentralDirectory& cd, const std::string& codePage);

}  // namespace vantzip::zip
