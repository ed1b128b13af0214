#pragma once
// The VantZip engine's two entry points and their command records.
//
// Each call takes one command record, runs synchronously on the calling thread and returns a
// result code, 0 meaning success. During the call the engine reports through the three procedures
// whose addresses are in the record; a null procedure is never called, and a procedure that
// returns 1 asks the engine to cancel.
//
// Paths in the records are DOS paths ("c:\data\backup.zip"), resolved through host/'s drive
// table. Nullable strings are std::optional: std::nullopt stands for a null pointer.
//
// Item lists are matched against stored names as zip/namematch.h describes (exact case unless
// patternsIgnoreCase, separator blind, "*" and "?", "*.*" for every name, "dir\*.*" with or
// without recursion).
// A change never touches the archive until the new one is complete: it is written to a new file
// and renamed over the old one, so a failed or cancelled call leaves the archive as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantzip {

// An item list element is a pattern unless made by exactItem or exactTreeItem. A program that
// names entries or files the user selected uses the exact forms, so that "a?.txt" or "README"
// never acts on "ab.txt" or "readme".
//   exactItem(name):     the entry (or disk file) of exactly that name, byte for byte; "\" and "/"
//                        separate levels, a directory entry's trailing "/" is ignored.
//   exactTreeItem(dir):  the directory of exactly that name: its own entry and every entry below it
//                        (on disk: the directory and its whole tree).
enum class ItemKind { Pattern, Exact, ExactTree };
struct ItemSpec {
    ItemKind kind = ItemKind::Pattern;
    std::string text;  // the name or pattern without its marker
};
std::string exactItem(std::string_view name);
std::string exactTreeItem(std::string_view directory);
ItemSpec parseItem(std::string_view item);

// One disk file an add stored, as the engine read it (engine extension, see ZIPCMD::storedFiles).
struct StoredFile {
    std::string hostPath;
    std::string storedName;
    uint64_t size = 0;
    uint32_t crc = 0;
};

// Writable caption buffer handed to the message procedure.
constexpr std::size_t kCaptionSize = 256;

using ItemProgressProc = int16_t (*)(int32_t first, int32_t percent, void* userData);
using StatusProc = int16_t (*)(const char* text, int32_t value, void* userData);
using MessageProc = int16_t (*)(int16_t kind, int16_t style, int16_t code, int16_t detail, const char* text,
                                char* captionOut, void* userData);

// DZIP function codes.
enum : uint16_t { kZipDelete = 2, kZipAddIfNewer = 3, kZipAdd = 4 };
// DUNZIP function codes.
enum : uint16_t {
    kUnzipCount = 1,
    kUnzipNextEntry = 2,
    kUnzipCountMatching = 3,
    kUnzipCommentLength = 5,
    kUnzipComment = 6,
    kUnzipExtract = 8,
};

// Multi-volume options of an add.
constexpr uint16_t kMultiVolume = 0x8000;
constexpr uint16_t kMultiVolumeWipe = 0x8700;

struct ZIPCMD {
    uint16_t recordSize = 112;
    uint16_t function = 6;
    std::optional<std::string> archive;
    // The item list: names or wildcard patterns, one per element.
    std::vector<std::string> items;
    StatusProc statusProc = nullptr;
    void* statusUserData = nullptr;
    ItemProgressProc itemProgressProc = nullptr;
    void* itemProgressUserData = nullptr;
    uint16_t addMarker = 0;
    uint16_t recurse = 0;
    uint16_t compressionLevel = 5;
    uint16_t quiet = 0;
    uint16_t useTempDirectory = 0;
    std::optional<std::string> tempDirectory;
    uint16_t changeInPlace = 0;
    uint16_t noPaths = 0;
    uint16_t commentGiven = 0;
    std::optional<std::string> comment;
    uint16_t includeGiven = 0;
    std::optional<std::string> includeList;  // blank-separated patterns
    uint16_t excludeGiven = 0;
    std::optional<std::string> excludeList;  // blank-separated patterns
    uint16_t noDirEntries = 0;
    uint16_t includeHiddenSystem = 0;
    uint16_t encryption = 0;  // length of the password, 0 = no encryption
    std::optional<std::string> password;
    MessageProc messageProc = nullptr;
    void* messageUserData = nullptr;
    uint16_t multiVolumeOptions = 0;
    uint16_t subOptions = 0;  // bit 0: store paths relative to the directory being added
    // Engine extension (not set by the program): when given, a DOS directory; files below it are
    // stored under their path relative to it (vzip stores names relative to the current directory).
    std::optional<std::string> baseDirectory;
    // Engine extension: typed patterns (items, include and exclude lists) ignore case when set.
    uint16_t patternsIgnoreCase = 0;
    // Engine extension: when given, an add appends each disk file it stored in the new archive.
    std::vector<StoredFile>* storedFiles = nullptr;
    // Engine extension: the method of new entries, as ZIP numbers it (0: Deflate; 12 BZip2,
    // 14 LZMA, 93 Zstandard, 95 XZ).
    uint16_t compressionMethod = 0;
    // Engine extension: with a password, WinZip AES of 1, 2 or 3 (128, 192, 256 bits) instead of
    // the traditional encryption.
    uint16_t aesStrength = 0;
};

// Filled by DUNZIP function 2. Sizes are 64-bit so that zip64 entries are shown whole.
struct ZIPENTRYINFO {
    uint64_t uncompressedSize = 0;
    uint64_t compressedSize = 0;
    std::string dateText;     // "mm/dd/yyyy hh:mm"
    std::string name;         // as stored, "/" between levels; a trailing "/" marks a directory
    uint16_t attributes = 0;  // bit 15: the entry is encrypted
};

constexpr uint16_t kEntryEncrypted = 0x8000;

// While an extraction asks whether to overwrite a file: the entry that would replace it (its
// size, date and name); null at any other time.
const ZIPENTRYINFO* EntryAskedAbout();

struct UNZIPCMD {
    uint16_t recordSize = 80;
    uint16_t function = 9;
    std::optional<std::string> archive;
    ZIPENTRYINFO* info = nullptr;
    std::vector<std::string> items;
    int16_t entryIndex = -1;
    std::optional<std::string> destination;
    uint16_t onlyNewer = 0;
    uint16_t overwrite = 0;
    uint16_t quiet = 0;
    uint16_t testOnly = 0;
    uint16_t noPaths = 0;
    uint16_t recurse = 1;
    uint16_t matchingMarker = 0;
    ItemProgressProc itemProgressProc = nullptr;
    void* itemProgressUserData = nullptr;
    StatusProc statusProc = nullptr;
    void* statusUserData = nullptr;
    // Out: entry count (functions 1, 3) or comment length (5). In: buffer length (6).
    uint64_t countOrSize = 0;
    char* commentBuffer = nullptr;
    uint16_t decryption = 0;  // length of the password, 0 = none
    std::optional<std::string> password;
    MessageProc messageProc = nullptr;
    void* messageUserData = nullptr;
    uint16_t reserved78 = 2;
    // Engine extension: typed patterns ignore case when set.
    uint16_t patternsIgnoreCase = 0;
    // Engine extension: the code page of names that are not UTF-8 ("CP850", "ISO-8859-1",
    // "SHIFT_JIS", any name iconv knows); empty: code page 437, or the bytes as a Unix writer
    // stored them.
    std::string nameCodePage;
};

int DZIP(ZIPCMD& cmd);
int DUNZIP(UNZIPCMD& cmd);

// Engine extension: removes from the host directory the new-archive files of changes whose
// process ended before they finished (a killed vzip or program); a running change's file is
// never touched. Returns how many were removed. The program calls it at start for its
// temporary directory; every change does it for its archive's own directory.
int removeStaleChangeFiles(const std::string& hostDirectory);

}  // namespace vantzip
