#include "unzipcommands.h"

#include "dospaths.h"
#include "enginecall.h"
#include "itemselect.h"
#include "zip/parallel_verify.h"
#include "resultcodes.h"
#include "vantzip/zip/dostime.h"
#include "vantzip/zip/methods.h"
#include "zip/entryreader.h"
#include "zip/format.h"
#include "zip/extracttarget.h"

#include "host/prompter.h"

#include "zip/parallel_pool.h"

#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip {

namespace {

constexpr std::size_t kMaxLinkTarget = 4096;

const ZIPENTRYINFO*& AskedAbout()
{
    static thread_local const ZIPENTRYINFO* entry = nullptr;
    return entry;
}

// The stored mode, or the default less the creation mask when the archive has none (DOS's
// read-only attribute counts for files only).
uint32_t modeOf(const zip::ZipEntry& entry, uint32_t defaultMode, bool isFile, uint32_t umask)
{
    if (entry.hasUnixMode() && (entry.unixMode() & 0777) != 0) return entry.unixMode() & 0777;
    uint32_t mode = defaultMode & ~umask;
    if (isFile && (entry.dosAttributes() & 0x01)) mode &= ~0222u;
    return mode;
}

uint32_t fileModeOf(const zip::ZipEntry& entry, uint32_t umask)
{
    return modeOf(entry, 0666, true, umask);
}
uint32_t directoryModeOf(const zip::ZipEntry& entry, uint32_t umask)
{
    return modeOf(entry, 0777, false, umask);
}

// Decodes the entry into the file made for it and commits it (a failed file goes again).
zip::ZipError fillFile(zip::ArchiveInput& input, const zip::ZipEntry& entry, const zip::ReadOptions& options,
                       uint32_t mode, zip::ExtractTarget::File& file)
{
    zip::ZipError e =
        zip::readEntry(input, entry, options, [&file](const uint8_t* d, std::size_t n) { return file.write(d, n); });
    if (e == zip::ZipError::Write && (file.error() == ENOSPC || file.error() == EFBIG)) e = zip::ZipError::DiskFull;
    if (e == zip::ZipError::None) e = file.commit(mode, entry.mtime(), entry.modificationNanos);
    return e;
}

std::string currentDirectory()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

class Extraction {
public:
    Extraction(UNZIPCMD& cmd, Reporter& reporter, const OpenArchive& archive)
        : m_cmd(cmd), m_reporter(reporter), m_archive(archive)
    {
        // Disks that are asked for are read only where an entry is, never ahead.
        if (zip::readsConcurrently(*archive.input)) m_blocks.emplace(*archive.input);
    }

    int run()
    {
        int code = extractSelected();
        reportUnsupported();
        return code;
    }

private:
    int extractSelected()
    {
        const auto& entries = m_archive.cd.entries;
        if (entries.empty()) return kUnzipOk;  // an empty archive tests and extracts to nothing
        ItemSelection sel = selectEntries(entries, m_cmd.items, {m_cmd.recurse != 0, m_cmd.patternsIgnoreCase != 0});
        for (const auto& name : sel.unmatched) m_reporter.warning("name not matched: " + name);
        if (sel.count == 0) return kUnzipNoFiles;
        if (!m_cmd.testOnly) {
            int code = openDestination();
            if (code != kUnzipOk) return code;
        }
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (sel.selected[i]) m_total += entries[i].uncompressedSize;
        if (m_cmd.testOnly && zip::readsConcurrently(*m_archive.input)) return testInParallel(sel);
        if (!m_cmd.testOnly && zip::readsConcurrently(*m_archive.input) && zip::defaultWorkerCount() > 1) {
            std::vector<const zip::ZipEntry*> chosen = chosenEntries(sel);
            if (!namesCollide(chosen)) {
                int stop = extractInParallel(chosen);
                if (stop != kUnzipOk) return stop;
                return makeLinks();
            }
        }
        std::size_t index = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!sel.selected[i]) continue;
            const zip::ZipEntry& entry = entries[i];
            if (startEntry(entry, ++index, sel.count) != kUnzipOk) return kUnzipCancelled;
            int stop = m_cmd.testOnly ? testEntry(entry) : extractEntry(entry);
            if (stop != kUnzipOk) return stop;
        }
        return makeLinks();
    }

private:
    int makeLinks()
    {
        if (m_target) {
            for (const auto& refused : m_target->makeLinks()) refuse(refused, "link pointing outside the destination");
            m_target->finishDirectories();
            warnRootStripped();
        }
        return m_result;
    }

    // The path below the destination an entry extracts to: an absolute name or one with a drive
    // letter loses its root; nullopt when the name would leave the destination.
    std::optional<std::string> relativePathOf(const zip::ZipEntry& entry) const
    {
        bool noPaths = m_cmd.noPaths != 0;
        return zip::hasRoot(entry.name) ? zip::safeRelativePath(zip::withoutRoot(entry.name), noPaths)
                                        : zip::safeRelativePath(entry.name, noPaths);
    }

    std::vector<const zip::ZipEntry*> chosenEntries(const ItemSelection& sel) const
    {
        const auto& entries = m_archive.cd.entries;
        std::vector<const zip::ZipEntry*> chosen;
        chosen.reserve(sel.count);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (sel.selected[i]) chosen.push_back(&entries[i]);
        return chosen;
    }

    // Whether two entries would write one path, or one a path below the other's file: their order
    // then matters, and the entries are extracted one after the other.
    bool namesCollide(const std::vector<const zip::ZipEntry*>& chosen) const
    {
        std::unordered_set<std::string_view> files, directories;
        std::deque<std::string> rewritten;
        files.reserve(chosen.size());
        for (const zip::ZipEntry* entry : chosen) {
            if ((entry->isDirectory() && m_cmd.noPaths) || zip::namesTheDestination(entry->name)) continue;
            auto rel = relativePathOf(*entry);
            if (!rel) continue;
            std::string_view path = *rel == entry->name ? entry->name : std::string_view(rewritten.emplace_back(*rel));
            if (entry->isDirectory() ? files.count(path) != 0
                                     : !files.insert(path).second || directories.count(path) != 0)
                return true;
            if (entry->isDirectory()) directories.insert(path);
            for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
                 slash = path.find('/', slash + 1)) {
                if (files.count(path.substr(0, slash)) != 0) return true;
                directories.insert(path.substr(0, slash));
            }
        }
        return false;
    }

    // What a worker did with one entry of its run.
    enum class Done : uint8_t { No, Written, Failed };
    struct Outcome {
        Done done = Done::No;  // No: the calling thread extracts it in turn, as a serial run would
        zip::ZipError error = zip::ZipError::None;
    };

    // Extraction targets for the workers, one in use by each at a time (each keeps its own open
    // directories).
    class TargetPool {
    public:
        explicit TargetPool(std::string destination) : m_destination(std::move(destination)) {}
        std::unique_ptr<zip::ExtractTarget> take()
        {
            std::lock_guard lock(m_mutex);
            if (m_free.empty()) return std::make_unique<zip::ExtractTarget>(m_destination);
            auto target = std::move(m_free.back());
            m_free.pop_back();
            return target;
        }
        void give(std::unique_ptr<zip::ExtractTarget> target)
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(target));
        }

    private:
        std::string m_destination;
        std::mutex m_mutex;
        std::vector<std::unique_ptr<zip::ExtractTarget>> m_free;
    };

    // A new file written by a worker; anything else (an existing name, a directory, a link, an
    // unsafe name, the destination itself) is left to the calling thread.
    Outcome writeNewFile(zip::ExtractTarget& target, zip::ArchiveInput& input, const zip::ZipEntry& entry,
                         const std::atomic<bool>& stopping) const
    {
        if (entry.isDirectory() || entry.isSymlink() || zip::namesTheDestination(entry.name)) return {};
        auto rel = relativePathOf(entry);
        if (!rel) return {};
        const uint32_t mode = fileModeOf(entry, target.umask());
        zip::ExtractTarget::File file;
        bool existed = false;
        zip::ZipError e = target.createNewFile(*rel, mode, file, existed);
        if (e == zip::ZipError::None && existed) return {};
        zip::ReadOptions options;
        options.password = password();
        options.progress = [&stopping](int) { return !stopping.load(); };
        if (e == zip::ZipError::None) e = fillFile(input, entry, options, mode, file);
        return {e == zip::ZipError::None ? Done::Written : Done::Failed, e};
    }

    // New files are decompressed and written on worker threads, in runs of entries; the calling
    // thread makes the directories before it hands out the runs that follow them, and reports every
    // entry, asks every question and does whatever a worker left, in entry order.
    int extractInParallel(const std::vector<const zip::ZipEntry*>& chosen)
    {
        const std::vector<zip::EntryRun> runs = zip::entryRuns(chosen);
        TargetPool targets(m_destination);
        auto writeRun = [&](std::size_t index, const std::atomic<bool>& stopping) {
            const zip::EntryRun& run = runs[index];
            zip::BlockInput block(*m_archive.input);
            run.loadInto(block);
            std::unique_ptr<zip::ExtractTarget> target = targets.take();
            std::vector<Outcome> outcomes;
            outcomes.reserve(run.end - run.first);
            for (std::size_t i = run.first; i < run.end && !stopping.load(); ++i)
                outcomes.push_back(writeNewFile(*target, block, *chosen[i], stopping));
            targets.give(std::move(target));
            return outcomes;
        };
        zip::OrderedPool<std::vector<Outcome>> pool(writeRun);
        std::vector<Outcome> directories(chosen.size());  // the outcomes of directories made ahead
        const unsigned workers = unsigned(std::min<std::size_t>(zip::defaultWorkerCount(), runs.size()));
        if (!pool.start(workers)) return extractInTurn(chosen, 0);
        const std::size_t ahead = std::size_t(workers) * 4;
        std::size_t submitted = 0;
        std::size_t index = 0;
        int stop = kUnzipOk;
        std::size_t next = 0;
        for (; next < runs.size() && stop == kUnzipOk; ++next) {
            for (; submitted < runs.size() && submitted < next + ahead; ++submitted) {
                makeDirectoriesOf(chosen, runs[submitted], directories);
                pool.submit(submitted);
            }
            std::vector<Outcome> outcomes;
            while (!pool.take(next, outcomes, std::chrono::milliseconds(20))) {
                if (m_reporter.poll()) {
                    stop = kUnzipCancelled;
                    break;
                }
            }
            if (stop != kUnzipOk) break;
            const zip::EntryRun& run = runs[next];
            for (std::size_t i = run.first; i < run.end; ++i) {
                // A cancel at the entry's start leaves it out, as it would not have been begun.
                if (startEntry(*chosen[i], ++index, chosen.size()) != kUnzipOk) {
                    stop = kUnzipCancelled;
                    removeWritten(chosen, run, outcomes, i);
                    break;
                }
                Outcome outcome = i - run.first < outcomes.size() ? outcomes[i - run.first] : Outcome{};
                if (directories[i].done != Done::No) outcome = directories[i];
                stop = finishEntry(*chosen[i], outcome);
                if (stop != kUnzipOk) {
                    removeWritten(chosen, run, outcomes, i + 1);
                    break;
                }
            }
        }
        if (stop == kUnzipOk) return kUnzipOk;
        // Entries written ahead of the stop go again, so that the call ends where it stopped.
        pool.stop();
        for (; next < submitted; ++next) {
            std::vector<Outcome> outcomes;
            if (pool.take(next, outcomes, std::chrono::milliseconds(0)))
                removeWritten(chosen, runs[next], outcomes, runs[next].first);
        }
        return stop;
    }

    // The serial extraction of chosen from the index first on.
    int extractInTurn(const std::vector<const zip::ZipEntry*>& chosen, std::size_t first)
    {
        for (std::size_t i = first; i < chosen.size(); ++i) {
            if (startEntry(*chosen[i], i + 1, chosen.size()) != kUnzipOk) return kUnzipCancelled;
            int stop = extractEntry(*chosen[i]);
            if (stop != kUnzipOk) return stop;
        }
        return kUnzipOk;
    }

    // Directory entries are made before the files that follow them are handed out, as a serial
    // run makes them (their modes and times are given at the end); the calling thread still
    // reports each in turn, with the outcome kept in made.
    void makeDirectoriesOf(const std::vector<const zip::ZipEntry*>& chosen, const zip::EntryRun& run,
                           std::vector<Outcome>& made)
    {
        if (m_cmd.noPaths) return;
        for (std::size_t i = run.first; i < run.end; ++i) {
            const zip::ZipEntry& entry = *chosen[i];
            if (!entry.isDirectory() || zip::namesTheDestination(entry.name)) continue;
            auto rel = relativePathOf(entry);
            if (!rel) continue;
            zip::ZipError e = m_target->makeDirectory(*rel, directoryModeOf(entry, m_target->umask()), entry.mtime(),
                                                      entry.modificationNanos);
            made[i] = {e == zip::ZipError::None ? Done::Written : Done::Failed, e};
        }
    }

    int finishEntry(const zip::ZipEntry& entry, const Outcome& outcome)
    {
        if (outcome.done != Done::No && zip::hasRoot(entry.name)) noteRootStripped(entry.name);
        switch (outcome.done) {
            case Done::No:
                return extractEntry(entry);
            case Done::Failed:
                return entryFailed(entry, outcome.error);
            case Done::Written:
                break;
        }
        return m_reporter.itemProgress(0) || m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
    }

    void removeWritten(const std::vector<const zip::ZipEntry*>& chosen, const zip::EntryRun& run,
                       const std::vector<Outcome>& outcomes, std::size_t from)
    {
        for (std::size_t i = from; i < run.end && i - run.first < outcomes.size(); ++i) {
            if (outcomes[i - run.first].done != Done::Written) continue;
            if (auto rel = relativePathOf(*chosen[i])) m_target->removeFile(*rel);
        }
    }

    // Counts the entry in and reports its name with the share of the call done once it is.
    int startEntry(const zip::ZipEntry& entry, std::size_t index, std::size_t count)
    {
        m_done += entry.uncompressedSize;
        int percent = m_total ? int(m_done * 100 / m_total) : int(index * 100 / count);
        return m_reporter.status(entry.name, percent) ? kUnzipCancelled : kUnzipOk;
    }

    // Testing reads the entries on worker threads; their outcomes are reported here, in order.
    int testInParallel(const ItemSelection& sel)
    {
        const auto& entries = m_archive.cd.entries;
        std::vector<const zip::ZipEntry*> chosen;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (sel.selected[i]) chosen.push_back(&entries[i]);
        int stop = kUnzipOk;
        zip::ZipError e = zip::testInOrder(
            *m_archive.input, chosen, password(),
            [&](std::size_t i, zip::ZipError error) {
                stop = startEntry(*chosen[i], i + 1, chosen.size());
                if (stop == kUnzipOk && m_reporter.itemProgress(100)) stop = kUnzipCancelled;
                if (stop == kUnzipOk && error != zip::ZipError::None) stop = entryFailed(*chosen[i], error);
                return stop == kUnzipOk;
            },
            [&] { return !m_reporter.poll(); });
        if (stop == kUnzipOk && e == zip::ZipError::Cancelled) stop = kUnzipCancelled;
        return stop != kUnzipOk ? stop : m_result;
    }

    int openDestination()
    {
        std::string dest;
        if (m_cmd.destination && !m_cmd.destination->empty()) {
            auto host = hostPathOf(*m_cmd.destination);
            if (!host) return kUnzipCreateFailure;
            dest = *host;
        } else {
            dest = currentDirectory();
        }
        m_destination = dest;
        m_target = std::make_unique<zip::ExtractTarget>(dest);
        return kUnzipOk;
    }

    void note(int code)
    {
        if (m_result == kUnzipOk || m_result == kUnzipSkipped) m_result = code;
    }

    // Entries skipped for their method are told once per method at the end, naming the first
    // few, not one message each.
    void reportUnsupported()
    {
        constexpr std::size_t kNamed = 10;
        for (const auto& [text, names] : m_unsupported) {
            std::string list;
            for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) list += (i ? ", " : "") + names[i];
            if (names.size() > kNamed) list += " and " + std::to_string(names.size() - kNamed) + " more";
            m_reporter.general(text + ": " + list);
        }
    }

    // One warning for the call names the first such entry and counts the others.
    void noteRootStripped(std::string_view name)
    {
        if (m_rootStripped++ == 0) m_firstRootStripped = std::string(name);
    }

    void warnRootStripped()
    {
        if (m_rootStripped == 0) return;
        std::string more = m_rootStripped > 1 ? " and " + std::to_string(m_rootStripped - 1) + " more" : "";
        m_reporter.warning("stripped absolute path spec from " + m_firstRootStripped + more);
    }

    void refuse(std::string_view name, const std::string& why)
    {
        m_reporter.general("VantZip: skipped " + std::string(name) + ": " + why);
        note(kUnzipSkipped);
    }

    // Reports a failed entry; returns the code that ends the whole call, or 0 to go on.
    int entryFailed(const zip::ZipEntry& entry, zip::ZipError error)
    {
        int code = unzipCodeOf(error);
        if (error == zip::ZipError::Cancelled) return kUnzipCancelled;
        if (error == zip::ZipError::BadPassword) {
            bool noPassword = !password();
            std::string text =
                "Skipping encrypted file " + std::string(entry.name) + (noPassword ? "" : ": wrong password");
            int answer = m_reporter.resultNotice(kUnzipSkippedEncrypted, text);
            note(noPassword ? kUnzipSkippedEncrypted : kUnzipBadPassword);
            return answer == host::kIdCancel ? kUnzipOperationCancelled : kUnzipOk;
        }
        if (error == zip::ZipError::UnsupportedMethod)
            m_unsupported[failureText(entry, error)].emplace_back(entry.name);
        else
            m_reporter.general(failureText(entry, error) + ": " + std::string(entry.name));
        note(code);
        return error == zip::ZipError::DiskFull ? kUnzipDiskFull : kUnzipOk;
    }

    // The result's text; damaged data of a method other than Deflate names the method too.
    static std::string failureText(const zip::ZipEntry& entry, zip::ZipError error)
    {
        uint16_t method = entry.dataMethod();
        if (error == zip::ZipError::UnsupportedMethod) {
            if (entry.flags & zip::kFlagStrongEncryption) return "File skipped, PKWARE strong encryption not supported";
            return "File skipped, compression method not supported: " + zip::methodName(method);
        }
        std::string text = UnzipResultText(unzipCodeOf(error));
        bool dataError = error == zip::ZipError::BadCrc || error == zip::ZipError::SizeMismatch;
        if (dataError && method != zip::kMethodStored && method != zip::kMethodDeflated)
            text += " (" + zip::methodName(method) + " data)";
        return text;
    }

    std::optional<std::string> password() const
    {
        if (!m_cmd.decryption || !m_cmd.password || m_cmd.password->empty()) return std::nullopt;
        return m_cmd.password;
    }

    zip::ReadOptions readOptions()
    {
        zip::ReadOptions o;
        o.password = password();
        o.progress = [this](int percent) { return !m_reporter.itemProgress(percent); };
        return o;
    }

    int testEntry(const zip::ZipEntry& entry)
    {
        if (entry.isDirectory()) return m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
        zip::ZipError e =
            zip::readEntry(reads(), entry, readOptions(), [](const uint8_t*, std::size_t) { return true; });
        return e == zip::ZipError::None ? kUnzipOk : entryFailed(entry, e);
    }

    // Asks about an existing file; returns 1 to write, 0 to skip, or a code that ends the call.
    int mayWrite(const zip::ZipEntry& entry, const std::string& rel)
    {
        std::time_t existingTime = 0;
        zip::ExtractTarget::Exists ex = m_target->existing(rel, &existingTime);
        if (ex == zip::ExtractTarget::Exists::No) return 1;
        if (ex == zip::ExtractTarget::Exists::Directory || ex == zip::ExtractTarget::Exists::Other) {
            refuse(entry.name, "a directory or special file of that name exists");
            return 0;
        }
        if (m_cmd.onlyNewer) return entry.mtime() > existingTime + 1 ? 1 : 0;
        if (m_cmd.overwrite || m_yesToAll) return 1;
        ZIPENTRYINFO incoming;
        incoming.uncompressedSize = entry.uncompressedSize;
        incoming.compressedSize = entry.compressedSize;
        incoming.dateText = entry.modificationTime ? zip::formatDateText(*entry.modificationTime)
                                                   : zip::formatDosDateText(entry.dosDate, entry.dosTime);
        incoming.name = entry.name;
        AskedAbout() = &incoming;
        int answer = m_reporter.askOverwrite(dosPathOfHost(m_destination + "/" + rel));
        AskedAbout() = nullptr;
        if (answer == host::kIdYesToAll) m_yesToAll = true;
        if (answer == host::kIdCancel) return -kUnzipOperationCancelled;
        return answer == host::kIdYes || answer == host::kIdYesToAll ? 1 : 0;
    }

    int extractEntry(const zip::ZipEntry& entry)
    {
        bool noPaths = m_cmd.noPaths != 0;
        if (entry.isDirectory() && noPaths) return kUnzipOk;
        if (zip::namesTheDestination(entry.name)) return m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
        if (zip::hasRoot(entry.name)) noteRootStripped(entry.name);
        auto rel = relativePathOf(entry);
        if (!rel) {
            refuse(entry.name, "its path would leave the destination");
            return kUnzipOk;
        }
        if (entry.isDirectory()) {
            zip::ZipError e = m_target->makeDirectory(*rel, directoryModeOf(entry, m_target->umask()), entry.mtime(),
                                                      entry.modificationNanos);
            if (e != zip::ZipError::None) return entryFailed(entry, e);
            return m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
        }
        if (entry.isSymlink()) {
            int may = mayWrite(entry, *rel);
            if (may <= 0) return -may;
            return extractLink(entry, *rel);
        }
        // A new file is created under its own name; only an existing one is asked about and then
        // replaced through a temporary name.
        const uint32_t mode = fileModeOf(entry, m_target->umask());
        zip::ExtractTarget::File file;
        bool existed = false;
        zip::ZipError e = m_target->createNewFile(*rel, mode, file, existed);
        if (e == zip::ZipError::None && existed) {
            int may = mayWrite(entry, *rel);
            if (may <= 0) return -may;
            e = m_target->createFile(*rel, file);
        }
        if (e == zip::ZipError::None) e = fillFile(reads(), entry, readOptions(), mode, file);
        return e == zip::ZipError::None ? kUnzipOk : entryFailed(entry, e);
    }

    int extractLink(const zip::ZipEntry& entry, const std::string& rel)
    {
        if (entry.uncompressedSize > kMaxLinkTarget) {
            refuse(entry.name, "link target too long");
            return kUnzipOk;
        }
        std::string target;
        zip::ZipError e = zip::readEntry(reads(), entry, readOptions(), [&target](const uint8_t* d, std::size_t n) {
            target.append(reinterpret_cast<const char*>(d), n);
            return target.size() <= kMaxLinkTarget;
        });
        if (e != zip::ZipError::None) return entryFailed(entry, e);
        if (target.find('\0') != std::string::npos || !m_target->linkStaysInside(rel, target)) {
            refuse(entry.name, "link pointing outside the destination");
            return kUnzipOk;
        }
        m_target->addLink(rel, target, true);
        return kUnzipOk;
    }

    UNZIPCMD& m_cmd;
    Reporter& m_reporter;
    const OpenArchive& m_archive;
    // The archive read in large blocks, so that a run of small entries costs one read.
    std::optional<zip::BlockInput> m_blocks;
    zip::ArchiveInput& reads() { return m_blocks ? static_cast<zip::ArchiveInput&>(*m_blocks) : *m_archive.input; }
    std::unique_ptr<zip::ExtractTarget> m_target;
    std::string m_destination;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    int m_result = kUnzipOk;
    bool m_yesToAll = false;
    std::map<std::string, std::vector<std::string>> m_unsupported;  // skip text -> entry names
    std::size_t m_rootStripped = 0;
    std::string m_firstRootStripped;
};

}  // namespace

const ZIPENTRYINFO* EntryAskedAbout()
{
    return AskedAbout();
}

int unzipExtract(UNZIPCMD& cmd, Reporter& reporter, const OpenArchive& archive)
{
    Extraction extraction(cmd, reporter, archive);
    return extraction.run();
}

}  // namespace vantzip
