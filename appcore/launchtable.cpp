/*
 * Follows programs started on extracted temporary files and decides when those files can go.
 * RememberLaunch stores a record under its process id; TaskEnded and CheckBeforeClosing take
 * records out again and pass finished ones to Finish, which may offer a changed file to the
 * archive before deleting it. TaskEnded leaves a record in place while its file may still be
 * needed, and the close check then deals with it. Process state, file use and time come from the
 * LaunchPlatform, which is held by reference and must outlive the table.
 */
#include "appcore/launchtable.h"

#include "appcore/launching.h"
#include "host/drives.h"
#include "host/prompter.h"
#include "strings/stringtable.h"

#include <vector>

namespace kelmar {

namespace {

constexpr int kUpdateEntryQuestion = 230;

std::string HostPathOf(const std::string& dosPath)
{
    return host::DosToHost(dosPath).value_or(std::string());
}

// A file that is gone has no stamp and counts as unchanged, so no update question is asked for it.
// A difference in size or time alone is enough.
bool ChangedSinceStart(const LaunchRecord& record)
{
    const std::optional<FileStamp> now = StampOf(HostPathOf(record.temporaryFile));
    return now && !(*now == FileStamp{record.startSize, record.startModifiedNs});
}

std::string WithFirstArgument(std::string text, const std::string& argument)
{
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace

std::string SwitchQuestion(const LaunchRecord& record)
{
    return record.program + "\nwas launched with temporary file\n" + record.temporaryFile +
           "\nWould you like to switch to the application?";
}

void LaunchTable::RememberLaunch(const LaunchRecord& record)
{
    // The clock is read here, so a call made long after the program's start shortens the run time
    // that TaskEnded measures.
    m_records[record.instance] = Entry{record, m_platform.NowMs(), false};
}

// The pointer leads into the map and holds until that record is erased.
const LaunchRecord* LaunchTable::Find(std::int64_t instance) const
{
    const auto it = m_records.find(instance);
    return it == m_records.end() ? nullptr : &it->second.record;
}

bool LaunchTable::StillInUse(const Entry& entry)
{
    // Once ended is set the id is no longer asked about, since the system may have given it to an
    // unrelated process.
    return (!entry.ended && m_platform.IsRunning(entry.record.instance)) ||
           m_platform.IsFileInUse(HostPathOf(entry.record.temporaryFile));
}

void LaunchTable::Finish(const LaunchRecord& record)
{
    if (record.updateEntry && ChangedSinceStart(record)) {
        const std::string question = WithFirstArgument(ResourceString(kUpdateEntryQuestion), record.entryName);
        if (host::MessageBox(question, "Kelmar", host::Buttons::YesNo, host::Icon::Question) == host::kIdYes)
            record.updateEntry(record.temporaryFile);
    }
    RemoveTemporaryFile(record.temporaryFile);
}

void LaunchTable::TaskEnded(std::int64_t instance)
{
    const auto it = m_records.find(instance);
    if (it == m_records.end()) return;
    it->second.ended = true;
    // With a start at 10000 ms, an end at 12999 leaves the file for the close check; from 13000
    // on, just a file still open is held back.
    const bool handedOver = m_platform.NowMs() - it->second.startedMs < kHandOverMs;
    if (handedOver || m_platform.IsFileInUse(HostPathOf(it->second.record.temporaryFile))) return;
    // The record leaves the table before Finish asks its question: a second call for the same id
    // during that question finds no entry, and the file is not handled twice.
    const LaunchRecord record = std::move(it->second.record);
    m_records.erase(it);
    Finish(record);
}

// Questions run a nested event loop in which other programs may end, so every record is looked up
// again by its id rather than held by an iterator.
bool LaunchTable::CheckBeforeClosing()
{
    std::vector<std::int64_t> instances;
    for (const auto& [instance, entry] : m_records) instances.push_back(instance);
    for (const std::int64_t instance : instances) {
        const auto it = m_records.find(instance);
        if (it == m_records.end()) continue;
        if (StillInUse(it->second)) {
            const int answer = host::MessageBox(SwitchQuestion(it->second.record), "Kelmar", host::Buttons::YesNo);
            if (answer == host::kIdYes) {
                m_platform.SwitchTo(instance);
                // Records not reached yet stay in the table for the next attempt to close.
                return false;
            }
            // The file stays on disk, as the program may still be using it. Erasing by id does no
            // harm when the entry vanished during the question.
            m_records.erase(instance);
            continue;
        }
        const LaunchRecord record = std::move(it->second.record);
        m_records.erase(it);
        Finish(record);
    }
    return true;
}

void LaunchTable::ForgetAll()
{
    m_records.clear();
}

}  // namespace kelmar
