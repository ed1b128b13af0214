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

#include <climits>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantzip {

namespace {

constexpr std::size_t kMaxLinkTarget = 4096;

const ZIPENTRYINFO*& AskedAbout() {
    static thread_local const ZIPENTRYINFO* entry = nullptr;
    return entry;
}

// The stored mode, or the default less the umask when the archive has none (DOS's read-only
// attribute counts for files only).
uint32_t modeOf(const zip::ZipEntry& entry, uint32_t defaultMode, bool isFile) {
    if (entry.hasUnixMode() && (entry.unixMode() & 0777) != 0) return entry.unixMode() & 0777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    uint32_t mode = defaultMode & ~mask;
    if (isFile && (entry.dosAttributes() & 0x01)) mode &= ~0222u;
    return mode;
}

uint32_t fileModeOf(const zip::ZipEntry& entry) { return modeOf(entry, 0666, true); }
uint32_t directoryModeOf(const zip::ZipEntry& entry) { return modeOf(entry, 0777, false); }

std::string currentDirectory() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

class Extraction {
public:
    Extraction(UNZIPCMD& cmd, Reporter& reporter, const OpenArchive& archive)
        : m_cmd(cmd), m_reporter(reporter), m_archive(archive) {}

    int run() {
        int code = extractSelected();
        reportUnsupported();
        return code;
    }

private:
    int extractSelected() {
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
        std::size_t index = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!sel.selected[i]) continue;
            const zip::ZipEntry& entry = entries[i];
            if (startEntry(entry, ++index, sel.count) != kUnzipOk) return kUnzipCancelled;
            int stop = m_cmd.testOnly ? testEntry(entry) : extractEntry(entry);
            if (stop != kUnzipOk) return stop;
        }
        if (m_target) {
            for (const auto& refused : m_target->makeLinks()) refuse(refused, "link pointing outside the destination");
            m_target->finishDirectories();
            warnRootStripped();
        }
        return m_result;
    }

    // Counts the entry in and reports its name with the share of the call done once it is.
    int startEntry(const zip::ZipEntry& entry, std::size_t index, std::size_t count) {
        m_done += entry.uncompressedSize;
        int percent = m_total ? int(m_done * 100 / m_total) : int(index * 100 / count);
        return m_reporter.status(entry.name, percent) ? kUnzipCancelled : kUnzipOk;
    }

    // Testing reads the entries on worker threads; their outcomes are reported here, in order.
    int testInParallel(const ItemSelection& sel) {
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

    int openDestination() {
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

    void note(int code) {
        if (m_result == kUnzipOk || m_result == kUnzipSkipped) m_result = code;
    }

    // Entries skipped for their method are told once per method at the end, naming the first
    // few, not one message each.
    void reportUnsupported() {
        constexpr std::size_t kNamed = 10;
        for (const auto& [text, names] : m_unsupported) {
            std::string list;
            for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) list += (i ? ", " : "") + names[i];
            if (names.size() > kNamed) list += " and " + std::to_string(names.size() - kNamed) + " more";
            m_reporter.general(text + ": " + list);
        }
    }

    // One warning for the call names the first such entry and counts the others.
    void noteRootStripped(const std::string& name) {
        if (m_rootStripped++ == 0) m_firstRootStripped = name;
    }

    void warnRootStripped() {
        if (m_rootStripped == 0) return;
        std::string more = m_rootStripped > 1 ? " and " + std::to_string(m_rootStripped - 1) + " more" : "";
        m_reporter.warning("stripped absolute path spec from " + m_firstRootStripped + more);
    }

    void refuse(const std::string& name, const std::string& why) {
        m_reporter.general("VantZip: skipped " + name + ": " + why);
        note(kUnzipSkipped);
    }

    // Reports a failed entry; returns the code that ends the whole call, or 0 to go on.
    int entryFailed(const zip::ZipEntry& entry, zip::ZipError error) {
        int code = unzipCodeOf(error);
        if (error == zip::ZipError::Cancelled) return kUnzipCancelled;
        if (error == zip::ZipError::BadPassword) {
            bool noPassword = !password();
            std::string text = "Skipping encrypted file " + entry.name + (noPassword ? "" : ": wrong password");
            int answer = m_reporter.resultNotice(kUnzipSkippedEncrypted, text);
            note(noPassword ? kUnzipSkippedEncrypted : kUnzipBadPassword);
            return answer == host::kIdCancel ? kUnzipOperationCancelled : kUnzipOk;
        }
        if (error == zip::ZipError::UnsupportedMethod)
            m_unsupported[failureText(entry, error)].push_back(entry.name);
        else
            m_reporter.general(failureText(entry, error) + ": " + entry.name);
        note(code);
        return error == zip::ZipError::DiskFull ? kUnzipDiskFull : kUnzipOk;
    }

    // The result's text; damaged data of a method other than Deflate names the method too.
    static std::string failureText(const zip::ZipEntry& entry, zip::ZipError error) {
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

    std::optional<std::string> password() const {
        if (!m_cmd.decryption || !m_cmd.password || m_cmd.password->empty()) return std::nullopt;
        return m_cmd.password;
    }

    zip::ReadOptions readOptions() {
        zip::ReadOptions o;
        o.password = password();
        o.progress = [this](int percent) { return !m_reporter.itemProgress(percent); };
        return o;
    }

    int testEntry(const zip::ZipEntry& entry) {
        if (entry.isDirectory()) return m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
        zip::ZipError e = zip::readEntry(*m_archive.input, entry, readOptions(),
                                         [](const uint8_t*, std::size_t) { return true; });
        return e == zip::ZipError::None ? kUnzipOk : entryFailed(entry, e);
    }

    // Asks about an existing file; returns 1 to write, 0 to skip, or a code that ends the call.
    int mayWrite(const zip::ZipEntry& entry, const std::string& rel) {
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

    int extractEntry(const zip::ZipEntry& entry) {
        bool noPaths = m_cmd.noPaths != 0;
        if (entry.isDirectory() && noPaths) return kUnzipOk;
        if (zip::namesTheDestination(entry.name)) return m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
        bool rooted = zip::hasRoot(entry.name);
        if (rooted) noteRootStripped(entry.name);
        auto rel = zip::safeRelativePath(rooted ? zip::withoutRoot(entry.name) : entry.name, noPaths);
        if (!rel) {
            refuse(entry.name, "its path would leave the destination");
            return kUnzipOk;
        }
        if (entry.isDirectory()) {
            zip::ZipError e = m_target->makeDirectory(*rel, directoryModeOf(entry), entry.mtime(), entry.modificationNanos);
            if (e != zip::ZipError::None) return entryFailed(entry, e);
            return m_reporter.itemProgress(100) ? kUnzipCancelled : kUnzipOk;
        }
        int may = mayWrite(entry, *rel);
        if (may < 0) return -may;
        if (may == 0) return kUnzipOk;
        if (entry.isSymlink()) return extractLink(entry, *rel);
        zip::ExtractTarget::File file;
        zip::ZipError e = m_target->createFile(*rel, file);
        if (e == zip::ZipError::None)
            e = zip::readEntry(*m_archive.input, entry, readOptions(),
                               [&file](const uint8_t* d, std::size_t n) { return file.write(d, n); });
        if (e == zip::ZipError::Write && (file.error() == ENOSPC || file.error() == EFBIG)) e = zip::ZipError::DiskFull;
        if (e == zip::ZipError::None) e = file.commit(fileModeOf(entry), entry.mtime(), entry.modificationNanos);
        return e == zip::ZipError::None ? kUnzipOk : entryFailed(entry, e);
    }

    int extractLink(const zip::ZipEntry& entry, const std::string& rel) {
        if (entry.uncompressedSize > kMaxLinkTarget) {
            refuse(entry.name, "link target too long");
            return kUnzipOk;
        }
        std::string target;
        zip::ZipError e = zip::readEntry(*m_archive.input, entry, readOptions(), [&target](const uint8_t* d, std::size_t n) {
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

const ZIPENTRYINFO* EntryAskedAbout() { return AskedAbout(); }

int unzipExtract(UNZIPCMD& cmd, Reporter& reporter, const OpenArchive& archive) {
    Extraction extraction(cmd, reporter, archive);
    return extraction.run();
}

}  // namespace vantzip
