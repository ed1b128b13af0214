#pragma once
// The ZIP archive appended to the self-extractor, listed, tested and extracted through DUNZIP.
//
// The engine finds the archive behind the program whether or not the offsets were adjusted for
// it, and keeps its extraction rules: nothing is written outside the destination, no setuid bits,
// links leaving the destination are refused. Paths here are host paths; the engine's DOS paths
// stay inside.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmar::sfx {

struct SfxEntry {
    std::string name;  // as stored, "/" between levels
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    std::string dateText;  // "mm/dd/yyyy hh:mm"
    bool encrypted = false;
    bool directory = false;
};

// How a run ended; ExitCodeOf gives the program's exit status for it.
enum class Outcome { Done, SomeFailed, Stopped, BadArchive };
constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitBadArchiveOrArguments = 2;
int ExitCodeOf(Outcome outcome);

enum class OverwriteMode { Ask, Always, Never };
enum class OverwriteAnswer { Yes, YesToAll, No, Cancel };

// What a run tells the user and asks them. Calls come on the calling thread, during the run.
class ExtractionListener {
public:
    virtual ~ExtractionListener() = default;
    // The entry being worked on and the share of the run done once it is; true asks to stop.
    virtual bool Progress(const std::string& entry, int percent) = 0;
    // Called often during a long entry so that a window can handle its events; true asks to stop.
    virtual bool Poll() { return false; }
    // For a file that exists at hostPath (asked only in OverwriteMode::Ask).
    virtual OverwriteAnswer AskOverwrite(const std::string& hostPath) = 0;
    // A message of the engine: an entry refused or damaged, an unreadable archive.
    virtual void Report(const std::string& text) = 0;
};

struct ExtractOptions {
    std::string destination;  // host path; made when it does not exist
    OverwriteMode overwrite = OverwriteMode::Ask;
    std::string password;  // empty: none
};

class SfxArchive {
public:
    explicit SfxArchive(std::string hostPath);

    // Reads the list of entries; false when the file holds no readable archive (the reason has
    // been reported to the listener).
    bool ReadListing(ExtractionListener& listener);
    const std::vector<SfxEntry>& Entries() const { return m_entries; }
    bool HasEncryptedEntries() const;
    // Entries that are files, not directories.
    std::size_t FileCount() const;

    Outcome Test(const std::string& password, ExtractionListener& listener);
    Outcome Extract(const ExtractOptions& options, ExtractionListener& listener);
    // Files of the last extraction that existed and were left as they were (answered No, or
    // OverwriteMode::Never).
    std::size_t KeptExisting() const { return m_keptExisting; }
    // Files the last extraction wrote: the archive's files less those kept.
    std::size_t Written() const { return FileCount() - std::min(m_keptExisting, FileCount()); }

    const std::string& HostPath() const { return m_hostPath; }

private:
    std::string m_hostPath;
    std::vector<SfxEntry> m_entries;
    std::size_t m_keptExisting = 0;
};

}  // namespace kelmar::sfx
