/*
 * Holds the texts as inline constants, so the sources that include this share one copy of each.
 * Those with %1 or %2 are patterns and must go through Fill before they are shown; the others are
 * used as they are. In the menu and dialog texts "&" marks the Alt key letter for Qt and is not
 * displayed.
 */
#pragma once
// Every text the self-extractor shows, in one place: its windows, status lines and command line.

#include <string>
#include <string_view>

namespace kelmar::sfx {

// The text with "%1" replaced by first and "%2" by second.
std::string Fill(std::string_view text, std::string_view first, std::string_view second = {});

// Main window and main dialog.
inline constexpr const char* kWindowTitle = "Kelmar Self-Extractor";
inline constexpr const char* kCreatedBy = "THIS FILE WAS CREATED BY:";
// The escape is the registered sign. Where narrow strings are UTF-8 it takes two bytes, so the
// text is 8 bytes long for 7 characters.
inline constexpr const char* kProductMark = "Kelmar\u00ae";
// Names the menu path, so it has to follow kHelpMenu and kAboutItem when they change.
inline constexpr const char* kSeeAbout = "See Help|About for contact information";
inline constexpr const char* kPathNote = "Be sure the \"Extract-to-Path\" is where\n you want to save the file(s).";
inline constexpr const char* kNewDirectoryNote =
    "Make a new directory for the extracted file(s)\nby typing in a new directory name in the "
    "\"Extract-to-Path\" box below.\n(For example: /home/me/newdirec)";
// kPathNote and kNewDirectoryNote quote this label word for word; change the three together.
inline constexpr const char* kExtractToPath = "Extract-to-Path";
// PasswordGroupTitle picks this one or the next; it is also the title before an archive is loaded.
inline constexpr const char* kNoPasswordRequired = "No password required for this archive";
inline constexpr const char* kPasswordRequired = "Password for the encrypted files";
inline constexpr const char* kExtractButton = "Extract";
inline constexpr const char* kBrowseButton = "Browse...";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kFileMenu = "&File";
// The key letter is x, as in "E&xit"; letters within one menu should differ, or the key no longer
// picks one item.
inline constexpr const char* kExitItem = "E&xit";
inline constexpr const char* kHelpMenu = "&Help";
inline constexpr const char* kAboutItem = "&About Kelmar Self-Extractor...";

// Browse dialog.
inline constexpr const char* kBrowseTitle = "Browse";
inline constexpr const char* kPathLabel = "Path:";
inline constexpr const char* kDirectoriesLabel = "&Directories:";
// The key is v because D already belongs to kDirectoriesLabel in the same dialog.
inline constexpr const char* kDrivesLabel = "Dri&ves:";
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kHelpButton = "&Help";
inline constexpr const char* kBrowseHelp =
    "Choose the directory to extract to: double-click a directory to open it, \"..\" to go up, or "
    "type a path. A directory that does not exist yet is created when the files are extracted.";

// Overwrite question.
inline constexpr const char* kOverwriteTitle = "Confirm File Overwrite";
inline constexpr const char* kAboutToOverwrite = "You are about to overwrite";
inline constexpr const char* kIsThisWhatYouWant = "Is this what you want to do?";
inline constexpr const char* kYesButton = "Yes";
inline constexpr const char* kYesToAllButton = "Yes to All";
inline constexpr const char* kNoSkipButton = "No, skip";

// About box.
inline constexpr const char* kAboutTitle = "About Kelmar";
inline constexpr const char* kAboutProduct = "Kelmar Self-Extractor";
inline constexpr const char* kAboutVersion = " Version 1.2";
inline constexpr const char* kAboutLines =
    "Extracts the ZIP archive appended to this program.\n\nPart of Kelmar, the ZIP archive manager.\n"
    "Questions and reports: see the Kelmar help file.";

// Status lines and messages.
inline constexpr const char* kReady = "Ready to extract %1 file(s).";
inline constexpr const char* kChooseDestination = "Check the path, then press Extract.";
inline constexpr const char* kExtracting = "Extracting %1";
// Fill replaces "%1" and copies the second "%", since a blank follows it: 45 gives "45% done".
inline constexpr const char* kPercentDone = "%1% done";
// %1 is the number of files written, without directories and kept files; %2 is the absolute
// destination.
inline constexpr const char* kExtracted = "%1 file(s) extracted to %2.";
// Shown just when the number is not zero, as the second status line or as a line of its own on the
// terminal.
inline constexpr const char* kKeptExisting = "%1 file(s) that existed left as they were.";
inline constexpr const char* kSomeFailed = "Some files were not extracted.";
inline constexpr const char* kStopped = "Extraction stopped.";
// Serves a listing that failed as well as a run that ended in BadArchive.
inline constexpr const char* kBadArchive = "The archive inside this program cannot be read.";
// %1 is the number of messages beyond kShownReports.
inline constexpr const char* kMoreMessages = "... and %1 more.";
inline constexpr const char* kNoDestination = "Please enter the directory to extract to.";
// %1 is the host path, which may be that of the archive or of the destination.
inline constexpr const char* kNoDosForm = "Cannot reach %1: no drive maps it, or a name in it holds a backslash.";
// The window's answer to an empty archive; the --list command prints nothing then and ends with 0.
inline constexpr const char* kEmptyArchive = "The archive inside this program holds no files.";

// Command line.
inline constexpr const char* kUsage =
    "usage: %1 [--list | --test | --extract-to DIR] [--overwrite always|never|ask] [--password PW]\n"
    "  --list              list the files of the archive inside this program\n"
    "  --test              check every file of the archive\n"
    "  --extract-to DIR    extract the files below DIR (made when missing)\n"
    "  --overwrite MODE    for files that exist: always replace, never replace, or ask (default)\n"
    "  --password PW       the password of encrypted files\n"
    "Exit status: 0 done, 1 some files failed, 2 bad archive or arguments.\n"
    "Without options the program opens its window.\n";
// The letters in brackets must match the comparisons in TerminalListener::AskOverwrite, the
// capital A included.
inline constexpr const char* kOverwritePrompt = "%1 exists. Overwrite? [y]es, [n]o, [A]ll, [c]ancel: ";
inline constexpr const char* kTestedOk = "No errors detected in the archive (%1 file(s)).";
// Printed for each test outcome other than Done, so also for a stopped test or an unreadable
// archive.
inline constexpr const char* kTestFailed = "Errors were found in the archive.";

}  // namespace kelmar::sfx
