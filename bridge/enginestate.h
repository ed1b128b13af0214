#pragma once
// Process-wide state shared by the bridge operations and the engine callbacks. Used only on the
// user-interface thread, so it is not guarded.

#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

struct ENGINESTATE {
    // The archive path of the latest bridge call (IsMultiVolume excepted); messages name it.
    std::string currentArchiveName;
    // Whether CountEntries was last asked about a path not ending in "zip"; cleared by the other
    // bridge operations.
    bool nonZipListingFlag = false;
    // Whether the current bridge call has told the user of a failure already: later notices of
    // the same failure (the result code's text, the operation's own summary) stay unshown.
    bool failureTold = false;
    // Set by an engine message about one entry that failed: the call's result notice repeats it.
    bool entryFailureTold = false;
    // Entries the engine refused to write (names leaving the destination, links pointing out),
    // told in one message when the extraction ends, and the extractions that gather them.
    std::vector<std::string> refusedEntries;
    int refusedEntriesGatherers = 0;
    // Aggregate progress: one engine call covering many items, the engine telling the
    // cumulative percentage through the status procedure.
    bool aggregateMode = false;
    int32_t itemShare = 0;
    int32_t baseShare = 0;
    // Taken by every command record at the moment it is filled.
    std::string encryptPassword;
    std::string decryptPassword;
    // WinZip AES for what the encryption password encrypts: 1, 2, 3 (128, 192, 256 bits); 0
    // traditional ZIP encryption. Kept with the passwords for the run, never written.
    uint8_t encryptAesStrength = 0;
    // While set, the message procedure collects the names of entries skipped for a missing or
    // wrong password here instead of showing the engine's notice (the password is asked after).
    std::vector<std::string>* encryptedSkips = nullptr;
};

ENGINESTATE& EngineState();

// Sets the aggregate flag and zeroes both shares; drivers call it before each engine call.
void StartProgressMode(bool aggregate);

inline const std::string& CurrentArchiveName()
{
    return EngineState().currentArchiveName;
}
inline bool NonZipListingFlag()
{
    return EngineState().nonZipListingFlag;
}
inline const std::string& EncryptPassword()
{
    return EngineState().encryptPassword;
}
inline const std::string& DecryptPassword()
{
    return EngineState().decryptPassword;
}
inline void SetEncryptPassword(std::string password)
{
    EngineState().encryptPassword = std::move(password);
}
inline void SetDecryptPassword(std::string password)
{
    EngineState().decryptPassword = std::move(password);
}
inline uint8_t EncryptAesStrength()
{
    return EngineState().encryptAesStrength;
}
inline void SetEncryptAesStrength(uint8_t strength)
{
    EngineState().encryptAesStrength = strength;
}

// Back to the start-up state (tests).
void ResetEngineState();

}  // namespace kelmar
