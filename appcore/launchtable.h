#pragma once
// The launch table and its watcher: programs started on temporary files extracted from archives,
// keyed by process id. When a program ends its temporary file and directory are removed (after
// offering a changed file back to its archive); the close check asks about those still running.

#include "appcore/appservices.h"

#include <cstdint>
#include <map>
#include <string>

namespace kelmar {

// What the table asks of the host about processes and windows.
class LaunchPlatform {
public:
    virtual ~LaunchPlatform() = default;
    // The process started under that id still runs (false when it is not known to be running).
    virtual bool IsRunning(std::int64_t instance) = 0;
    // Some process has the file open: a program that handed it to an instance already running.
    virtual bool IsFileInUse(const std::string& hostPath) = 0;
    // Brings the process's window to the front where the desktop allows it.
    virtual void SwitchTo(std::int64_t instance) = 0;
    // A monotonic clock in milliseconds.
    virtual std::int64_t NowMs() = 0;
};

// A program that ends this soon after its start most likely handed the file to another process
// (xdg-open, a single-instance editor) that may not have opened it yet: its file stays until the
// close check.
constexpr std::int64_t kHandOverMs = 3000;

class LaunchTable : public LaunchWatcher {
public:
    explicit LaunchTable(LaunchPlatform& platform) : m_platform(platform) {}

    void RememberLaunch(const LaunchRecord& record) override;
    // A process ended: unknown ids are ignored; a file still open elsewhere, or one whose program
    // ended within kHandOverMs, waits for the close check; otherwise the file is offered back
    // when changed, then removed with its directory.
    void TaskEnded(std::int64_t instance) override;
    bool CheckBeforeClosing() override;
    void ForgetAll() override;

    std::size_t Size() const { return m_records.size(); }
    const LaunchRecord* Find(std::int64_t instance) const;

private:
    struct Entry {
        LaunchRecord record;
        std::int64_t startedMs = 0;
        bool ended = false;  // the process is gone; the file may still be used elsewhere
    };
    bool StillInUse(const Entry& entry);
    // Offers a changed file back to its archive, then removes it and its directory.
    void Finish(const LaunchRecord& record);

    LaunchPlatform& m_platform;
    std::map<std::int64_t, Entry> m_records;
};

// The close check's question for a program still running.
std::string SwitchQuestion(const LaunchRecord& record);

}  // namespace kelmar
