#pragma once

#include "shell/core/appservices.h"

#include <string>
#include <vector>

namespace kelmar::testing {

// Application services for file manager tests: a window counter, the remembered
// directory and a record of the recent-file removals. Installs itself for its lifetime.
class FakeAppServices : public AppServices {
public:
    FakeAppServices() : m_scope(this) {}

    std::string IniPath() const override { return {}; }
    bool OpenDocument(const std::string& path) override
    {
        opened.push_back(path);
        return true;
    }
    void AddToRecentFiles(const std::string&) override {}
    void RemoveFromRecentFiles(const std::string& path) override { removedFromRecent.push_back(path); }
    void ShowDirectoryInFileManagers(const std::string&) override {}
    void RefreshFileManagers(const std::string&, bool) override {}
    int IncrementArchiveWindows() override { return ++archiveWindows; }
    void DecrementArchiveWindows() override { --archiveWindows; }
    int ArchiveWindowCount() const override { return archiveWindows; }
    int IncrementFileManagerWindows() override { return ++fileManagerWindows; }
    void DecrementFileManagerWindows() override { --fileManagerWindows; }
    int FileManagerWindowCount() const override { return fileManagerWindows; }
    std::string NextFileManagerDirectory() const override { return nextDirectory; }
    void SetNextFileManagerDirectory(const std::string& path) override { nextDirectory = path; }
    bool InDropMode() const override { return false; }
    int DroppedFileCount() const override { return 0; }
    int DropAnswer() const override { return kDropAnswerNo; }
    void SetDropAnswer(int) override {}
    std::string NewDropArchivePath() const override { return {}; }
    void SetNewDropArchivePath(const std::string&) override {}
    void ShowHelpTopic(std::uint32_t) override {}
    LaunchWatcher* GetLaunchWatcher() override { return nullptr; }

    int archiveWindows = 0;
    int fileManagerWindows = 1;
    std::string nextDirectory;
    std::vector<std::string> removedFromRecent;
    std::vector<std::string> opened;

private:
    ScopedAppServices m_scope;
};

}  // namespace kelmar::testing
