#pragma once
// Shared by the installer's tests: a distribution disk on A: and a destination drive C: in a
// temporary directory, with HOME and the XDG directories pointed into it.

#include "host/testing/tempdrives.h"
#include "setup/filecopy.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace setup::testing {

class SetupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    host::testing::TempDrives& Drives() { return *m_drives; }
    // Host path of the disk's SETUP.INI.
    std::string ScriptPath() const { return m_drives->HostDir('A', "SETUP.INI"); }
    // Writes SETUP.INI on the disk.
    void WriteScript(const std::string& text) const;
    // Sets a host file's modification time.
    void SetTime(const std::string& hostPath, int64_t mtime) const;
    // Names in a host directory, sorted, hidden ones included.
    std::vector<std::string> NamesIn(const std::string& hostDir) const;

private:
    std::unique_ptr<host::testing::TempDrives> m_drives;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};

// Records what the copy shows; cancels after a given number of chunks.
class RecordingView : public CopyView {
public:
    void ShowFile(const std::string& description, const std::string& from, const std::string& to) override
    {
        shown.push_back(description + "|" + from + "|" + to);
    }
    void ShowPercentage(int percentage) override { percentages.push_back(percentage); }
    bool DispatchOneMessage() override { return ++chunks == cancelAfterChunks; }

    std::vector<std::string> shown;
    std::vector<int> percentages;
    int chunks = 0;
    int cancelAfterChunks = -1;
};

}  // namespace setup::testing
