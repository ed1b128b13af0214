#include "vantzip.h"

#include "archiveopen.h"
#include "enginecall.h"
#include "itemselect.h"
#include "listingcache.h"
#include "zip/codepage.h"
#include "reporter.h"
#include "resultcodes.h"
#include "unzipcommands.h"
#include "volume_disks.h"
#include "zip/dostime.h"

#include <cstring>

namespace vantzip {

namespace {

// The kept listing when the record names its archive and the file is unchanged: quickly when
// the record spells the path as it was kept (one listing call after another), else by resolving
// the path on the disk. A listing that is continuing looks at the file only now and then.
Listing* keptListing(const UNZIPCMD& cmd, bool continuing = false)
{
    Listing* listing = currentListingOfRecord(cmd.archive, continuing);
    std::string dosPath, hostPath;
    if (!listing && resolveArchivePath(cmd.archive, dosPath, hostPath)) listing = currentListing(hostPath);
    // Names decoded in another code page than the record asks for are not of use.
    return listing && listing->archive->nameCodePage == cmd.nameCodePage ? listing : nullptr;
}

// Opens the archive, or tells why not; returns 0 or the result code. The directory kept for
// listing is used when it is still current, so that calls for one entry after another (as the
// program extracts a selection) do not read it again each time.
int openForReading(const UNZIPCMD& cmd, Reporter& reporter, std::shared_ptr<OpenArchive>& out)
{
    if (Listing* listing = keptListing(cmd)) {
        out = listing->archive;
        return kUnzipOk;
    }
    auto archive = std::make_shared<OpenArchive>();
    OpenFailure f = openArchive(cmd.archive, *archive);
    switch (f) {
        case OpenFailure::None:
            if (!cmd.nameCodePage.empty() && !zip::decodeNamesInCodePage(archive->cd, cmd.nameCodePage))
                return kUnzipSyntax;
            archive->nameCodePage = cmd.nameCodePage;
            out = std::move(archive);
            return kUnzipOk;
        case OpenFailure::NoPath:
        case OpenFailure::NotFound:
            return kUnzipFileNotFound;
        case OpenFailure::Unreadable:
            return kUnzipOpenFailure;
        case OpenFailure::NotZip:
            // Detail -1 marks the message that a listing of a file not named .zip may suppress.
            if (reporter.general("VantZip: End-of-central-directory signature not found in " + archive->dosPath +
                                     "; this is not a zipfile, or it is one disk of a multi-part archive.",
                                 -1) == 2)
                return -kUnzipStructure;
            return kUnzipStructure;
        case OpenFailure::Truncated:
            return kUnzipUnexpectedEnd;
        case OpenFailure::Damaged:
            return kUnzipStructure;
    }
    return kUnzipStructure;
}

// The archive for a listing call: the kept listing when it is current, else read afresh.
int listingArchive(const UNZIPCMD& cmd, Reporter& reporter, bool restart, Listing*& listing)
{
    if (!restart) {
        listing = keptListing(cmd, cmd.function == kUnzipNextEntry && cmd.entryIndex < 0);
        if (listing) return kUnzipOk;
    }
    std::shared_ptr<OpenArchive> archive;
    int code = openForReading(cmd, reporter, archive);
    if (code != kUnzipOk) return code;
    listing = &keepListing(std::move(archive));
    return kUnzipOk;
}

void fillEntryInfo(const zip::ZipEntry& e, ZIPENTRYINFO& info)
{
    info.uncompressedSize = e.uncompressedSize;
    info.compressedSize = e.compressedSize;
    info.dateText =
        e.modificationTime ? zip::formatDateText(*e.modificationTime) : zip::formatDosDateText(e.dosDate, e.dosTime);
    info.name = e.name;
    uint16_t attrs = e.dosAttributes() & 0x3F;
    if (e.isDirectory()) attrs |= 0x10;
    if (e.isEncrypted()) attrs |= kEntryEncrypted;
    info.attributes = attrs;
}

int countEntries(UNZIPCMD& cmd, Reporter& reporter)
{
    Listing* listing = nullptr;
    int code = listingArchive(cmd, reporter, true, listing);
    if (code != kUnzipOk) return code;
    reportArchiveWarnings(*listing->archive, reporter);
    cmd.countOrSize = listing->archive->cd.entries.size();
    return kUnzipOk;
}

int nextEntry(UNZIPCMD& cmd, Reporter& reporter)
{
    if (!cmd.info) return kUnzipSyntax;
    Listing* listing = nullptr;
    int code = listingArchive(cmd, reporter, false, listing);
    if (code != kUnzipOk) return code;
    const auto& entries = listing->archive->cd.entries;
    std::size_t index = cmd.entryIndex >= 0 ? std::size_t(cmd.entryIndex) : listing->next;
    if (index >= entries.size()) return kUnzipIndexOutOfBounds;
    fillEntryInfo(entries[index], *cmd.info);
    listing->next = index + 1;
    return kUnzipOk;
}

int countMatching(UNZIPCMD& cmd, Reporter& reporter)
{
    std::shared_ptr<OpenArchive> archive;
    int code = openForReading(cmd, reporter, archive);
    if (code != kUnzipOk) return code;
    if (cmd.items.empty()) {
        cmd.countOrSize = 0;
        return kUnzipOk;
    }
    ItemSelection sel = selectEntries(archive->cd.entries, cmd.items, {cmd.recurse != 0, cmd.patternsIgnoreCase != 0});
    for (const auto& name : sel.unmatched) reporter.warning("name not matched: " + name);
    cmd.countOrSize = sel.count;
    return kUnzipOk;
}

int comment(UNZIPCMD& cmd, Reporter& reporter, bool copy)
{
    std::shared_ptr<OpenArchive> archive;
    int code = openForReading(cmd, reporter, archive);
    if (code != kUnzipOk) return code;
    const std::string& text = archive->cd.comment;
    if (!copy) {
        cmd.countOrSize = text.size();
        return kUnzipOk;
    }
    if (!cmd.commentBuffer) return kUnzipSyntax;
    std::size_t n = std::min<uint64_t>(text.size(), cmd.countOrSize);
    std::memcpy(cmd.commentBuffer, text.data(), n);
    if (n < cmd.countOrSize) cmd.commentBuffer[n] = '\0';
    return kUnzipOk;
}

int extract(UNZIPCMD& cmd, Reporter& reporter)
{
    std::shared_ptr<OpenArchive> archive;
    int code = openForReading(cmd, reporter, archive);
    if (code != kUnzipOk) return code;
    reportArchiveWarnings(*archive, reporter);
    return unzipExtract(cmd, reporter, *archive);
}

int runUnzip(UNZIPCMD& cmd, Reporter& reporter)
{
    switch (cmd.function) {
        case kUnzipCount:
            return countEntries(cmd, reporter);
        case kUnzipNextEntry:
            return nextEntry(cmd, reporter);
        case kUnzipCountMatching:
            return countMatching(cmd, reporter);
        case kUnzipCommentLength:
            return comment(cmd, reporter, false);
        case kUnzipComment:
            return comment(cmd, reporter, true);
        case kUnzipExtract:
            return extract(cmd, reporter);
        default:
            return kUnzipSyntax;
    }
}

// Codes whose meaning the program shows itself, or that only end the call.
bool noticeWanted(int code)
{
    return code != kUnzipOk && code != kUnzipSkippedEncrypted && code != kUnzipBadPassword;
}

}  // namespace

int DUNZIP(UNZIPCMD& cmd)
{
    EngineCallGuard guard;
    if (!guard.entered()) return kUnzipBusy;
    Reporter reporter = Reporter::forCommand(cmd);
    DiskQuestionScope disks([&](const std::string& text) { return reporter.askOkCancel(text); });
    int code = runUnzip(cmd, reporter);
    if (code < 0) return -code;  // the program declined the message: no further notice
    if (noticeWanted(code)) reporter.resultNotice(code, UnzipResultText(code));
    return code;
}

}  // namespace vantzip
