/*
 * Replaces the application in tests: requests are logged in public vectors, and queries are
 * answered from public fields that a test can set beforehand. Setters write the fields the
 * matching getters read, so code under test sees its own changes. Nothing is cleared between
 * calls, so logs and counters build up over the life of the object.
 */
#pragma once
// Application services for tests: records what the lower layers ask of the application.

#include "appcore/appservices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kelmar::testing {

class RecordingAppServices : public AppServices {
public:
    std::string IniPath() const override { return iniPath; }
    bool OpenDocument(const std::string& path) override
    {
        opened.push_back(path);
        return true;
    }
    // Removing first keeps a path from being listed twice, with the newest in front. The removal
    // is logged too: adding A, B, A leaves recent as A, B and removedFromRecent as A, B, A.
    void AddToRecentFiles(const std::string& path) override
    {
        RemoveFromRecentFiles(path);
        recent.insert(recent.begin(), path);
    }
    // Logged even when the path is not in the list. Paths are compared exactly, including case.
    void RemoveFromRecentFiles(const std::string& path) override
    {
        removedFromRecent.push_back(path);
        recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    }
    void ShowDirectoryInFileManagers(const std::string& path) override { shownDirectories.push_back(path); }
    void OpenFileManagerAt(const std::string& directory) override { openedFileManagers.push_back(directory); }
    // Both vectors grow together, so rereads[i] belongs to refreshed[i].
    void RefreshFileManagers(const std::string& directory, bool reread) override
    {
        refreshed.push_back(directory);
        rereads.push_back(reread);
    }
    int IncrementArchiveWindows() override { return ++archiveWindows; }
    // There is no floor at zero: an unmatched decrement leaves a negative count that a test can
    // detect.
    void DecrementArchiveWindows() override { --archiveWindows; }
    int ArchiveWindowCount() const override { return archiveWindows; }
    int IncrementFileManagerWindows() override { return ++fileManagerWindows; }
    void DecrementFileManagerWindows() override { --fileManagerWindows; }
    int FileManagerWindowCount() const override { return fileManagerWindows; }
    std::string NextFileManagerDirectory() const override { return nextDirectory; }
    void SetNextFileManagerDirectory(const std::string& path) override { nextDirectory = path; }
    bool InDropMode() const override { return dropMode; }
    int DroppedFileCount() const override { return droppedFiles; }
    int DropAnswer() const override { return dropAnswer; }
    void SetDropAnswer(int answer) override { dropAnswer = answer; }
    std::string NewDropArchivePath() const override { return newDropArchive; }
    void SetNewDropArchivePath(const std::string& path) override { newDropArchive = path; }
    void ShowHelpTopic(std::uint32_t context) override { helpTopics.push_back(context); }
    LaunchWatcher* GetLaunchWatcher() override { return launchWatcher; }
    void RereadArchive(const std::string& path) override { rereadArchives.push_back(path); }

    std::string iniPath;
    std::vector<std::string> opened, recent, removedFromRecent, shownDirectories, refreshed, rereadArchives,
        openedFileManagers;
    // Borrowed: the test owns the watcher and must keep it alive while it is set here.
    LaunchWatcher* launchWatcher = nullptr;
    std::vector<bool> rereads;
    std::vector<std::uint32_t> helpTopics;
    int archiveWindows = 0;
    int fileManagerWindows = 0;
    std::string nextDirectory;
    bool dropMode = false;
    int droppedFiles = 0;
    int dropAnswer = kDropAnswerNo;
    std::string newDropArchive;
};

}  // namespace kelmar::testing
