/*
 * Turns a record's path into an open archive with its central directory read, and sorts failures
 * into OpenFailure values. openArchive() resolves the path, opens the input and reads the
 * directory, filling its result step by step. reportArchiveWarnings() works from that result and
 * needs the input still open to look for a span marker.
 */
#include "archiveopen.h"

#include "dospaths.h"
#include "zip/format.h"
#include "volume_disks.h"

#include <cerrno>

namespace vantzip {

// dosPath and hostPath are written only on success, so a failed call leaves them as they were.
bool resolveArchivePath(const std::optional<std::string>& recordPath, std::string& dosPath, std::string& hostPath)
{
    if (!recordPath || recordPath->empty()) return false;
    auto dos = absoluteDosPath(*recordPath);
    auto host = dos ? hostPathOf(*dos) : std::nullopt;
    if (!host) return false;
    dosPath = *dos;
    hostPath = *host;
    return true;
}

OpenFailure openArchive(const std::optional<std::string>& recordPath, OpenArchive& out)
{
    if (!resolveArchivePath(recordPath, out.dosPath, out.hostPath)) return OpenFailure::NoPath;
    int err = 0;
    bool volumes = false;
    out.input = openArchiveInput(out.hostPath, &err, &volumes);
    if (!out.input) return err == ENOENT || err == ENOTDIR ? OpenFailure::NotFound : OpenFailure::Unreadable;
    zip::CentralDirResult r = zip::readCentralDirectory(*out.input, out.cd);
    // Numbered pieces hold an ordinary archive, but no change can be written back into them.
    if (volumes) out.cd.multiVolume = true;
    if (r.error == zip::ZipError::None) return OpenFailure::None;
    // Tested before Truncated, so a file without an end record is NotZip whatever error the reader
    // gave.
    if (!r.endRecordFound) return OpenFailure::NotZip;
    return r.error == zip::ZipError::Truncated ? OpenFailure::Truncated : OpenFailure::Damaged;
}

namespace {

// Split sets (and single-disk archives written as one) begin with a 4-byte marker, not a stub.
bool startsWithSpanMarker(const OpenArchive& archive)
{
    uint8_t sig[4];
    // Only a prefix of exactly 4 bytes can be the marker; a longer one is reported as a preamble
    // even if it begins with the same bytes.
    if (archive.cd.prefixLength != 4 || !archive.input->readAt(0, sig, 4)) return false;
    uint32_t v = zip::get32(sig);
    return v == zip::kDataDescriptorSignature || v == zip::kSpanMarkerSignature;
}

}  // namespace

void reportArchiveWarnings(const OpenArchive& archive, Reporter& reporter)
{
    const auto& cd = archive.cd;
    if (cd.prefixLength > 0 && !startsWithSpanMarker(archive))
        reporter.warning("VantZip warning: " + archive.dosPath + " has a preamble of " +
                         std::to_string(cd.prefixLength) + " bytes");
    if (cd.trailingGarbage > 0)
        reporter.warning("VantZip warning: " + archive.dosPath + " has " + std::to_string(cd.trailingGarbage) +
                         " bytes of garbage at end of zipfile");
    if (cd.entries.empty()) reporter.warning("VantZip warning: zipfile is empty");
}

}  // namespace vantzip
