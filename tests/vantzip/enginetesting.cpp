/*
 * Gives the engine's tests procedures that record each call in a CallbackLog and return scripted
 * answers, so a test can steer a run and then check what was reported. A test fills a command,
 * attaches a log to it and passes it to DZIP or DUNZIP; the procedures find the log again through
 * the user pointer, so the log must outlive that call. The remaining helpers work on host paths
 * with plain system calls, or change the process's file size limit for as long as an object lives.
 */
#include "enginetesting.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace vantzip::testing {

namespace {

int16_t logMessage(int16_t kind, int16_t style, int16_t code, int16_t detail, const char* text, char* caption,
                   void* user)
{
    auto* log = static_cast<CallbackLog*>(user);
    // copy() adds no terminating null. The cap of kCaptionSize - 1 leaves the buffer's last byte
    // alone, and an empty caption leaves the whole buffer as it was.
    log->caption.copy(caption, std::min(log->caption.size(), kCaptionSize - 1));
    LoggedMessage m{kind, style, code, detail, text ? text : ""};
    log->messages.push_back(m);
    if (log->answer) return log->answer(m);
    return kind == 8 ? 6 : 1;
}

int16_t logStatus(const char* text, int32_t value, void* user)
{
    auto* log = static_cast<CallbackLog*>(user);
    log->statuses.emplace_back(text ? text : "", value);
    if (log->duringStatus) log->duringStatus();
    // The call is already recorded, so its index is the size minus one: with cancelAtStatus 0 the
    // first call returns 1, and the default -1 matches none. Since duringStatus runs earlier, it
    // can still set cancelAtStatus for this very call.
    return int(log->statuses.size()) - 1 == log->cancelAtStatus ? 1 : 0;
}

int16_t logProgress(int32_t, int32_t percent, void* user)
{
    auto* log = static_cast<CallbackLog*>(user);
    log->percents.push_back(percent);
    return int(log->percents.size()) - 1 == log->cancelAtProgress ? 1 : 0;
}

template <typename Cmd>
void attachAll(Cmd& cmd, CallbackLog& log)
{
    cmd.messageProc = logMessage;
    cmd.messageUserData = &log;
    cmd.statusProc = logStatus;
    cmd.statusUserData = &log;
    cmd.itemProgressProc = logProgress;
    cmd.itemProgressUserData = &log;
}

}  // namespace

std::vector<LoggedMessage> CallbackLog::ofKind(int16_t kind) const
{
    std::vector<LoggedMessage> out;
    for (const auto& m : messages)
        if (m.kind == kind) out.push_back(m);
    return out;
}

bool CallbackLog::hasMessageContaining(int16_t kind, const std::string& part) const
{
    // Kind and text must match in the same message; an empty part matches every message of that
    // kind.
    return std::any_of(messages.begin(), messages.end(), [&](const LoggedMessage& m) {
        return m.kind == kind && m.text.find(part) != std::string::npos;
    });
}

void attach(ZIPCMD& cmd, CallbackLog& log)
{
    attachAll(cmd, log);
}
void attach(UNZIPCMD& cmd, CallbackLog& log)
{
    attachAll(cmd, log);
}

ZIPCMD addCommand(const std::string& archive, std::vector<std::string> items)
{
    ZIPCMD cmd;
    cmd.function = kZipAdd;
    cmd.archive = archive;
    cmd.items = std::move(items);
    cmd.addMarker = 1;
    cmd.commentGiven = 1;
    cmd.comment = "";
    return cmd;
}

UNZIPCMD extractCommand(const std::string& archive, std::vector<std::string> items, const std::string& destination)
{
    UNZIPCMD cmd;
    cmd.function = kUnzipExtract;
    cmd.archive = archive;
    cmd.items = std::move(items);
    cmd.destination = destination;
    return cmd;
}

std::vector<std::string> storedNames(const std::string& archiveDos)
{
    UNZIPCMD count;
    count.function = kUnzipCount;
    count.archive = archiveDos;
    count.quiet = 1;
    if (DUNZIP(count) != 0) return {};
    std::vector<std::string> names;
    // The next-entry command carries no index. The place in the listing is kept between calls
    // outside it, so the count has to run first. A failure halfway drops the names read so far
    // instead of returning part of a list.
    for (uint64_t i = 0; i < count.countOrSize; ++i) {
        ZIPENTRYINFO info;
        UNZIPCMD next;
        next.function = kUnzipNextEntry;
        next.archive = archiveDos;
        next.info = &info;
        next.quiet = 1;
        if (DUNZIP(next) != 0) return {};
        names.push_back(info.name);
    }
    return names;
}

bool writeHostFile(const std::string& path, const std::string& contents)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return bool(out);
}

std::string readHostFile(const std::string& path)
{
    // A file that can't be opened gives an empty string, just as an empty file does;
    // hostPathExists tells the two apart.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool hostPathExists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> listHostDir(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // By default SIGXFSZ ends the process at the first write past the limit. It is ignored before
    // the limit is set, so that such a write fails with an error instead, and the destructor
    // undoes both steps with the limit first. Only the soft limit changes, so raising it again
    // needs no privilege. Both settings hold for the whole process, other threads included.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

std::string randomBytes(std::size_t n, uint32_t seed)
{
    // The standard fixes the output of mt19937, so one seed gives the same bytes on every
    // platform, and a shorter string is a prefix of a longer one.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng() & 0xFF);
    return s;
}

}  // namespace vantzip::testing
