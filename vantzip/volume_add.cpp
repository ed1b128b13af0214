/*
 * Decides whether an add is to be spread over removable disks and, if so, runs it. spanTargetOf
 * checks the record and yields a target; writeSpannedArchive opens a SpanningOutput on it, puts a
 * ZipWriter on top and lets the caller's body fill it. Disk questions and cancels travel through
 * the Reporter, and the outcome is folded into one DZIP code.
 */
#include "volume_add.h"

#include "dospaths.h"
#include "enginecall.h"
#include "resultcodes.h"
#include "volume_disks.h"

#include "host/drives.h"

#include <cerrno>

namespace vantzip {

namespace {

constexpr int kZipEntryTooBigToSplit = 6;

std::string diskPrompt(uint32_t number, const std::string& dosArchive, const std::string& dosDrive)
{
    return "Insert disk " + std::to_string(number) + " of the multi-volume archive " + dosArchive + " in drive " +
           dosDrive + " and press OK.";
}

}  // namespace

std::optional<SpanTarget> spanTargetOf(const ZIPCMD& cmd, bool& invalid)
{
    invalid = false;
    if (cmd.multiVolumeOptions == 0) return std::nullopt;
    // Assumed invalid until the last check passes, so each early return below reports a refusal;
    // std::nullopt with invalid false means only that no spanning was asked for.
    invalid = true;
    if (cmd.multiVolumeOptions != kMultiVolume && cmd.multiVolumeOptions != kMultiVolumeWipe) return std::nullopt;
    if (cmd.function != kZipAdd && cmd.function != kZipAddIfNewer) return std::nullopt;
    if (!cmd.archive) return std::nullopt;
    auto dos = absoluteDosPath(*cmd.archive);
    auto hostPath = dos ? hostPathOf(*dos) : std::nullopt;
    if (!hostPath) return std::nullopt;
    const char letter = host::DriveLetterOf(*dos);
    const host::Drive* drive = host::CurrentDrives()->Find(letter);
    if (!drive || drive->kind != host::DriveKind::Removable) return std::nullopt;
    invalid = false;
    SpanTarget target;
    target.archiveHostPath = *hostPath;
    target.driveHostDir = drive->hostDir;
    target.dosDrive = std::string(1, letter) + ":";
    target.dosArchive = *dos;
    target.wipe = cmd.multiVolumeOptions == kMultiVolumeWipe;
    return target;
}

bool namesSpannedVolume(const ZIPCMD& cmd)
{
    if (!cmd.archive) return false;
    auto hostPath = hostPathOf(*cmd.archive);
    return hostPath && isSpannedVolume(*hostPath);
}

int writeSpannedArchive(const SpanTarget& target, Reporter& reporter,
                        const std::function<zip::ZipError(zip::ZipWriter&)>& body)
{
    SpanCallbacks callbacks;
    callbacks.askForDisk = [&](uint32_t number) {
        return reporter.askOkCancel(diskPrompt(number, target.dosArchive, target.dosDrive));
    };
    callbacks.wiping = [&] { return reporter.status("Wiping disk...", -1); };
    // Gives the program a chance to cancel before any disk is wiped or written.
    if (reporter.status("", 0)) return kZipCancelled;

    int error = 0;
    auto output = SpanningOutput::begin(target, callbacks, error);
    if (!output) return error == ECANCELED ? kZipCancelled : kZipCreateFailure;
    zip::ZipWriter writer(*output);
    zip::ZipError e = body(writer);
    if (e == zip::ZipError::None && !output->finish()) e = zip::ZipError::Write;
    // Runs whatever the outcome, because a failed add may already have put a new file under the
    // archive's name.
    forgetListing(target.archiveHostPath);
    // A cancel reaches the writer as a failed write, so it has to be looked for before e is
    // translated; the same goes for EFBIG from keepTogether.
    if (output->cancelled() || reporter.cancelled()) return kZipCancelled;
    if (output->lastError() == EFBIG) return kZipEntryTooBigToSplit;
    return zipCodeOf(e);
}

}  // namespace vantzip
