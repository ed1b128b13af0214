/*
 * Runs the program's archive operations through the engine: each fills a command record from the
 * current settings and the caller's request, passes it to the installed entry point and reduces
 * the result code to a yes or no, a count or a record. EngineState() is shared with the callbacks
 * that run during the call: BeginCall clears its failure flags, the callbacks set them when they
 * show a failure, and TellFailure checks afterwards, so one failure is not told twice. Listing
 * depends on order: CountEntries first, then NextEntryInfo entry by entry. Extraction can take
 * several engine calls, because entries skipped for their password are tried again.
 */
#include "bridge/bridge.h"

#include "bridge/callbacks.h"
#include "bridge/enginehost.h"
#include "bridge/enginestate.h"
#include "bridge/passwordretry.h"
#include "bridge/progressinfo.h"
#include "host/textcase.h"
#include "strings/stringtable.h"
#include "appcore/settings.h"
#include "strings/messageids.h"

#include <algorithm>
#include <utility>

namespace kelmar {

namespace {

EngineEntryPoints& InstalledEntryPoints()
{
    // Set up with the real engine on first use. Callers get a reference to this one object, so
    // installing or restoring entry points takes effect from the next call on.
    static EngineEntryPoints points = RealEngineEntryPoints();
    return points;
}

std::optional<std::string> PasswordOrNull(const std::string& password)
{
    if (password.empty()) return std::nullopt;
    return password;
}

// The preference's code page as the engine takes it: none for CP437, the engine's default, which
// keeps its own table and its recognition of names a Unix writer stored in UTF-8.
std::string EngineNameCodePage()
{
    const int index = NameCodePageIndex(CurrentSettings().Archive.NameCodePage);
    return index == 0 ? std::string() : kNameCodePages[index];
}

// Every ZIPCMD starts from these values; the operation then sets what it needs.
vantzip::ZIPCMD NewZipCommand()
{
    vantzip::ZIPCMD cmd;
    cmd.includeHiddenSystem = ShowHiddenFilesSetting() ? 1 : 0;
    cmd.patternsIgnoreCase = CurrentSettings().Archive.PatternsIgnoreCase ? 1 : 0;
    // The length is capped at 65535 before the cast: a password of 65536 characters would
    // otherwise be given as 0.
    cmd.encryption = static_cast<uint16_t>(std::min<std::size_t>(EncryptPassword().size(), 0xFFFF));
    cmd.password = PasswordOrNull(EncryptPassword());
    // Needs cmd.password from the line above: without a password the strength is 0, whatever the
    // setting says.
    cmd.aesStrength = cmd.password ? EncryptAesStrength() : 0;
    return cmd;
}

vantzip::UNZIPCMD NewUnzipCommand()
{
    vantzip::UNZIPCMD cmd;
    cmd.patternsIgnoreCase = CurrentSettings().Archive.PatternsIgnoreCase ? 1 : 0;
    cmd.decryption = static_cast<uint16_t>(std::min<std::size_t>(DecryptPassword().size(), 0xFFFF));
    cmd.password = PasswordOrNull(DecryptPassword());
    cmd.nameCodePage = EngineNameCodePage();
    return cmd;
}

// Both records name the three procedures and their user data the same way.
template <class Command>
void SetAllProcedures(Command& cmd, PROGRESSINFO* progress)
{
    cmd.itemProgressProc = ItemProgressProc;
    cmd.itemProgressUserData = progress;
    cmd.statusProc = StatusProc;
    cmd.statusUserData = progress;
    cmd.messageProc = MessageProc;
    cmd.messageUserData = progress;
}

// Marks the archive as the one the callbacks talk about; every operation but IsMultiVolume does.
// All but CountEntries also clear the non-ZIP listing flag.
void BeginCall(const std::string& archive, bool clearNonZipFlag = true)
{
    EngineState().currentArchiveName = archive;
    // A flag left true by an earlier call would keep TellFailure silent about this one, and a
    // stale entryFailureTold would let a result notice pass unshown.
    EngineState().failureTold = false;
    EngineState().entryFailureTold = false;
    if (clearNonZipFlag) EngineState().nonZipListingFlag = false;
}

int CallDzip(vantzip::ZIPCMD& cmd)
{
    EngineEntryPoints& points = InstalledEntryPoints();
    return points.dzip ? points.dzip(cmd) : vantzip::DZIP(cmd);
}

int CallDunzip(vantzip::UNZIPCMD& cmd)
{
    EngineEntryPoints& points = InstalledEntryPoints();
    return points.dunzip ? points.dunzip(cmd) : vantzip::DUNZIP(cmd);
}

// An include or exclude list as the engine takes it: separators turned into blanks, or none.
void SetPatternList(const std::string& setting, uint16_t& given, std::optional<std::string>& list)
{
    if (setting.empty()) return;
    std::string copy = setting;
    // "*.txt;*.bak" is handed over as "*.txt *.bak".
    std::replace_if(
        copy.begin(), copy.end(), [](char c) { return c == ';' || c == ':' || c == ',' || c == '|'; }, ' ');
    given = 1;
    list = std::move(copy);
}

bool EndsWithZip(const std::string& path)
{
    // Only the last three letters count, so "A.ZIP" and "myzip" both pass; the length test keeps
    // size() - 3 from wrapping around on shorter names.
    return path.size() >= 3 && host::EqualsNoCase(std::string_view(path).substr(path.size() - 3), "zip");
}

bool IsOneOf(int result, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), result) != codes.end();
}

// The operation's own account of a failure, unless the engine's messages have told it already.
void TellFailure(const std::string& text)
{
    if (!EngineState().failureTold) host::StopBox(text);
}

}  // namespace

void TellRefusedEntries()
{
    std::vector<std::string>& refused = EngineState().refusedEntries;
    if (refused.empty()) return;
    host::StopBox(EntryListMessage(IDS_ENTRIES_NOT_EXTRACTED, refused));
    // Emptied after the box, or the next extraction would name the same entries again.
    refused.clear();
}

RefusedEntriesReport::RefusedEntriesReport()
{
    ++EngineState().refusedEntriesGatherers;
}

RefusedEntriesReport::~RefusedEntriesReport()
{
    // With two reports alive, the first to go lowers the count to 1 and shows nothing; the second
    // brings it to 0 and shows the gathered names in one box.
    if (--EngineState().refusedEntriesGatherers == 0) TellRefusedEntries();
}

EngineEntryPoints RealEngineEntryPoints()
{
    return {vantzip::DZIP, vantzip::DUNZIP};
}

void InstallEngineEntryPoints(EngineEntryPoints points)
{
    InstalledEntryPoints() = std::move(points);
}

void RestoreRealEngineEntryPoints()
{
    InstalledEntryPoints() = RealEngineEntryPoints();
}

bool AddEntries(const AddRequest& request)
{
    vantzip::ZIPCMD cmd = NewZipCommand();
    const AddSettings settings = CurrentAddSettings();
    cmd.function = settings.onlyIfNewer ? vantzip::kZipAddIfNewer : vantzip::kZipAdd;
    cmd.archive = request.archive;
    cmd.items = request.items;
    cmd.addMarker = 1;
    cmd.recurse = request.recurse ? 1 : 0;
    cmd.noPaths = request.noPaths ? 1 : 0;
    cmd.subOptions = request.relativePaths ? 1 : 0;
    cmd.noDirEntries = request.noDirEntries ? 1 : 0;
    if (request.comment) {
        cmd.commentGiven = 1;
        cmd.comment = request.comment;
    }
    cmd.compressionLevel = settings.compression;
    SetPatternList(settings.includeList, cmd.includeGiven, cmd.includeList);
    SetPatternList(settings.excludeList, cmd.excludeGiven, cmd.excludeList);
    if (settings.useTemporary) {
        cmd.useTempDirectory = 1;
        cmd.tempDirectory = EngineTempDirectory();
    } else {
        cmd.changeInPlace = 1;
    }
    cmd.multiVolumeOptions = request.multiVolumeOptions;
    // A multi-volume add uses neither way of working, so the choice made just above is taken back.
    // This must stay below the settings block, which would set one of the two again.
    if (request.multiVolumeOptions != 0) {
        cmd.useTempDirectory = 0;
        cmd.changeInPlace = 0;
    }
    cmd.quiet = request.quiet ? 1 : 0;
    if (request.storedFiles != nullptr) {
        request.storedFiles->clear();
        cmd.storedFiles = request.storedFiles;
    }
    SetAllProcedures(cmd, request.progress);
    BeginCall(request.archive);
    const int result = CallDzip(cmd);
    // A cancelled add (9) and one with nothing to do (12) return true, so neither brings up the
    // failure box.
    if (IsOneOf(result, {0, kZipCancelled, kZipNothingToDo})) return true;
    // The list may have been partly filled before the failure; the caller must not take those
    // files for stored.
    if (request.storedFiles != nullptr) request.storedFiles->clear();
    if (!request.quiet) TellFailure(NumberedMessage(kMsgUnableToAdd));
    return false;
}

bool DeleteEntries(const std::string& archive, const std::vector<std::string>& items, PROGRESSINFO* progress)
{
    vantzip::ZIPCMD cmd = NewZipCommand();
    cmd.function = vantzip::kZipDelete;
    cmd.archive = archive;
    cmd.items = items;
    // NewZipCommand filled in the encryption password; a delete encrypts nothing, so the password
    // and its length are taken out again.
    cmd.encryption = 0;
    cmd.password.reset();
    cmd.useTempDirectory = 1;
    cmd.tempDirectory = EngineTempDirectory();
    SetAllProcedures(cmd, progress);
    BeginCall(archive);
    const int result = CallDzip(cmd);
    if (IsOneOf(result, {0, kZipNothingToDo})) return true;
    TellFailure(NumberedMessage(kMsgUnableToDeleteEntries));
    return false;
}

bool IsMultiVolume(const std::string& archive)
{
    // A change asked of a multi-volume archive is refused with 21; the only candidate file is
    // excluded, so an ordinary archive is not changed either.
    vantzip::ZIPCMD cmd = NewZipCommand();
    cmd.function = vantzip::kZipAdd;
    cmd.archive = archive;
    cmd.items = {"x.x"};
    cmd.excludeGiven = 1;
    cmd.excludeList = "x.x";
    cmd.quiet = 1;
    SetAllProcedures(cmd, nullptr);
    // Every other result gives false, so a call that fails for another reason also reads as not
    // multi-volume.
    return CallDzip(cmd) == kZipMultiVolumeMisuse;
}

int64_t CountEntries(const std::string& archive, bool wantMessages)
{
    vantzip::UNZIPCMD cmd = NewUnzipCommand();
    cmd.function = vantzip::kUnzipCount;
    cmd.archive = archive;
    cmd.quiet = wantMessages ? 0 : 1;
    cmd.messageProc = MessageProc;
    // The flag tells about this listing only: left over from a test of a dropped file, it would
    // silence the next open's "not a zipfile".
    BeginCall(archive, false);
    // "a.zip" sets the flag to false and "a.tar.gz" to true; it stays until the next count or
    // until a BeginCall that clears it.
    EngineState().nonZipListingFlag = !EndsWithZip(archive);
    if (CallDunzip(cmd) != 0) return -1;
    return static_cast<int64_t>(cmd.countOrSize);
}

int64_t CountMatching(const std::string& archive, const std::string& pattern, bool recurse, bool wantMessages)
{
    vantzip::UNZIPCMD cmd = NewUnzipCommand();
    cmd.function = vantzip::kUnzipCountMatching;
    cmd.archive = archive;
    cmd.items = {pattern};
    cmd.recurse = recurse ? 1 : 0;
    cmd.matchingMarker = 1;
    cmd.quiet = wantMessages ? 0 : 1;
    SetAllProcedures(cmd, nullptr);
    BeginCall(archive);
    if (CallDunzip(cmd) != 0) return -1;
    return static_cast<int64_t>(cmd.countOrSize);
}

// The record holds no position: the engine keeps its place between calls, which is why
// CountEntries has to come first. False covers every nonzero result, so the caller cannot tell the
// end of the entries from an error.
bool NextEntryInfo(const std::string& archive, vantzip::ZIPENTRYINFO& info)
{
    vantzip::UNZIPCMD cmd = NewUnzipCommand();
    cmd.function = vantzip::kUnzipNextEntry;
    cmd.archive = archive;
    cmd.info = &info;
    cmd.quiet = 1;
    SetAllProcedures(cmd, nullptr);
    BeginCall(archive);
    return CallDunzip(cmd) == 0;
}

std::optional<vantzip::ZIPENTRYINFO> FindEntryInfo(const std::string& archive, const std::string& storedName)
{
    // The count starts the walk and bounds the loop; a failed count of -1 means no pass at all, so
    // the result is nothing.
    const int64_t count = CountEntries(archive, false);
    vantzip::ZIPENTRYINFO info;
    for (int64_t i = 0; i < count; ++i) {
        // Each entry starts from a fresh record, so a field the engine does not fill holds nothing
        // from the entry before.
        info = vantzip::ZIPENTRYINFO{};
        if (!NextEntryInfo(archive, info)) break;
        if (info.name == storedName) return info;
    }
    return std::nullopt;
}

// Takes two engine calls: the first asks for the comment's length, the second fetches the text
// into a buffer made to fit. Each has its own BeginCall, so a failure of the second is judged by
// its own messages.
bool GetComment(const std::string& archive, std::string& comment)
{
    vantzip::UNZIPCMD lengthCmd = NewUnzipCommand();
    lengthCmd.function = vantzip::kUnzipCommentLength;
    lengthCmd.archive = archive;
    BeginCall(archive);
    if (CallDunzip(lengthCmd) != 0) {
        TellFailure(NumberedMessage(kMsgUnableToGetCommentFrom));
        return false;
    }
    const uint64_t length = lengthCmd.countOrSize;
    if (length == 0) return true;

    // One byte more than the comment: a length of 5 gives 6 zero bytes, of which the engine may
    // fill the first 5.
    std::string buffer(length + 1, '\0');
    vantzip::UNZIPCMD textCmd = NewUnzipCommand();
    textCmd.function = vantzip::kUnzipComment;
    textCmd.archive = archive;
    textCmd.commentBuffer = buffer.data();
    textCmd.countOrSize = length;
    SetAllProcedures(textCmd, nullptr);
    BeginCall(archive);
    if (CallDunzip(textCmd) != 0) {
        TellFailure(NumberedMessage(kMsgUnableToGetCommentFrom));
        return false;
    }
    // The engine writes at most length bytes; the last byte stays the terminator.
    comment.assign(buffer.c_str());
    return true;
}

namespace {

// One DUNZIP extraction of items with the password; with skips given, the entries skipped for the
// password are named there instead of in the engine's notice.
int RunExtraction(const ExtractRequest& request, const std::vector<std::string>& items, const std::string& password,
                  std::vector<std::string>* skips)
{
    const bool testOnly = request.testOnly;
    vantzip::UNZIPCMD cmd = NewUnzipCommand();
    cmd.function = vantzip::kUnzipExtract;
    cmd.archive = request.archive;
    cmd.items = items;
    cmd.destination = request.destination;
    cmd.noPaths = request.noPaths ? 1 : 0;
    cmd.testOnly = testOnly ? 1 : 0;
    cmd.recurse = request.recurse ? 1 : 0;
    cmd.decryption = static_cast<uint16_t>(std::min<std::size_t>(password.size(), 0xFFFF));
    cmd.password = PasswordOrNull(password);
    switch (CurrentExtractOverwrite()) {
        case OverwriteMode::Always:
            cmd.overwrite = 1;
            break;
        case OverwriteMode::IfNewer:
            cmd.overwrite = 1;
            // A test writes nothing, so the files on disk must not decide which entries it reads.
            cmd.onlyNewer = testOnly ? 0 : 1;
            break;
        case OverwriteMode::Never:
        case OverwriteMode::Prompt:
            // The engine asks the message procedure about every existing file.
            break;
    }
    SetAllProcedures(cmd, request.progress);
    BeginCall(request.archive);
    // The callbacks add to the caller's vector during this call only. The pointer is taken back
    // right after it, so that no later callback writes to a vector that is gone.
    EngineState().encryptedSkips = skips;
    const int result = CallDunzip(cmd);
    EngineState().encryptedSkips = nullptr;
    return result;
}

}  // namespace

bool ExtractEntries(const ExtractRequest& request)
{
    PasswordAsker* asker = CurrentPasswordAsker();
    std::vector<std::string> skipped;
    const std::string given = DecryptPassword();
    // Without an asker no list is passed, so an entry skipped for its password brings up a box
    // instead of being collected for the retry.
    int result = RunExtraction(request, request.items, given, asker ? &skipped : nullptr);
    if (asker != nullptr && !skipped.empty()) {
        const auto again = [&request](const std::vector<std::string>& names, const std::string& password,
                                      std::vector<std::string>& failed) {
            std::vector<std::string> items;
            // The collected names are literal, so exactItem keeps them from being read as typed
            // patterns.
            for (const auto& name : names) items.push_back(vantzip::exactItem(name));
            return RunExtraction(request, items, password, &failed);
        };
        const PasswordRetryResult retry = RetryEncryptedEntries(result, std::move(skipped), given, *asker, again);
        result = retry.result;
        // A password that worked becomes the current one, so the next extraction begins with it.
        if (!retry.worked.empty()) SetDecryptPassword(retry.worked);
    }
    if (EngineState().refusedEntriesGatherers == 0) TellRefusedEntries();
    // AnswerResultNotice does not treat these codes as failures either: it shows its own box for
    // 11 and nothing for 40, 44, 48 and 49.
    if (IsOneOf(result, {0, 11, 40, 44, 48, 49})) return true;
    if (!request.testOnly) TellFailure(NumberedMessage(kMsgUnableToExtract));
    return false;
}

}  // namespace kelmar
