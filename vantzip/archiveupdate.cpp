/*
 * Writes the new form of an archive from a plan that mixes kept entries and new sources, in the
 * plan's order. writeArchiveUpdate() checks the comment, then either hands over to the spanned
 * writer or begins an ArchiveChange, writes through a ZipWriter and commits. UpdateWriter does the
 * merging for both ways: compressInOrder() delivers the new entries, and the kept ones planned
 * before each are copied first. Files are added to storedFiles only when the final code is kZipOk.
 */
#include "archiveupdate.h"

#include "zip/format.h"

#include "dospaths.h"
#include "enginecall.h"
#include "resultcodes.h"
#include "zip/parallel_compress.h"
#include "volume_add.h"
#include "zip/archivechange.h"
#include "zip/zipwriter.h"

#include "host/drives.h"
#include "host/freespace.h"

#include <random>

namespace vantzip {

namespace {

uint64_t newBytesOf(const ArchiveUpdate& update)
{
    uint64_t total = 0;
    for (const auto& e : update.entries)
        if (e.source) total += e.source->size;
    return total;
}

// m_sources and m_positions run in parallel. With a plan of kept, new, kept, new, the positions
// are 1 and 3: the first writeNew copies entry 0 and writes 1, the second copies 2 and writes 3,
// and the last copyKeptUntil finds nothing left.
class UpdateWriter {
public:
    UpdateWriter(const ArchiveUpdate& update, Reporter& reporter, zip::ZipWriter& writer)
        : m_update(update), m_reporter(reporter), m_writer(writer), m_total(newBytesOf(update))
    {
        for (std::size_t i = 0; i < update.entries.size(); ++i) {
            if (!update.entries[i].source) continue;
            m_sources.push_back(*update.entries[i].source);
            m_positions.push_back(i);
        }
    }

    zip::ZipError writeAll()
    {
        if (m_update.existing && m_update.existing->cd.prefixLength > 0) {
            zip::ZipError e = m_writer.copyPrefix(*m_update.existing->input, m_update.existing->cd.prefixLength);
            if (e != zip::ZipError::None) return e;
        }
        if (!m_sources.empty()) {
            zip::CompressOptions options = compressOptions();
            zip::ZipError e = zip::compressInOrder(
                m_sources, options, zip::ParallelOptions{},
                [&](std::size_t i, zip::PreparedEntry* prepared) { return writeNew(i, prepared); },
                [&] { return !m_reporter.poll(); });
            // m_error goes first because it holds the reason for a false from writeNew, which the
            // callback cannot return itself.
            if (m_error != zip::ZipError::None) return m_error;
            if (e != zip::ZipError::None) return e;
        }
        zip::ZipError e = copyKeptUntil(m_update.entries.size());
        return e != zip::ZipError::None ? e : m_writer.finish(m_update.comment);
    }

private:
    zip::CompressOptions compressOptions()
    {
        zip::CompressOptions options;
        options.level = m_update.level;
        options.method = m_update.method;
        options.password = m_update.password;
        options.aesStrength = m_update.aesStrength;
        options.seed = (uint64_t(m_random()) << 32) ^ m_random();
        return options;
    }

    // m_nextPlanned carries on from the last call, so no entry is copied twice. The update must
    // have an existing archive whenever its plan holds a kept entry.
    zip::ZipError copyKeptUntil(std::size_t end)
    {
        for (; m_nextPlanned < end; ++m_nextPlanned) {
            const PlannedEntry& planned = m_update.entries[m_nextPlanned];
            if (!planned.kept) continue;
            zip::ZipError e = m_writer.copyEntry(*m_update.existing->input, *planned.kept);
            if (e != zip::ZipError::None) return e;
            if (m_reporter.poll()) return zip::ZipError::Cancelled;
        }
        return zip::ZipError::None;
    }

    // Without bytes to count, as when only links or empty files are added, entries are counted:
    // the second of four gives 50. Otherwise m_done already includes the current source, so sizes
    // 300 and 900 report 25 and then 100.
    int cumulativePercent(std::size_t index) const
    {
        if (m_total == 0) return int((index + 1) * 100 / m_sources.size());
        return int(m_done * 100 / m_total);
    }

    // Writes new entry i (and the kept entries before it); false stops the add.
    bool writeNew(std::size_t i, zip::PreparedEntry* prepared)
    {
        const zip::EntrySource& source = m_sources[i];
        m_error = copyKeptUntil(m_positions[i]);
        if (m_error != zip::ZipError::None) return false;
        m_done += source.size;
        if (m_reporter.status(source.storedName, cumulativePercent(i))) {
            m_error = zip::ZipError::Cancelled;
            return false;
        }
        // Null means the entry was not compressed ahead; it is streamed from its source here, with
        // progress reported as it goes.
        if (prepared) {
            m_error = prepared->error != zip::ZipError::None ? prepared->error : m_writer.addPrepared(*prepared);
        } else {
            zip::CompressOptions options = compressOptions();
            options.progress = [this](int percent) { return !m_reporter.itemProgress(percent); };
            m_error = m_writer.addStreamed(source, options);
        }
        if (m_error == zip::ZipError::None && m_reporter.itemProgress(100)) m_error = zip::ZipError::Cancelled;
        // Noted right after the write, because lastWritten() has to be read before the next entry
        // goes out. A cancel at 100 percent leaves the file unnoted.
        if (m_error == zip::ZipError::None && !source.isDirectory) noteStored(source);
        // Steps past the new entry's own slot, so a kept entry planned in the same slot is not
        // copied as well.
        m_nextPlanned = m_positions[i] + 1;
        return m_error == zip::ZipError::None;
    }

    void noteStored(const zip::EntrySource& source)
    {
        zip::ZipWriter::WrittenData data = m_writer.lastWritten();
        m_stored.push_back({source.hostPath, source.storedName, data.size, data.crc32});
    }

public:
    // The files written so far; they count as stored once the new archive is in place.
    std::vector<StoredFile> takeStored() { return std::move(m_stored); }

private:
    const ArchiveUpdate& m_update;
    Reporter& m_reporter;
    zip::ZipWriter& m_writer;
    uint64_t m_total;
    uint64_t m_done = 0;
    std::vector<zip::EntrySource> m_sources;
    std::vector<std::size_t> m_positions;  // index in m_update.entries of each source
    std::size_t m_nextPlanned = 0;
    std::vector<StoredFile> m_stored;
    zip::ZipError m_error = zip::ZipError::None;
    std::random_device m_random;
};

// A drive with a simulated capacity (a test floppy) holds no more than it says is free.
std::optional<uint64_t> simulatedFreeSpace(const std::string& hostPath)
{
    std::string dos = dosPathOfHost(hostPath);
    char letter = host::DriveLetterOf(dos);
    const host::Drive* drive = letter ? host::CurrentDrives()->Find(letter) : nullptr;
    if (!drive || !drive->capacity) return std::nullopt;
    int64_t free = host::FreeSpace(dos);
    // A negative answer becomes a limit of 0 bytes instead of a huge unsigned number.
    return uint64_t(free < 0 ? 0 : free);
}

}  // namespace

namespace {

int reportStored(const ArchiveUpdate& update, UpdateWriter& updater, int code)
{
    if (code != kZipOk || !update.storedFiles) return code;
    std::vector<StoredFile> stored = updater.takeStored();
    update.storedFiles->insert(update.storedFiles->end(), stored.begin(), stored.end());
    return code;
}

int writeSpannedUpdate(const ArchiveUpdate& update, Reporter& reporter)
{
    // The ZipWriter is only handed to the callback, so the updater is made there and kept here for
    // its list of stored files. It stays empty when the callback never ran, and then the code is
    // returned alone.
    std::optional<UpdateWriter> updater;
    int code = writeSpannedArchive(*update.spanning, reporter, [&](zip::ZipWriter& writer) {
        updater.emplace(update, reporter, writer);
        return updater->writeAll();
    });
    return updater ? reportStored(update, *updater, code) : code;
}

}  // namespace

int writeArchiveUpdate(const ArchiveUpdate& update, Reporter& reporter)
{
    // Checked before any file is begun, so a comment that is too long leaves the archive
    // untouched. The zip format keeps the length in 16 bits.
    if (update.comment.size() > zip::kMaxCommentLen) {
        reporter.warning("the comment has " + std::to_string(update.comment.size()) +
                         " bytes; an archive comment holds at most 65535");
        return kZipCommentFormat;
    }
    if (update.spanning) return writeSpannedUpdate(update, reporter);
    zip::ZipError e;
    auto change = zip::ArchiveChange::begin(update.archiveHostPath, update.workDirectory, e);
    if (!change) return update.workDirectory.empty() ? kZipCreateFailure : kZipTempFile;
    if (auto budget = simulatedFreeSpace(change->newFilePath())) change->limitSize(*budget);
    zip::ZipWriter writer(change->output());
    UpdateWriter updater(update, reporter, writer);
    e = updater.writeAll();
    if (e == zip::ZipError::None) e = change->commit();
    // A read error once the reporter has been cancelled is returned as the cancel, not as a fault
    // of the file being read.
    if (e == zip::ZipError::Read && reporter.cancelled()) e = zip::ZipError::Cancelled;
    forgetListing(update.archiveHostPath);
    return reportStored(update, updater, zipCodeOf(e));
}

}  // namespace vantzip
