#include "archiveupdate.h"

#include "enginecall.h"
#include "resultcodes.h"
#include "zip/archivechange.h"
#include "zip/zipwriter.h"

#include <random>

namespace vantzip {

namespace {

uint64_t newBytesOf(const ArchiveUpdate& update) {
    uint64_t total = 0;
    for (const auto& e : update.entries)
        if (e.source) total += e.source->size;
    return total;
}

class UpdateWriter {
public:
    UpdateWriter(const ArchiveUpdate& update, Reporter& reporter, zip::ZipWriter& writer)
        : m_update(update), m_reporter(reporter), m_writer(writer), m_total(newBytesOf(update)) {}

    zip::ZipError writeAll() {
        if (m_update.existing && m_update.existing->cd.prefixLength > 0) {
            zip::ZipError e = m_writer.copyPrefix(*m_update.existing->input, m_update.existing->cd.prefixLength);
            if (e != zip::ZipError::None) return e;
        }
        for (const auto& planned : m_update.entries) {
            zip::ZipError e = planned.kept ? m_writer.copyEntry(*m_update.existing->input, *planned.kept)
                                           : writeNew(*planned.source);
            if (e != zip::ZipError::None) return e;
            if (m_reporter.cancelled()) return zip::ZipError::Cancelled;
        }
        return m_writer.finish(m_update.comment);
    }

private:
    int cumulativePercent(uint64_t doneAfter, std::size_t index) const {
        if (m_total == 0) return int((index + 1) * 100 / std::max<std::size_t>(1, countNew()));
        return int(doneAfter * 100 / m_total);
    }

    std::size_t countNew() const {
        std::size_t n = 0;
        for (const auto& e : m_update.entries) n += e.source ? 1 : 0;
        return n;
    }

    zip::ZipError writeNew(const zip::EntrySource& source) {
        m_done += source.size;
        if (m_reporter.status(source.storedName, cumulativePercent(m_done, m_index++))) return zip::ZipError::Cancelled;
        zip::CompressOptions options;
        options.level = source.isDirectory ? 0 : m_update.level;
        if (!source.isDirectory) options.password = m_update.password;
        options.seed = (uint64_t(m_random()) << 32) ^ m_random();
        options.progress = [this](int percent) { return !m_reporter.itemProgress(percent); };
        if (!zip::fitsInMemory(source)) return m_writer.addStreamed(source, options);
        zip::PreparedEntry prepared = zip::prepareEntry(source, options);
        if (prepared.error != zip::ZipError::None) return prepared.error;
        return m_writer.addPrepared(prepared);
    }

    const ArchiveUpdate& m_update;
    Reporter& m_reporter;
    zip::ZipWriter& m_writer;
    uint64_t m_total;
    uint64_t m_done = 0;
    std::size_t m_index = 0;
    std::random_device m_random;
};

}  // namespace

int writeArchiveUpdate(const ArchiveUpdate& update, Reporter& reporter) {
    if (update.comment.size() > 0xFFFF) return kZipCommentFormat;
    zip::ZipError e;
    auto change = zip::ArchiveChange::begin(update.archiveHostPath, update.workDirectory, e);
    if (!change) return update.workDirectory.empty() ? kZipCreateFailure : kZipTempFile;
    zip::ZipWriter writer(change->output());
    UpdateWriter updater(update, reporter, writer);
    e = updater.writeAll();
    if (e == zip::ZipError::None) e = change->commit();
    if (e == zip::ZipError::Read && reporter.cancelled()) e = zip::ZipError::Cancelled;
    forgetListing(update.archiveHostPath);
    return zipCodeOf(e);
}

}  // namespace vantzip
