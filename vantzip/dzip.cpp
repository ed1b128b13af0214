#include "vantzip.h"

#include "archiveopen.h"
#include "dospaths.h"
#include "enginecall.h"
#include "reporter.h"
#include "resultcodes.h"
#include "volume_add.h"
#include "zipcommands.h"

#include <sys/stat.h>

namespace vantzip {

namespace {

bool isEmptyFile(const std::string& hostPath) {
    struct stat st{};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Opens the archive a change is asked of; returns 0 or the result code to give up with.
int openForChange(const ZIPCMD& cmd, OpenArchive& archive, bool& exists) {
    OpenFailure f = openArchive(cmd.archive, archive);
    exists = f == OpenFailure::None;
    switch (f) {
    case OpenFailure::None: return archive.cd.multiVolume ? kZipMultiVolumeMisuse : kZipOk;
    case OpenFailure::NoPath: return kZipCreateFailure;
    case OpenFailure::NotFound: return kZipOk;
    case OpenFailure::Unreadable: return kZipNotFound;
    case OpenFailure::NotZip:
        // An empty file is a new archive (the program creates one before its first add).
        return isEmptyFile(archive.hostPath) ? kZipOk : kZipStructure;
    case OpenFailure::Truncated: return kZipUnexpectedEnd;
    case OpenFailure::Damaged: return kZipStructure;
    }
    return kZipLogic;
}

int workDirectoryOf(const ZIPCMD& cmd, std::string& hostDir) {
    hostDir.clear();
    if (!cmd.useTempDirectory || cmd.changeInPlace || !cmd.tempDirectory || cmd.tempDirectory->empty()) return kZipOk;
    auto host = hostPathOf(*cmd.tempDirectory);
    struct stat st{};
    if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kZipTempFile;
    hostDir = *host;
    return kZipOk;
}

int runZip(ZIPCMD& cmd, Reporter& reporter) {
    if (cmd.function != kZipDelete && cmd.function != kZipAdd && cmd.function != kZipAddIfNewer)
        return kZipBadParameters;
    bool badSpanOptions = false;
    spanTargetOf(cmd, badSpanOptions);
    if (badSpanOptions) return kZipMultiVolumeParameters;
    if (namesSpannedVolume(cmd)) return kZipMultiVolumeMisuse;
    OpenArchive archive;
    bool exists = false;
    int code = openForChange(cmd, archive, exists);
    if (code != kZipOk) return code;
    std::string workDir;
    if ((code = workDirectoryOf(cmd, workDir)) != kZipOk) return code;
    if (cmd.function == kZipDelete) {
        if (!exists || archive.cd.entries.empty()) return kZipMissingOrEmpty;
        return zipDelete(cmd, reporter, archive, workDir);
    }
    return zipAdd(cmd, reporter, exists ? &archive : nullptr, archive.hostPath, workDir);
}

}  // namespace

int DZIP(ZIPCMD& cmd) {
    EngineCallGuard guard;
    if (!guard.entered()) return kZipBusy;
    Reporter reporter = Reporter::forCommand(cmd);
    int code = runZip(cmd, reporter);
    if (code != kZipOk) reporter.resultNotice(code, ZipResultText(code));
    return code;
}

}  // namespace vantzip
