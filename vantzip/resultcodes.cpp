/*
 * Turns the numeric results of the two entry points into readable English, with one lookup table
 * per entry point. The tables stay apart because the numbers overlap: 9 is a cancel for DZIP but a
 * missing file for DUNZIP, where a cancel is 40 or 48. Neither lookup changes any state a caller
 * can see, so they can be used in any order.
 */
#include "resultcodes.h"

#include <map>

namespace vantzip {

std::string ZipResultText(int code)
{
    // Built on the first call and kept for the life of the process; C++ runs that initialization
    // once even when several threads arrive together.
    static const std::map<int, std::string> texts = {
        {1, "Busy, can't enter now"},
        {2, "Unexpected end of zip file"},
        {3, "Zip file structure invalid"},
        {4, "Out of memory"},
        {5, "Internal logic error"},
        {6, "Entry too big to split"},
        {7, "Invalid comment format"},
        {8, "Zip file invalid or insufficient memory"},
        {9, "Application cancelled operation"},
        {10, "Temporary file failure"},
        {11, "Input file read failure"},
        {12, "Nothing to do!"},
        {13, "Missing or empty zip file"},
        {14, "Output file write failure, possible disk full"},
        {15, "Could not create output file"},
        {16, "Invalid combination of control parameters"},
        {17, "Could not complete operation"},
        {18, "File not found or no read permission"},
        {19, "Media Error Encountered"},
        {20, "Invalid combination of Multi-Volume control parameters"},
        {21, "Improper use of Multi-Volume Zip file"},
    };
    // Code 0 has no row, so success and an unknown number both give an empty string, which callers
    // must be ready to show or skip.
    auto it = texts.find(code);
    return it == texts.end() ? std::string() : it->second;
}

std::string UnzipResultText(int code)
{
    // 4 and 5 share one text, so a text can't be mapped back to a single code.
    static const std::map<int, std::string> texts = {
        {2, "Unexpected end of zip file"},
        {3, "Zip file structure invalid"},
        {4, "Out of memory"},
        {5, "Out of memory"},
        {9, "File not found"},
        {11, "No files to test, extract, etc."},
        {12, "The same disk volume can not be used as both the source and destination"},
        {25, "Index out of bounds"},
        {28, "Error creating output file"},
        {29, "Error opening archive"},
        {39, "Bad CRC"},
        {40, "Application cancelled operation"},
        {41, "File skipped, encrypted"},
        {42, "File skipped, unknown compression method"},
        {44, "Bad or missing decrypt code"},
        {45, "Busy, can't enter now"},
        {46, "Can't extract a Volume ID item"},
        {47, "Command syntax error"},
        {48, "Operation cancelled"},
        {49, "Operation skipped"},
        {50, "Disk full"},
        {51, "Authentication failed, data altered or damaged"},
    };
    auto it = texts.find(code);
    return it == texts.end() ? std::string() : it->second;
}

}  // namespace vantzip
