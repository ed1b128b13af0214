/*
 * Finds the program's texts by number in one constant array, which is searched by bisection. Every
 * lookup goes through ResourceString; the other functions turn its null result into an empty
 * string, then fill in an argument or cut the text at its line feed. The search depends on the
 * order of the array, so that order is checked while compiling. Nothing is modified at run time,
 * so calls may come in any order.
 */
#include "strings/stringtable.h"

#include <algorithm>
#include <iterator>

namespace kelmar {
namespace {

// One row of the table. The text points to a string literal, which lives as long as the program,
// so the pointer can be handed out without a copy. A row does not say what its line feeds mean: in
// 32772 the line feed parts the prompt from the tooltip, in 141 it just breaks a message into two
// lines. The function the caller picks decides how it is read.
struct StringEntry {
    int id;
    const char* text;
};

// Sorted by number.
constexpr StringEntry kStrings[] = {
    {9, "Version 1.2"},
    {100, "OLE 2.0 initialization failed.  Make sure that the OLE libraries are the correct version."},
    {140, "Unable to create temporary directory for move/copy."},
    {141, "Problem allocating memory.\nUnable to verify."},
    {142, "Unable to find association for the file.\nWould you like to create an association?"},
    {143, "Unable to launch program."},
    {144, "File already exists in temporary directory.\nWould you like to overwrite it in order to run the program?"},
    {146, "Browse"},
    {147, "Delete %1?\nThe archive cannot be recovered if it is deleted."},
    {148, "%1 is not a ZIP file."},
    {150, "Unable to delete %1."},
    {151, "Unable to read the drive.\nPlease make sure there is a disk in\nthe drive and the drive door is closed."},
    {154, "File %1 is readonly.\nDelete anyway?"},
    {155, "Please enter a file extension\nDo not use a dot (\".\")"},
    {157, "Cannot alter existing multi-volume archive."},
    {158, "Please enter a description for the program."},
    {159, "Cannot overwrite open archive."},
    {160, "Please enter a program name\n(or use \"Browse...\" to search for a program)"},
    {161, "Unable to get comment from archive."},
    {162, "No files to add!"},
    {163, "Unable to save the settings in %1.\nChanges made from now on are lost when Kelmar ends."},
    {169, "Skipping encrypted file\nNo password given or password is incorrect."},
    {170, "Unable to create temporary directory!"},
    {171,
     "Unable to create temporary directory for copy. The file path may be too long. If you want to "
     "skip this directory and continue the operation choose 'Yes', otherwise, choose 'No' to abort "
     "the entire operation."},
    {172, "No files to extract!"},
    {173,
     "Unable to perform the requested operation because recursion would cause the temporary "
     "directory being used for Kelmar to be added."},
    {174, "This operation may cause the overwriting of some files.\nDo you wish to proceed anyway?"},
    {175,
     "The directory being added already exists in the archive.\nThis may cause the overwriting of "
     "some files.\nContinue with this operation?"},
    {176, "Not enough space on destination disk to perform operation!"},
    {177,
     "Unable to extract to specified drive.\nPlease make sure there is a disk in\n the drive and the "
     "drive door is closed."},
    {178,
     "This operation requires copying to the temporary drive location\nand Kelmar was unable to do "
     "so.\nPlease make sure there is a disk in\n the drive and the drive door is closed."},
    {179,
     "This operation requires copying to the temporary drive location and there is not enough space "
     "on the disk to do so."},
    {180, "New name same as old name."},
    {181, "Unable to delete archive."},
    {183, "ZIP file integrity verified."},
    {184, "ZIP file integrity compromised."},
    {186, "Unable to delete empty archive.."},
    {189, "This archive is already self-extracting."},
    {190,
     "Cannot make self-extracting ZIP from empty file.\nAdd some files to the archive first. Then try "
     "operation again."},
    {191, "%1 is an open archive and this operation will delete it.\nDelete anyway and close the archive?"},
    {192, "Can only create multi-volume archives on unlocked, writable, removable drives."},
    {193,
     "Canceling this operation will result in a bad set of disks.\nTherefore, if you cancel, Kelmar "
     "will close the zip file.\n If you have difficulties after canceling this operation\nexit Kelmar "
     "then restart it.\n\nAre you sure you want to cancel?"},
    {194, "Unable to set up notification procedure for program."},
    {195,
     "Kelmar cannot launch an embedded zip file.\nTry extracting the file and launching it from the Kelmar File "
     "Manager."},
    {196, "Specified directory is read-only."},
    {197, "Unable to modify comment."},
    {198, "Unable to rename/copy file."},
    {199, "No files to add that do not already exist in archive."},
    {200, "Only one file may be selected for this operation."},
    {201, "A file must be selected to perform this operation."},
    {203, "Cannot launch files that do not have an extension."},
    {230, "%1 was changed by the program it was launched with.\nWould you like to update it in the archive?"},
    {231, "Please enter no more than %1 characters."},
    {1060, "Sort the file list by name\nSort by Name"},
    {1061, "Sort the file list by extension\nSort by Extension"},
    {1062, "Sort the file list by date and time\nSort by Date"},
    {1063, "Sort the file list by size\nSort by Size"},
    {1064, "Reverse the order of the file list\nReverse Sort"},
    {1065, "Sort the file list by compressed size\nSort by Compressed Size"},
    {1066, "Sort the file list by compression ratio\nSort by Ratio"},
    {1067, "Sort the file list by attributes\nSort by Attributes"},
    {1069, "Save a copy of the archive under a new name\nSave Copy As"},
    {1240, "Cannot copy %1 onto itself."},
    {1241, "%1 is not a regular file and was not copied."},
    {1242, "%1 already exists and was not overwritten."},
    {1243, "Cannot copy %1 into itself."},
    {2170, "Password"},
    {2171, "%1 is encrypted.\nEnter its password:"},
    {2172, "The password does not open %1.\nEnter its password:"},
    {2173, "&Use for all entries"},
    {2174, "Move file to the Trash:\t%1?"},
    {2175, "Move \"%1\" and everything in it to the Trash?"},
    {2176, "Unable to move %1 to the Trash.\nDelete it permanently?"},
    {2177, "Add into the folder &viewed in the archive (%1)"},
    {2178, "Add &Folder"},
    {2179, "Extract into a new &folder named after the archive"},
    {2180, "&Open the folder when done"},
    {2181, "Unable to create %1."},
    {2183, "Directories"},
    {2184, "Files"},
    {2300, "E&ncryption"},
    {2301, "Traditional ZIP encryption"},
    {2302, "AES-128 (WinZip)"},
    {2303, "AES-192 (WinZip)"},
    {2304, "AES-256 (WinZip)"},
    {2305, "Names not in &UTF-8 are in"},
    {2306, "CP437 (DOS, United States)"},
    {2307, "ISO-8859-1 (Latin-1)"},
    {2308, "CP850 (DOS, Western Europe)"},
    {2309, "CP866 (DOS, Cyrillic)"},
    {2310, "Shift-JIS (Japanese)"},
    {2311, "GBK (Simplified Chinese)"},
    {2312, "The repaired archive is %1; the damaged one is kept as it was."},
    {2313, "Entries recovered: %1"},
    {2314, "Lost, their data damaged or cut short:\n%1"},
    {2315, "Kept without a check, encrypted and no decryption password set:\n%1"},
    {2316, "Unable to repair %1: no archive was written."},
    {2317, "Repair Archive"},
    {2318, "Repair Archive Into"},
    {2319, "%1 exists. Replace it with the repaired archive?"},
    {4700, "kelmar: unknown option %1\nTry \"kelmar --help\" for more information."},
    {4701,
     "Usage: kelmar [FILE]...\n"
     "       kelmar --file-manager [DIR] [FILE]...\n"
     "Opens each FILE, a ZIP archive or a self-extracting archive, in a window of its own.\n"
     "When Kelmar runs already, the running one opens them.\n"
     "\n"
     "  --file-manager [DIR]  open an Ostrel Manager window, showing DIR when given\n"
     "  -h, --help            show this help and exit\n"
     "      --version         show the version and exit\n"
     "  --                    every argument after it is a file\n"
     "\n"
     "Exit status: 0 when all went well, 1 when a running Kelmar did not answer,\n"
     "2 for a wrong command line. The manual: man kelmar, and Help Contents in the program."},
    {4702, "No page of the help holds \"%1\"."},
    {32771, "Delete the selected entries\nDelete"},
    {32772, "Add files to archive\nAdd"},
    {32773, "Rename the archive\nRename Archive"},
    {32774, "Show or edit the archive comment\nComments"},
    {32775, "Delete the archive file\nDelete Archive"},
    {32776, "Choose the font of the lists\nFont"},
    {32777, "Extract the selected entries\nExtract"},
    {32778, "Change the preferences\nPreferences"},
    {32779, "Move the selected entries\nMove"},
    {32780, "Verify the selected entries\nVerify"},
    {32781, "Unable to register clipboard formats necessary for drag and drop."},
    {32784, "Open a new Ostrel Manager window\nNew Ostrel Manager"},
    {32785, "Close every archive window\nClose All Archives"},
    {32786, "Show information about the archive\nArchive Information"},
    {32787, "Launch the selected file with its application\nLaunch"},
    {32788, "Reset every preference to its default\nReset Preferences"},
    {32789, "Make the archive a self-extracting program\nMake Self-Extracting"},
    {32790, "Set the encryption and decryption passwords\nSet Passwords"},
    {32791, "Create a new directory\nCreate Directory"},
    {32792, "Associate a file extension with a program\nAssociate"},
    {32793, "Show how to get started with Kelmar\nGetting Started"},
    {32794, "Rebuild a damaged archive into a new one, keeping the damaged one\nRepair Archive"},
    {57344, "Kelmar"},
    {57345, "For Help, press F1"},
    {57600, "Create a new archive\nNew Archive"},
    {57601, "Open an existing archive\nOpen"},
    {57602, "Close the active window\nClose"},
    {57616, "Open this archive"},
    {57617, "Open this archive"},
    {57618, "Open this archive"},
    {57619, "Open this archive"},
    {57642, "Select every entry of the list\nSelect All"},
    {57649, "Arrange icons at the bottom of the window\nArrange Icons"},
    {57650, "Arrange windows so they overlap\nCascade"},
    {57651, "Arrange windows in rows, one above the other\nTile Horizontally"},
    {57652, "Arrange windows in columns, side by side\nTile Vertically"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application\nExit"},
    {57666, "List Help topics\nHelp Contents"},
    {57667, "Display instructions about how to use help\nUsing Help"},
    {57668, "Display help for clicked buttons, menus and windows\nHelp"},
    {57669, "Display help for current task or command\nHelp"},
    {57670, "Display help for current task or command\nHelp"},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {61440, "File Open"},
    {61700, "Failed to create empty document."},
    {62100, "These entries were not extracted; the rest of the archive was:%1"},
    {62101, "More entries:"},
    {62102,
     "These entries are not shown and not extracted: a folder of their path is a file or a "
     "link of the archive.%1"},
    {62103, "Existing file:\t%1 bytes, %2"},
    {62104, "Replace with:\t%1 bytes, %2"},
    {62105, "All Files (*)"},
    {63000, "Error calculating total size"},
    {63001, "Unable to find directory delineator"},
    {63002, "Cannot find file '%1'"},
    {63003, "Integrity of %1 compromised."},
    {63004, "Delete directory %1"},
    {63005, "Unable to overwrite %1"},
    {63006, "Unable to open file %1"},
    {63007, "Password does not match confirmation."},
    {63008, "Must specify a path."},
    {63009, "Unable to create path '%1'"},
    {63010, "Path '%1' specifies a file"},
    {63011, "Invalid directory name"},
    {63012, "Integrity of all files verified."},
    {63013, "Drive error while extracting."},
    {63014, "Unable to create directory"},
    {63015, "Unable to open %1"},
    {63016, "Unable to get memory for file copy"},
    {63017, "Unable to create %1"},
    {63018, "Unable to recursively remove the specified directory"},
    {63019, "Unable to add file to archive"},
    {63020, "Unable to delete file(s) from archive"},
    {63021, "Unable to get comment from archive"},
    {63022, "Unable to extract file from archive"},
    {63023, "Directory '%1' does not exist.\nCreate it?"},
    {63024, "Directory '%1' is invalid"},
    {63025, "You must specify a temporary directory."},
    {63026, "Are you sure you want to reset all the preferences?"},
    {63027, "Unable to create directory '%1'"},
};

// Compares each row with the one before it. Being constexpr, it can run inside the static_assert
// below and costs nothing at run time.
constexpr bool IsSorted()
{
    // Starts at 1 because each step looks back at row i - 1.
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        // The comparison is >=, not >, so a repeated number fails too. With two rows of the same
        // number the search would stop at the first, and the second text could never be reached.
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    }
    return true;
}
// Stops the build when a row is put in the wrong place. A row 182 added after row 183, for
// example, gives 183 >= 182 and IsSorted returns false. Without the check, bisection could miss
// numbers that are in the table.
static_assert(IsSorted(), "the string table must be sorted by number");

}  // namespace

// Bisects the table, so the number of comparisons grows with the logarithm of its size. The result
// is borrowed from the table and must not be freed. A caller has to test it for nullptr before
// building a std::string from it, as the functions below do.
const char* ResourceString(int id)
{
    // One past the last row; lower_bound returns this same pointer when id is larger than every
    // number in the table.
    const auto* end = std::end(kStrings);
    // Yields the first row whose number is not less than id. For 146 that is the row itself; for
    // 145, which the table lacks, it is also row 146; for 63028 it is end. The lambda takes the
    // row first and the key second because lower_bound calls it in that order.
    const auto* it =
        std::lower_bound(std::begin(kStrings), end, id, [](const StringEntry& e, int key) { return e.id < key; });
    // Both tests are needed, and in this order. The first keeps end from being dereferenced; the
    // second rejects the larger neighbour found for a gap, so 145 gives nullptr and not the text
    // of 146.
    return (it != end && it->id == id) ? it->text : nullptr;
}

// Gives the whole text, line feeds included, as a string the caller owns. An unknown number yields
// an empty string, so a caller who must tell a missing row from a text has to use ResourceString.
std::string NumberedMessage(int id)
{
    const char* text = ResourceString(id);
    // The choice is made between two character pointers, and the one chosen is converted to
    // std::string on return. A null pointer must not reach that conversion, whose behaviour would
    // then be undefined.
    return text != nullptr ? text : "";
}

// Works on the copy the other overload returns, so the table stays as it is. Number 150 with the
// argument "a.zip" gives "Unable to delete a.zip." The argument is not searched again: a file name
// that itself holds "%1" appears as written. Other markers stay in place, so 62103 with "512"
// still holds its "%2" for the caller to fill in.
std::string NumberedMessage(int id, const std::string& argument)
{
    std::string text = NumberedMessage(id);
    // The 2 is the length of "%1". The test for npos has to come first, because replace throws
    // std::out_of_range for a position beyond the end. A text without the marker, or the empty
    // string of an unknown number, is returned unchanged and the argument is dropped.
    if (const auto pos = text.find("%1"); pos != std::string::npos) text.replace(pos, 2, argument);
    return text;
}

// For command 32772 the result is "Add files to archive". Used on a message that is merely broken
// into lines, such as 141, it would give the first line alone.
std::string PromptText(int id)
{
    const char* text = ResourceString(id);
    // Has to come before the string is built, since std::string cannot be made from a null
    // pointer.
    if (text == nullptr) return {};
    std::string s(text);
    // No separate case is needed for a text without a line feed: find then returns npos, and
    // substr reads npos as a length that reaches to the end. 57616 therefore gives "Open this
    // archive" in full.
    return s.substr(0, s.find('\n'));
}

// The counterpart of PromptText: for 32772 it gives "Add". Just the first line feed is a
// separator, so later ones remain in the result.
std::string TooltipText(int id)
{
    const char* text = ResourceString(id);
    if (text == nullptr) return {};
    std::string s(text);
    const auto lf = s.find('\n');
    // The + 1 steps over the line feed itself. Were the line feed the last character, the start
    // would equal the length, which substr accepts and answers with an empty string. A text
    // without a line feed, such as 57616, is returned whole and so serves as both prompt and
    // tooltip.
    return lf == std::string::npos ? s : s.substr(lf + 1);
}

}  // namespace kelmar
