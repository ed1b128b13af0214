#pragma once

#include "bridge/statusdialog.h"

#include <optional>
#include <span>
#include <string>

namespace kelmar {

class FMDOC;
struct FMENTRY;

// What DeleteFiles needs from the file pane's list.
class FileRows {
public:
    virtual ~FileRows() = default;
    virtual WindowHandle Window() const = 0;
    virtual void SetRedraw(bool on) = 0;
    virtual void DeselectAll() = 0;
    virtual bool RemoveRow(int row) = 0;
};

// What DeleteDirectory needs from the directory pane's list.
class DirectoryRows {
public:
    virtual ~DirectoryRows() = default;
    // Removes the row with its open descendants and makes the row above it current;
    // returns the index of that row (-1 when there is none).
    virtual int RemoveRowSelectAbove(int row) = 0;
    virtual void SetRowHasSubfolders(int row, bool hasSubfolders) = 0;
    // The entry of a row, or null.
    virtual FMENTRY* EntryOfRow(int row) const = 0;
    // The row of an entry, or -1.
    virtual int RowOfEntry(const FMENTRY* entry) const = 0;
    // The pane's handling of a changed selection.
    virtual void RunDirectorySelection() = 0;
};

// Deletes file entries of the document's current directory with the
// confirmations (Yes to All, Cancel, read-only files, open archives), removes
// them from the model and their rows from the list, then sends hintFiles.
bool DeleteFiles(FMDOC& document, FileRows& rows, std::span<const int> rowIndexes, std::span<FMENTRY* const> entries);

// Deletes a directory tree after the question and the open archives below it,
// then removes it from the model and the list.
bool DeleteDirectory(FMDOC& document, DirectoryRows& rows, int row, FMENTRY* entry);

// The Create Directory dialog: shows currentText, returns the name typed, or
// nothing for Cancel. Its OK button accepts only names CheckDirectoryName takes.
class CreateDirectoryAsker {
public:
    virtual ~CreateDirectoryAsker() = default;
    virtual std::optional<std::string> Ask(const std::string& currentText) = 0;
};
void SetCreateDirectoryAsker(CreateDirectoryAsker* asker);
CreateDirectoryAsker* GetCreateDirectoryAsker();

// Whether a new directory name is acceptable: not empty, not "." or "..", no "/", NUL or
// backslash (which separates DOS path levels), and not longer than the host allows for one name.
bool IsValidDirectoryName(const std::string& name);
// The same, saying "Invalid directory name" when it is not.
bool CheckDirectoryName(const std::string& name);

// The Create Directory command of the directory pane.
bool CreateDirectoryCommand(FMDOC& document);

}  // namespace kelmar
