#pragma once
// A temporary directory with DOS drives mapped onto its sub-directories, for tests.
//
//     host::testing::TempDrives drives("A=removable,1457664;C;D");
//
// makes a fresh directory /tmp/kelmar-test-XXXXXX (under TMPDIR when set) holding one
// sub-directory per letter ("a", "c", "d"), sets KELMAR_DRIVES to exactly those drives
// ("*=none;A=<root>/a,removable,1457664;C=<root>/c;D=<root>/d"; Z: then maps "/"), points
// KELMAR_INI at <root>/KELMAR.INI (not created), XDG_DATA_HOME at <root>/data (the Trash goes
// there), and reloads the drive table. Each entry is a
// letter with optional ",kind" and ",capacity" as in KELMAR_DRIVES. The destructor puts the
// previous KELMAR_DRIVES and KELMAR_INI back, reloads the drive table and removes the directory.
//
// TempDrivesTest is a GoogleTest fixture with drives C and D (override DriveSpec() for others).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace host::testing {

class TempDrives {
public:
    explicit TempDrives(std::string_view driveSpec = "C;D");
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // Host path of the temporary directory.
    const std::string& Root() const { return m_root; }
    // Host path of KELMAR.INI inside it.
    std::string IniFile() const;
    // Host path of a drive's directory, or of relative (with "/" separators) below it.
    std::string HostDir(char letter, std::string_view relative = {}) const;

    // Creates a file (and its directories) at a DOS path with the given contents; false on failure.
    bool WriteFile(std::string_view dosPath, std::string_view contents) const;
    // Creates a directory path at a DOS path; false on failure.
    bool MakeDirs(std::string_view dosPath) const;
    // The contents of a file at a DOS path (empty when unreadable).
    std::string ReadFile(std::string_view dosPath) const;

private:
    std::string m_root;
    std::string m_oldDrives;
    std::string m_oldIni;
    bool m_hadDrives = false;
    bool m_hadIni = false;
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
};

class TempDrivesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual std::string DriveSpec() const { return "C;D"; }
    TempDrives& Drives() { return *m_drives; }

private:
    std::unique_ptr<TempDrives> m_drives;
};

}  // namespace host::testing
