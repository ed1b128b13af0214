#pragma once
// Helpers for the engine's tests: records of the three procedures with scripted answers, and
// small file utilities on host paths.

#include "vantzip/vantzip.h"

#include <cstdint>
#include <functional>
#include <sys/resource.h>
#include <string>
#include <vector>

namespace vantzip::testing {

struct LoggedMessage {
    int16_t kind = 0;
    int16_t style = 0;
    int16_t code = 0;
    int16_t detail = 0;
    std::string text;
};

// Records every procedure call; answers messages through `answer` (default: Yes to kind 8,
// 1 to the rest) and cancels when told to.
struct CallbackLog {
    std::vector<LoggedMessage> messages;
    std::vector<std::pair<std::string, int>> statuses;  // text, value
    std::vector<int> percents;
    std::function<int16_t(const LoggedMessage&)> answer;
    int cancelAtStatus = -1;             // answer 1 to the status call of this index (from 0)
    int cancelAtProgress = -1;           // answer 1 to the item progress call of this index
    std::function<void()> duringStatus;  // runs inside every status call
    std::string caption;                 // copied into the caption buffer of every message

    std::vector<LoggedMessage> ofKind(int16_t kind) const;
    bool hasMessageContaining(int16_t kind, const std::string& part) const;
};

void attach(ZIPCMD& cmd, CallbackLog& log);
void attach(UNZIPCMD& cmd, CallbackLog& log);

// An add record as the program fills it (function 4, add marker, an empty comment given).
ZIPCMD addCommand(const std::string& archive, std::vector<std::string> items);
// A record for DUNZIP function 8.
UNZIPCMD extractCommand(const std::string& archive, std::vector<std::string> items, const std::string& destination);

// Stored names of an archive in order, through DUNZIP functions 1 and 2 (empty on failure).
std::vector<std::string> storedNames(const std::string& archiveDos);

bool writeHostFile(const std::string& path, const std::string& contents);
std::string readHostFile(const std::string& path);
bool hostPathExists(const std::string& path);
// Names in a directory (not recursive), sorted.
std::vector<std::string> listHostDir(const std::string& dir);
// Writes fail beyond this many bytes per file while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

// Pseudo-random bytes from a fixed seed.
std::string randomBytes(std::size_t n, uint32_t seed);

}  // namespace vantzip::testing
