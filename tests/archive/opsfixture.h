#pragma once
// The fixture of the archive operation tests: drives C, D and E (E a fixed disk of 16 bytes) on a
// temporary directory, fresh settings, a scripted Prompter and overwrite question, a recording
// status dialog factory, and a count of the engine calls.

#include "archive/archivedocument.h"
#include "bridge/bridge.h"
#include "bridge/statusdialogcore.h"
#include "bridge/testing/scriptedoverwriteasker.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/archive/zipwriter.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelmar::testing {

// What the status dialogs of one test showed.
struct StatusLog {
    int created = 0;
    int alive = 0;
    std::vector<std::string> operationTexts;
    std::vector<std::string> itemTexts;
    std::vector<int> gauges;
    // Called after every text change, with the dialog (a test may cancel it there).
    std::function<void(StatusDialog&)> onText;
};

using host::testing::Box;

class RecordingStatusDialog : public StatusDialogCore {
public:
    RecordingStatusDialog(StatusLog& log, WindowHandle parent, const std::string& caption, const std::string& text);
    ~RecordingStatusDialog() override;

protected:
    void ShowTexts() override;
    void ShowGauge() override;

private:
    StatusLog& m_log;
};

class TestArchiveDocument : public ArchiveDocument {
public:
    std::string path;
    std::unique_ptr<ZIPNODE> root;
    ZIPNODE* current = nullptr;
    bool newMultiVolume = false;
    bool existingMultiVolume = false;
    bool wipeDisks = false;

    std::string ArchivePath() const override { return path; }
    ZIPNODE* Root() const override { return root.get(); }
    void SetRoot(std::unique_ptr<ZIPNODE> r) override { root = std::move(r); }
    ZIPNODE* CurrentDirectory() const override { return current; }
    void SetCurrentDirectory(ZIPNODE* d) override { current = d; }
    bool NewMultiVolume() const override { return newMultiVolume; }
    void SetNewMultiVolume(bool on) override { newMultiVolume = on; }
    bool ExistingMultiVolume() const override { return existingMultiVolume; }
    void SetExistingMultiVolume(bool on) override { existingMultiVolume = on; }
    bool WipeDisks() const override { return wipeDisks; }
};

class ArchiveOpsTest : public ::testing::Test {
protected:
    kelmar::testing::ScopedSettings m_settings;

    ArchiveOpsTest();
    ~ArchiveOpsTest() override;

    // Host path of a DOS path on the test drives.
    std::string Host(const std::string& dosPath) const;
    bool Exists(const std::string& dosPath) const;
    void WriteFile(const std::string& dosPath, const std::string& contents) const;
    // Writes a stored ZIP at a DOS path.
    void WriteZip(const std::string& dosPath, const std::vector<StoredEntry>& entries) const;

    // Replaces DUNZIP by one that answers fail for a test (testOnly) whose items satisfy the
    // predicate, and counts every engine call.
    void FailTestsWhere(std::function<bool(const std::vector<std::string>& items)> predicate);
    int EngineCalls() const { return m_engineCalls; }

    host::testing::TempDrives drives{"C;D;E=fixed,16"};
    host::testing::ScriptedPrompter prompter;
    ScriptedOverwriteAsker asker;
    StatusLog status;

private:
    int m_engineCalls = 0;
    std::function<bool(const std::vector<std::string>&)> m_failTests;
};

}  // namespace kelmar::testing
