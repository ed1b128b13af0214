#include "vantzip.h"

#include "archivelock.h"
#include "archiveopen.h"
#include "dospaths.h"
#include "enginecall.h"
#include "reporter.h"
#include "resultcodes.h"
#include "volume_add.h"
#include "zipcommands.h"
#include "zip/archivechange.h"
#include "zip/volume_input.h"

#include "host/dirsearch.h"
#include "host/statattrs.h"

#include <sys/stat.h>

namespace vantzip {

namespace {

bool isEmptyFile(const std::string& hostPath)
{
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Opens the archive a change is asked of; returns 0 or the result code to give up with.
int openForChange(const ZIPCMD& cmd, OpenArchive& archive, bool& exists)
{
    OpenFailure f = openArchive(cmd.archive, archive);
    exists = f == OpenFailure::None;
    switch (f) {
        case OpenFailure::None:
            return archive.cd.multiVolume ? kZipMultiVolumeMisuse : kZipOk;
        case OpenFailure::NoPath:
            return kZipCreateFailure;
        case OpenFailure::NotFound:
            return kZipOk;
        case OpenFailure::Unreadable:
            return kZipNotFound;
        case OpenFailure::NotZip:
            // An empty file is a new archive (the program creates one before its first add).
            return isEmptyFile(archive.hostPath) ? kZipOk : kZipStructure;
        case OpenFailure::Truncated:
            return kZipUnexpectedEnd;
        case OpenFailure::Damaged:
            return kZipStructure;
    }
    return kZipLogic;
}

// Takes the archive's change lock, waiting a while for another change to finish; returns 0 or
// the result code to give up with. Without a lock (no such path) opening the archive tells why.
int lockForChange(const ZIPCMD& cmd, Reporter& reporter, std::unique_ptr<ArchiveLock>& lock)
{
    std::string dosPath, hostPath;
    if (!resolveArchivePath(cmd.archive, dosPath, hostPath)) return kZipOk;
    // A missing archive is created empty to be locked, unless the name stands for numbered pieces.
    const bool plainFile = zip::volumeFiles(hostPath) == std::vector<std::string>{hostPath};
    LockFailure failure = LockFailure::None;
    lock = ArchiveLock::acquire(
        hostPath, plainFile ? WhenMissing::Create : WhenMissing::LockNothing, kArchiveLockWait,
        [&] { return !reporter.poll(); }, failure);
    switch (failure) {
        case LockFailure::Busy:
            reporter.warning("VantZip: " + dosPath + " is being changed by another program");
            return kZipBusy;
        case LockFailure::Cancelled:
            return kZipCancelled;
        case LockFailure::None:
        case LockFailure::NotLocked:
            return kZipOk;
    }
    return kZipLogic;
}

// A change leaves an archive alone that the user may not write, or nobody may.
int refuseReadOnly(const OpenArchive& archive, Reporter& reporter)
{
    struct stat st {};
    if (::stat(archive.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kZipOk;
    if (!(host::AttributesFromStat(st, host::LastComponent(archive.hostPath), archive.hostPath) & host::kAttrReadOnly))
        return kZipOk;
    reporter.warning("VantZip: " + archive.dosPath + " is read-only");
    return kZipCreateFailure;
}

int workDirectoryOf(const ZIPCMD& cmd, std::string& hostDir)
{
    hostDir.clear();
    if (!cmd.useTempDirectory || cmd.changeInPlace || !cmd.tempDirectory || cmd.tempDirectory->empty()) return kZipOk;
    auto host = hostPathOf(*cmd.tempDirectory);
    struct stat st {};
    if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kZipTempFile;
    hostDir = *host;
    return kZipOk;
}

int runZip(ZIPCMD& cmd, Reporter& reporter)
{
    if (cmd.function != kZipDelete && cmd.function != kZipAdd && cmd.function != kZipAddIfNewer)
        return kZipBadParameters;
    bool badSpanOptions = false;
    const bool spanning = spanTargetOf(cmd, badSpanOptions).has_value();
    if (badSpanOptions) return kZipMultiVolumeParameters;
    if (namesSpannedVolume(cmd)) return kZipMultiVolumeMisuse;
    std::unique_ptr<ArchiveLock> lock;
    // A set written across removable disks is not a file that could be locked.
    int code = spanning ? kZipOk : lockForChange(cmd, reporter, lock);
    if (code != kZipOk) return code;
    OpenArchive archive;
    bool exists = false;
    if ((code = openForChange(cmd, archive, exists)) != kZipOk) return code;
    if ((code = refuseReadOnly(archive, reporter)) != kZipOk) return code;
    std::string workDir;
    if ((code = workDirectoryOf(cmd, workDir)) != kZipOk) return code;
    if (cmd.function == kZipDelete) {
        if (!exists || archive.cd.entries.empty()) return kZipMissingOrEmpty;
        return zipDelete(cmd, reporter, archive, workDir);
    }
    return zipAdd(cmd, reporter, exists ? &archive : nullptr, archive.hostPath, workDir);
}

}  // namespace

int DZIP(ZIPCMD& cmd)
{
    EngineCallGuard guard;
    if (!guard.entered()) return kZipBusy;
    Reporter reporter = Reporter::forCommand(cmd);
    int code = runZip(cmd, reporter);
    if (code != kZipOk) reporter.resultNotice(code, ZipResultText(code));
    return code;
}

int removeStaleChangeFiles(const std::string& hostDirectory)
{
    return zip::removeStaleChangeFiles(hostDirectory);
}

}  // namespace vantzip
