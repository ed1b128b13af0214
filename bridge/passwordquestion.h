#pragma once
// The question asked when an encrypted entry cannot be read with the password the extraction was
// given: the entry's name, a password field and "Use for all entries". Asked through an installed
// implementation; with none installed, the engine's own "Skipping encrypted file" notice is shown.

#include <optional>
#include <string>

namespace kelmar {

struct PasswordQuestion {
    std::string entryName;     // as stored in the archive
    std::string prefill;       // the password tried last, or the Set Passwords one
    bool triedBefore = false;  // a password was given for this entry and did not fit
};

struct PasswordAnswer {
    std::string password;
    bool useForAll = true;
};

class PasswordAsker {
public:
    virtual ~PasswordAsker() = default;
    // nullopt: Cancel, the encrypted entries left are skipped.
    virtual std::optional<PasswordAnswer> Ask(const PasswordQuestion& question) = 0;
};

// The asker stays owned by the caller; null uninstalls it.
void InstallPasswordAsker(PasswordAsker* asker);
PasswordAsker* CurrentPasswordAsker();

}  // namespace kelmar
