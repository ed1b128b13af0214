#pragma once
// After an extraction skipped encrypted entries for a missing or wrong password: asks for a
// password, entry by entry or for all of them, and runs the extraction again on the skipped ones
// until they are read or the user cancels.

#include "bridge/passwordquestion.h"

#include <functional>
#include <string>
#include <vector>

namespace kelmar {

// Extracts exactly the named entries with the password; fills skipped with the names that the
// password did not open and returns the engine's result.
using ExtractWithPassword = std::function<int(const std::vector<std::string>& names, const std::string& password,
                                              std::vector<std::string>& skipped)>;

struct PasswordRetryResult {
    int result = 0;               // the extraction's result after the retries
    std::string worked;           // the last password that opened an entry ("" when none did)
    std::size_t leftSkipped = 0;  // entries still unread when the user cancelled
};

// firstResult and skipped come from the first run; prefill is the password that run was given.
PasswordRetryResult RetryEncryptedEntries(int firstResult, std::vector<std::string> skipped, const std::string& prefill,
                                          PasswordAsker& asker, const ExtractWithPassword& extract);

}  // namespace kelmar
