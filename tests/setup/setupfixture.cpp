/*
 * Gives each test its own drives and points the home and XDG directories into them, then puts the
 * environment back. SetUp saves the old values before it changes them, and TearDown restores them
 * before it removes the drives.
 */
#include "tests/setup/setupfixture.h"

#include "host/atomicfile.h"
#include "host/filestat.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace setup::testing {

namespace {

// XDG_DATA_DIRS is not set by SetUp but is listed so that a test may change it.
constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"};

}  // namespace

void SetupFixture::SetUp()
{
    m_drives = std::make_unique<host::testing::TempDrives>("A=removable,1457664;C");
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        // No value means the variable was unset, which TearDown must tell from set but empty.
        m_savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", (m_drives->Root() + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_drives->Root() + "/home/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_drives->Root() + "/home/config").c_str(), 1);
}

void SetupFixture::TearDown()
{
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    m_drives.reset();
}

void SetupFixture::WriteScript(const std::string& text) const
{
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(host::WriteFileAtomically(ScriptPath(), text));
}

void SetupFixture::SetTime(const std::string& hostPath, int64_t mtime) const
{
    ASSERT_TRUE(host::SetHostFileModTime(hostPath, mtime));
}

std::vector<std::string> SetupFixture::NamesIn(const std::string& hostDir) const
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(hostDir, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace setup::testing
