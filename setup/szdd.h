#pragma once
// Our SZDD compressor, for the distribution: the LZSS format that LZ expansion reads (a 4096-byte
// window preset to blanks, flag bytes announcing eight literals or back references of 3 to 18
// bytes).

#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The compressed file's bytes: the 14-byte header with the expanded length and the stored
// character, then the LZSS data.
std::string CompressSzdd(std::string_view data, char storedCharacter);

struct CompressedName {
    std::string diskName;  // "X.EX_", "README._"
    char storedCharacter;  // the character the "_" replaces, 0 when none
};

// The distribution name of a file: the last character of its extension replaced by "_", or
// "._" appended when it has none.
CompressedName CompressedNameFor(std::string_view name);

}  // namespace setup
