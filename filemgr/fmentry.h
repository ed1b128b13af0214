#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelmar {

// What a directory read or query looks at.
enum FmRead : int { kReadAll = 0, kReadFiles = 1, kReadDirectories = 2 };

// DOS attribute bits as the directory search reports them.
enum FmAttribute : uint16_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

// One entry of a file manager window's drive model: a drive root, a directory
// or a file. Names keep the disk's spelling (the host is case-sensitive);
// display case is applied only when a name is shown.
struct FMENTRY {
    enum Kind : int16_t { File = 1, Directory = 2, Root = 3 };

    FMENTRY* parent = nullptr;  // null for a drive root
    std::string name;           // for a root the letter, a colon and a backslash: "c:\"
    std::string parentPath;     // DOS path of the containing directory without a trailing backslash ("c:", "c:\dos")
    Kind kind = File;
    uint64_t size = 0;
    std::string dateText;  // files only: "mm/dd/yyyy hh:mm" of the last write
    uint16_t attributes = 0;
    bool readOk = false;                                       // roots: whether the first read succeeded
    std::map<std::string, std::unique_ptr<FMENTRY>> children;  // keyed by name

    // parentPath + "\" + name; a root gives "c:" in directory form, else "c:\".
    std::string FullPath(bool directoryForm) const;

    // Reads the directory from disk and adds an entry for every name found.
    // Message 151 unless quiet when the drive cannot be read.
    bool ReadChildren(FmRead what, bool quiet);
    // Whether the directory on disk has a subdirectory; kReadDirectories does
    // not see hidden and system ones.
    bool HasSubdirectories(FmRead what) const;

    int CountSubdirectories() const;
    int CountFiles() const;
    std::vector<FMENTRY*> Subdirectories() const;  // in name order
    std::vector<FMENTRY*> Files() const;           // in name order

    // Removes the children of kind File (kReadFiles), Directory (kReadDirectories) or all.
    void RemoveChildren(FmRead what);
    bool RemoveChild(const std::string& childName);
    // The subdirectory of exactly that name (byte for byte), or null.
    FMENTRY* FindSubdirectory(const std::string& childName) const;

    // A file's size; for a directory with fromDisk the size of its tree on disk
    // (-1 when it cannot be read), without it the sum of its files in the model.
    int64_t TotalSize(bool fromDisk) const;
};

// A new root for the drive, read completely at once; readOk holds the result.
std::unique_ptr<FMENTRY> MakeRoot(char driveLetter, bool quiet);

// A new entry; for a file the date text is read from the disk.
std::unique_ptr<FMENTRY> MakeChild(FMENTRY* parent, const std::string& parentPath, const std::string& name,
                                   FMENTRY::Kind kind, uint64_t size, uint16_t attributes);

// "mm/dd/yyyy hh:mm" of a host time in local time.
std::string FormatDateText(int64_t unixSeconds);
// The date text of a file whose status cannot be read.
inline constexpr const char* kUnknownDateText = "00/00/0000 00:00";

}  // namespace kelmar
