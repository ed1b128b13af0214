#pragma once
// The only code that builds the engine's command records and calls DZIP and DUNZIP.
//
// Archive paths and item names are DOS paths; the engine resolves them. An item list holds
// typed patterns or, for what the user selected, vantzip::exactItem / exactTreeItem names
// (blanks are legal in host names, so they are not joined).
// Failures that the operation reports itself are shown through host::Prompter.

#include "vantzip/vantzip.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelmar {

struct PROGRESSINFO;

// DZIP results that an add counts as success besides 0.
constexpr int kZipCancelled = 9;
constexpr int kZipNothingToDo = 12;
constexpr int kZipMultiVolumeMisuse = 21;

struct AddRequest {
    std::string archive{};
    std::vector<std::string> items{};
    PROGRESSINFO* progress = nullptr;
    bool recurse = false;
    bool noPaths = false;
    bool relativePaths = false;
    bool noDirEntries = false;
    // Given: the archive comment becomes this text. Not given: the archive keeps its comment.
    std::optional<std::string> comment{};
    uint16_t multiVolumeOptions = 0;
    bool quiet = false;
    // Given: receives each disk file the committed add stored (empty when the add failed).
    std::vector<vantzip::StoredFile>* storedFiles = nullptr;
};

bool AddEntries(const AddRequest& request);

bool DeleteEntries(const std::string& archive, const std::vector<std::string>& items, PROGRESSINFO* progress);

// True when the archive is a multi-volume archive. Does not change the archive.
bool IsMultiVolume(const std::string& archive);

// Number of entries, or -1 when the engine fails.
int64_t CountEntries(const std::string& archive, bool wantMessages);

// Number of entries matching pattern, or -1 when the engine fails. Shows nothing itself.
int64_t CountMatching(const std::string& archive, const std::string& pattern, bool recurse, bool wantMessages);

// The next entry in archive order after CountEntries.
bool NextEntryInfo(const std::string& archive, vantzip::ZIPENTRYINFO& info);

// The listed record of the entry stored under exactly that name ("/" between levels); nothing
// when the archive holds none.
std::optional<vantzip::ZIPENTRYINFO> FindEntryInfo(const std::string& archive, const std::string& storedName);

// Leaves comment unchanged when the archive has none.
bool GetComment(const std::string& archive, std::string& comment);

struct ExtractRequest {
    std::string archive{};
    std::vector<std::string> items{};
    std::string destination{};
    PROGRESSINFO* progress = nullptr;
    bool noPaths = false;
    bool testOnly = false;
    bool recurse = false;
};

bool ExtractEntries(const ExtractRequest& request);

// Entries the engine would not write (names that leave the destination, links pointing out) are
// named in one message when the extraction ends: at the end of each ExtractEntries, or, while a
// report lives, when the last report goes (an operation of many calls).
class RefusedEntriesReport {
public:
    RefusedEntriesReport();
    ~RefusedEntriesReport();
    RefusedEntriesReport(const RefusedEntriesReport&) = delete;
    RefusedEntriesReport& operator=(const RefusedEntriesReport&) = delete;
};
void TellRefusedEntries();

// Where the bridge sends its calls: the real engine unless replaced (tests record the records).
struct EngineEntryPoints {
    std::function<int(vantzip::ZIPCMD&)> dzip;
    std::function<int(vantzip::UNZIPCMD&)> dunzip;
};

EngineEntryPoints RealEngineEntryPoints();
// An empty function in points stands for the real entry point.
void InstallEngineEntryPoints(EngineEntryPoints points);
void RestoreRealEngineEntryPoints();

}  // namespace kelmar
