#pragma once
// What the archive operations need of an open archive's document: its path, its tree, its
// current directory and its multi-volume marks. ZIPDOC implements it.

#include "archive/zipnode.h"

#include <memory>
#include <string>

namespace kelmar {

class ArchiveDocument {
public:
    virtual ~ArchiveDocument() = default;

    // The archive file's DOS path as the disk spells it (what the engine is given).
    virtual std::string ArchivePath() const = 0;

    virtual ZIPNODE* Root() const = 0;
    // Replaces the tree; the old one is destroyed.
    virtual void SetRoot(std::unique_ptr<ZIPNODE> root) = 0;

    // The directory the file list shows; null stands for the root.
    virtual ZIPNODE* CurrentDirectory() const = 0;
    virtual void SetCurrentDirectory(ZIPNODE* directory) = 0;

    // Created as, or being, a multi-volume set.
    virtual bool NewMultiVolume() const = 0;
    virtual void SetNewMultiVolume(bool on) = 0;
    // An existing multi-volume set, which cannot be changed.
    virtual bool ExistingMultiVolume() const = 0;
    virtual void SetExistingMultiVolume(bool on) = 0;
    // Erase the disks when writing the set.
    virtual bool WipeDisks() const = 0;
    // A multi-volume add was cancelled: the disk set is incomplete, so the archive is deleted
    // when its window closes, and the window is closed.
    virtual void CloseIncompleteMultiVolume() {}
};

}  // namespace kelmar
