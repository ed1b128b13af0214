/*
 * Gives each dialog a number as a compile-time constant and gathers the same constants in one
 * array that code can loop over. The array is written out by hand, not derived from the constants,
 * so a new dialog has to be added in both places.
 */
#pragma once

// Dialog numbers. A dialog's help context is kHelpContextDialog (commandids.h) + its number.

namespace kelmar {

// The numbers rise but leave gaps (110 is followed by 112), so a number is not an index into
// kDialogNumbers.
constexpr int IDD_EXTRACT_DIRECTORY = 110;
constexpr int IDD_COMMENT = 112;
constexpr int IDD_CONFIRM_OVERWRITE = 113;
constexpr int IDD_PREFERENCES = 115;
constexpr int IDD_PREFERENCES_ARCHIVE_FILES = 117;
constexpr int IDD_PREFERENCES_ARCHIVE_WINDOW = 119;
constexpr int IDD_PREFERENCES_FILE_MANAGER = 121;
constexpr int IDD_PREFERENCES_GENERAL = 123;
constexpr int IDD_STATUS = 127;
constexpr int IDD_SAVE_ARCHIVE_AS = 131;
constexpr int IDD_NEW_ARCHIVE = 133;
constexpr int IDD_ADD_FILES = 135;
constexpr int IDD_ASSOCIATE = 137;
constexpr int IDD_QUESTION = 139;
constexpr int IDD_SET_PASSWORDS = 163;
constexpr int IDD_CREATE_DIRECTORY = 166;
constexpr int IDD_WELCOME = 182;
constexpr int IDD_ARCHIVE_INFORMATION = 202;
constexpr int IDD_FILE_OPEN = 210;

// Every dialog of the program, for the help's topic map.
constexpr int kDialogNumbers[] = {
    IDD_EXTRACT_DIRECTORY,
    IDD_COMMENT,
    IDD_CONFIRM_OVERWRITE,
    IDD_PREFERENCES,
    IDD_PREFERENCES_ARCHIVE_FILES,
    IDD_PREFERENCES_ARCHIVE_WINDOW,
    IDD_PREFERENCES_FILE_MANAGER,
    IDD_PREFERENCES_GENERAL,
    IDD_STATUS,
    IDD_SAVE_ARCHIVE_AS,
    IDD_NEW_ARCHIVE,
    IDD_ADD_FILES,
    IDD_ASSOCIATE,
    IDD_QUESTION,
    IDD_SET_PASSWORDS,
    IDD_CREATE_DIRECTORY,
    IDD_WELCOME,
    IDD_ARCHIVE_INFORMATION,
    IDD_FILE_OPEN,
};

}  // namespace kelmar
