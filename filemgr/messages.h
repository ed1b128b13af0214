/*
 * Holds message texts as constants, together with the function that puts a name into them. The
 * number after each text is its message number. A text with "%1" has to pass through FormatMessage
 * before it is shown, and since that replaces a single placeholder, a text can carry only one.
 */
#pragma once

#include <string>

namespace kelmar {

// The texts of the file manager's numbered messages.
inline constexpr const char* kMsgUnableToReadDrive =
    "Unable to read the drive.\nPlease make sure there is a disk in\nthe drive and the drive door is closed.";  // 151
// With "c:\a.txt" as argument this becomes "Unable to delete c:\a.txt."
inline constexpr const char* kMsgUnableToDelete = "Unable to delete %1.";                                      // 150
inline constexpr const char* kMsgReadOnlyDelete = "File %1 is readonly.\nDelete anyway?";                     // 154
inline constexpr const char* kMsgNoFilesToAdd = "No files to add!";                                            // 162
// The wording fixes the meaning of the buttons: Yes skips this directory and goes on, No ends the
// whole operation.
inline constexpr const char* kMsgCannotCreateCopyDirectory =
    "Unable to create temporary directory for copy. The file path may be too long. If you want to skip this "
    "directory and continue the operation choose 'Yes', otherwise, choose 'No' to abort the entire operation.";  // 171
inline constexpr const char* kMsgTempDriveUnreadable =
    "This operation requires copying to the temporary drive location\nand Kelmar was unable to do so.\nPlease "
    "make sure there is a disk in\n the drive and the drive door is closed.";  // 178
inline constexpr const char* kMsgTempDriveFull =
    "This operation requires copying to the temporary drive location and there is not enough space on the disk "
    "to do so.";  // 179
// One Yes covers two steps, deleting the file and closing its archive window.
inline constexpr const char* kMsgOpenArchiveDelete =
    "%1 is an open archive and this operation will delete it.\nDelete anyway and close the archive?";  // 191
inline constexpr const char* kMsgCopyOntoItself = "Cannot copy %1 onto itself.";                           // 1240
inline constexpr const char* kMsgNotRegularFile = "%1 is not a regular file and was not copied.";            // 1241
inline constexpr const char* kMsgMoveTargetExists = "%1 already exists and was not overwritten.";            // 1242
inline constexpr const char* kMsgCopyIntoItself = "Cannot copy %1 into itself.";                           // 1243

// The message text with "%1" replaced by argument.
std::string FormatMessage(const char* text, const std::string& argument);

}  // namespace kelmar
