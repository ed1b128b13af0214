#pragma once
// The three procedures through which the engine reports during DZIP and DUNZIP. userData is the
// caller's PROGRESSINFO or null; with null every procedure returns at once (the message procedure
// then works without a status dialog).

#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

// Returns 1 to ask the engine to cancel, else 0.
int16_t ItemProgressProc(int32_t first, int32_t percent, void* userData);

// Returns 1 to ask the engine to cancel, else 0.
int16_t StatusProc(const char* text, int32_t value, void* userData);

// captionOut is at least vantzip::kCaptionSize bytes. The answer -1 asks the engine to show the
// message itself with the caption copied into captionOut.
int16_t MessageProc(int16_t kind, int16_t style, int16_t code, int16_t detail, const char* text, char* captionOut,
                    void* userData);

// A message of the string table whose "%1" becomes the entries, a line each (the first twenty,
// then how many more).
std::string EntryListMessage(int messageId, const std::vector<std::string>& entries);

// Message kinds.
enum : int16_t { kMessageGeneral = 0, kMessageOverwrite = 8, kMessageResult = 11, kMessageWarning = 12 };

}  // namespace kelmar
