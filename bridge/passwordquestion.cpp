/*
 * Holds a non-owning pointer to the installed asker; callers must handle null, as no fallback
 * stands in.
 */
#include "bridge/passwordquestion.h"

namespace kelmar {

namespace {

PasswordAsker*& InstalledAsker()
{
    static PasswordAsker* asker = nullptr;
    return asker;
}

}  // namespace

void InstallPasswordAsker(PasswordAsker* asker)
{
    InstalledAsker() = asker;
}

PasswordAsker* CurrentPasswordAsker()
{
    return InstalledAsker();
}

}  // namespace kelmar
