/*
 * Holds the texts of the installer as constants and declares the FormatText overloads that fill in
 * their placeholders. Arguments are matched by position alone, so rewording a text must keep the
 * number and order of its placeholders, or the callers must change with it. Texts without a
 * placeholder can be shown directly.
 */
#pragma once
// The installer's string table: every text, caption and question that setup shows.
//
// "%s" takes the product name (or the name the text says), "%d" a number; FormatText fills them
// in order.

#include <string>
#include <string_view>
#include <vector>

namespace setup::text {

// Stands in when the script has no Name key; kWelcomeCaption then reads "Setup Setup".
inline constexpr char kDefaultProductName[] = "Setup";
inline constexpr char kMessageCaption[] = "Setup";

inline constexpr char kWelcomeCaption[] = "%s Setup";
inline constexpr char kWelcomeLine1[] = "Welcome to %s Setup.";
inline constexpr char kWelcomeLine2[] = "Setup will install the %s files to your system.";

inline constexpr char kDestinationCaption[] = "Destination Directory";
inline constexpr char kDestinationLine1[] = "The setup program will install the %s files to the following directory.";
inline constexpr char kDestinationPathLabel[] = "Path:";
inline constexpr char kDestinationLine2[] = "Setup will also create a group for %s in the Program Manager.";

inline constexpr char kInstallingCaption[] = "Installing Files";
inline constexpr char kInstallingLabel[] = "Installing:";
inline constexpr char kFromLabel[] = "From:";
inline constexpr char kToLabel[] = "To:";

inline constexpr char kContinueButton[] = "Continue";
inline constexpr char kExitButton[] = "Exit";
inline constexpr char kCancelButton[] = "Cancel";

// The line break is part of the text, and the space after it starts the second line.
inline constexpr char kExitQuestion[] =
    "Setup has not completed the installation of %s.\n Do you wish to exit Setup now?";
inline constexpr char kExitCaption[] = "Exit %s Setup";
inline constexpr char kNotInstalled[] =
    "%s has not been properly installed.\n You may need to run Setup again in its entirety for proper operation.";

inline constexpr char kNoSuchPath[] =
    "The path you have specified does not exist. Please check the directory listed and enter a valid path.";
inline constexpr char kNoSuchPathCaption[] = "No such directory";
inline constexpr char kAccessDenied[] =
    "You may not create the specified directory. \nIf you are installing to a floppy, make sure that it is not "
    "write protected. If you are installing to a network, make sure you have full rights in the specified directory";
inline constexpr char kAccessDeniedCaption[] = "Access Denied";

// Arguments are strings even for "%d", so a number has to be converted to text first; "%d" and
// "%s" are filled alike.
inline constexpr char kInsertDisk[] = "Please insert disk #%d";
inline constexpr char kInsertDiskCaption[] = "New Disk Needed";
inline constexpr char kOverwriteQuestion[] = "%s already exists.\nDo you wish to overwrite it?";
inline constexpr char kOverwriteCaption[] = "File Already Exists";
inline constexpr char kWriteError[] = "Error writing file, you may need to run Setup again for a proper installation";
inline constexpr char kWriteErrorCaption[] = "Setup Error %d";
// The doubled "%" gives a literal one: the argument "45" makes "45%".
inline constexpr char kPercentage[] = "%d%%";

inline constexpr char kGroupFailed[] =
    "Program Manager group could not be created. Make sure that the Windows Program Manager is open and no other "
    "applications are active.";
inline constexpr char kGroupFailedCaption[] = "Group Creation Error";

// Takes two arguments, the product name and then the read-me name, as AskViewReadMe passes them.
// The overload for a single argument would leave the second "%s" in the text.
inline constexpr char kReadMeQuestion[] = "%s has been successfully installed.\nDo you wish to view %s?";

// Replaces each "%s" and "%d" in order with the next argument and "%%" with "%".
std::string FormatText(std::string_view format, const std::vector<std::string>& arguments);
// Shorthand for texts with one placeholder; it wraps the argument in a list and calls the overload
// above.
std::string FormatText(std::string_view format, std::string_view argument);

}  // namespace setup::text
