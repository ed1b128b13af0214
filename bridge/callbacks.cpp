#include "bridge/callbacks.h"

#include "bridge/enginehost.h"
#include "bridge/enginestate.h"
#include "bridge/overwritequestion.h"
#include "bridge/progressinfo.h"
#include "bridge/statusdialog.h"
#include "appcore/settings.h"
#include "host/dispatch.h"
#include "host/filestat.h"
#include "host/pathforms.h"
#include "strings/stringtable.h"
#include "vantzip/vantzip.h"
#include "vantzip/zip/dostime.h"
#include "strings/messageids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace kelmar {

namespace {

constexpr int16_t kContinue = 0;
constexpr int16_t kStop = 1;
constexpr int16_t kEngineAsks = -1;
constexpr int kInformationIconBit = 0x40;

uint64_t ItemSize(const PROGRESSINFO& progress)
{
    if (progress.itemIndex < 0 || static_cast<std::size_t>(progress.itemIndex) >= progress.itemSizes.size()) return 0;
    return progress.itemSizes[static_cast<std::size_t>(progress.itemIndex)];
}

// Bytes of the current item counted as done at percent.
double ItemBytesDone(const PROGRESSINFO& progress, int32_t percent)
{
    const double size = static_cast<double>(ItemSize(progress));
    ENGINESTATE& state = EngineState();
    if (!state.aggregateMode) return size * percent * 0.01;
    const double bytes = (percent * 0.01 * state.itemShare * 0.01 + state.baseShare * 0.01) * size;
    if (percent == 100) {
        state.baseShare += state.itemShare;
        state.itemShare = 0;
    }
    return bytes;
}

void CopyCaption(char* captionOut, const char* caption)
{
    if (captionOut == nullptr) return;
    std::strncpy(captionOut, caption, vantzip::kCaptionSize - 1);
    captionOut[vantzip::kCaptionSize - 1] = '\0';
}

StatusDialog* DialogOf(void* userData)
{
    return userData ? static_cast<PROGRESSINFO*>(userData)->statusDialog : nullptr;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The file an overwrite question is about: the text up to its first blank. Host names may hold
// blanks, so when the engine's own phrasing "<name> exists." is there the name is all before it.
std::string_view OverwrittenName(std::string_view text)
{
    constexpr std::string_view kExists = " exists.";
    const std::size_t exists = text.rfind(kExists);
    if (exists != std::string_view::npos && exists > 0) return text.substr(0, exists);
    return text.substr(0, text.find(' '));
}

// The sizes and dates of the file on disk and of the entry that would replace it; nothing when
// either is unknown.
std::string OverwriteDetailsFor(const std::string& dosPath)
{
    const vantzip::ZIPENTRYINFO* incoming = vantzip::EntryAskedAbout();
    const std::optional<host::FileStatus> existing = host::GetFileStatus(dosPath);
    if (incoming == nullptr || !existing) return {};
    return OverwriteDetails({existing->size, vantzip::zip::formatDateText(static_cast<std::time_t>(existing->mtime))},
                            {incoming->uncompressedSize, incoming->dateText});
}

int16_t AnswerOverwriteQuestion(std::string_view text, StatusDialog* dialog, char* captionOut)
{
    if (CurrentExtractOverwrite() == OverwriteMode::Never) return kAnswerNo;
    if (dialog == nullptr) {
        CopyCaption(captionOut, "Overwrite?");
        return kEngineAsks;
    }
    if (!dialog->PromptOverwrite()) return kAnswerYes;
    // The name as it is on disk: the user compares it with the file there.
    const std::string name(OverwrittenName(text));
    const int answer =
        AskOverwriteQuestion(dialog->Window(), true, dialog->AllowYesToAll(), "Overwrite file:\t" + name + "?",
                             "Confirm File Overwrite", OverwriteDetailsFor(name));
    switch (answer) {
        case kAnswerCancel:
            dialog->Cancel();
            return kAnswerCancel;
        case kAnswerYesToAll:
            dialog->SetPromptOverwrite(false);
            return kAnswerYes;
        case kAnswerNo:
            return kAnswerNo;
        default:
            return kAnswerYes;
    }
}

// The engine names the entry after this text (and says ": wrong password" after it when one was
// given); the name is kept for asking the password afterwards.
bool CollectEncryptedSkip(std::string_view text)
{
    constexpr std::string_view kSkipping = "Skipping encrypted file ";
    constexpr std::string_view kWrongPassword = ": wrong password";
    std::vector<std::string>* skips = EngineState().encryptedSkips;
    if (skips == nullptr || !StartsWith(text, kSkipping) || text.size() == kSkipping.size()) return false;
    std::string_view name = text.substr(kSkipping.size());
    if (name.size() > kWrongPassword.size() && name.substr(name.size() - kWrongPassword.size()) == kWrongPassword)
        name.remove_suffix(kWrongPassword.size());
    skips->emplace_back(name);
    return true;
}

int16_t AnswerResultNotice(int16_t style, int16_t code, std::string_view text)
{
    switch (code) {
        case 3: {
            std::string message = "%1 is not a ZIP file.";
            message.replace(0, 2, host::ShownPath(CurrentArchiveName(), CurrentSettings().General.ShowHostPaths));
            host::StopBox(message);
            EngineState().failureTold = true;
            return 1;
        }
        case 9:
        case 12:
        case 40:
        case 44:
        case 48:
        case 49:
            return 1;
        case 11:
            return static_cast<int16_t>(host::MessageBox(NumberedMessage(kMsgNoFilesToExtract), "Kelmar",
                                                         host::Buttons::Ok, host::Icon::Exclamation));
        case 41:
            if (CollectEncryptedSkip(text)) return 1;
            return static_cast<int16_t>(host::MessageBox(NumberedMessage(kMsgSkippingEncrypted), "Kelmar",
                                                         host::Buttons::OkCancel, host::Icon::Stop));
        default:
            // The engine's own notices name it; they have been dealt with already. So has a failure
            // that an earlier message of this call told (the entry's "Bad CRC: name").
            if (StartsWith(text, "VantZip") || EngineState().entryFailureTold) return 1;
            EngineState().failureTold = true;
            return static_cast<int16_t>(host::MessageBox(RequestForStyle(std::string(text), "Kelmar", style)));
    }
}

int16_t AnswerWarning(std::string_view text, char* captionOut)
{
    constexpr std::string_view kLeftAs = "new zip file left as:";
    if (EndsWith(text, "empty") || text.find("has a preamble of") != std::string_view::npos ||
        text.find("garbage at end") != std::string_view::npos || StartsWith(text, "name not matched"))
        return 1;
    if (StartsWith(text, kLeftAs)) {
        std::string_view rest = text.substr(kLeftAs.size());
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        RemoveNamedFile(std::string(rest));
        return 1;
    }
    CopyCaption(captionOut, "Kelmar Warning");
    return kEngineAsks;
}

constexpr std::string_view kRefusedPrefix = "VantZip: skipped ";
constexpr std::size_t kMostEntriesNamed = 20;

// "VantZip: skipped <name>: <why>" becomes "<name> (<why>)" for the message after the call.
void RememberRefusedEntry(std::string_view text)
{
    text.remove_prefix(kRefusedPrefix.size());
    const std::size_t colon = text.rfind(": ");
    std::string line(text.substr(0, colon));
    if (colon != std::string_view::npos) line += " (" + std::string(text.substr(colon + 2)) + ")";
    EngineState().refusedEntries.push_back(std::move(line));
}

// An engine message with OK only tells of an entry that failed ("Bad CRC: name", "Disk full:
// name"): shown as an error, it is the one message of that failure.
bool IsFailureMessage(int16_t style)
{
    return (style & 0x0F) == 0;
}

int16_t ShowEngineMessage(int16_t style, std::string_view text, StatusDialog* dialog)
{
    if (IsFailureMessage(style)) {
        EngineState().failureTold = true;
        EngineState().entryFailureTold = true;
        host::MessageBox(std::string(text), "Kelmar Message", host::Buttons::Ok, host::Icon::Stop);
        return host::kIdOk;
    }
    // A platform box without owner: no status dialog parent, so it shows even while the main
    // window is disabled.
    const int answer =
        host::MessageBox(RequestForStyle(std::string(text), "Kelmar Message", style | kInformationIconBit));
    if (answer == host::kIdCancel && dialog != nullptr) return dialog->Cancel() ? host::kIdCancel : host::kIdOk;
    return static_cast<int16_t>(answer);
}

}  // namespace

std::string EntryListMessage(int messageId, const std::vector<std::string>& entries)
{
    std::string names;
    for (std::size_t i = 0; i < entries.size() && i < kMostEntriesNamed; ++i) names += "\n" + entries[i];
    if (entries.size() > kMostEntriesNamed)
        names += "\n" + std::string(ResourceString(IDS_MORE_ENTRIES)) + " " +
                 std::to_string(entries.size() - kMostEntriesNamed);
    std::string text = ResourceString(messageId);
    text.replace(text.find("%1"), 2, names);
    return text;
}

int16_t ItemProgressProc(int32_t /*first*/, int32_t percent, void* userData)
{
    if (userData == nullptr) return kContinue;
    const PROGRESSINFO& progress = *static_cast<PROGRESSINFO*>(userData);
    host::DispatchWaitingMessages();
    StatusDialog* dialog = progress.statusDialog;
    if (dialog == nullptr) return kContinue;
    if (dialog->IsCancelled()) return kStop;
    const double counted = ItemBytesDone(progress, percent);
    const double fraction = progress.bytesTotal == 0 ? 1.0
                                                     : (static_cast<double>(progress.bytesDone) + counted) /
                                                           static_cast<double>(progress.bytesTotal);
    // Sizes from an archive can add up past what the total says (or wrap); the gauge reads full then.
    dialog->SetGauge(static_cast<int>(std::trunc(100.0 * std::clamp(fraction, 0.0, 1.0))));
    return kContinue;
}

int16_t StatusProc(const char* text, int32_t value, void* userData)
{
    if (userData == nullptr) return kContinue;
    host::DispatchWaitingMessages();
    StatusDialog* dialog = DialogOf(userData);
    if (dialog == nullptr) return kContinue;
    ENGINESTATE& state = EngineState();
    bool wiping = false;
    if (value >= state.baseShare) {
        state.itemShare = value - state.baseShare;
    } else {
        // A value falling behind the base marks the engine preparing a new disk.
        state.itemShare = 0;
        if (state.baseShare > 0) {
            dialog->SetItemText("Wiping disk...");
            wiping = true;
        }
    }
    if (state.aggregateMode && !wiping) {
        const std::string itemText = text ? text : "";
        if (itemText.empty() && dialog->MultiVolume())
            dialog->SetItemText("Preparing for multi-volume operation...");
        else
            dialog->SetItemText(itemText);
    }
    return dialog->IsCancelled() ? kStop : kContinue;
}

int16_t MessageProc(int16_t kind, int16_t style, int16_t code, int16_t detail, const char* text, char* captionOut,
                    void* userData)
{
    const std::string_view message = text ? text : "";
    StatusDialog* dialog = DialogOf(userData);
    switch (kind) {
        case kMessageOverwrite:
            return AnswerOverwriteQuestion(message, dialog, captionOut);
        case kMessageResult:
            return AnswerResultNotice(style, code, message);
        case kMessageWarning:
            return AnswerWarning(message, captionOut);
        case kMessageGeneral:
            // The engine's account of a file that is no archive stays unshown: the result notice that
            // follows says it in the program's words, once, also for a name not ending in zip (a
            // .tar.gz chosen in File Open; answering Cancel here would leave the open silent).
            if (detail == -1 && StartsWith(message, "VantZip")) return host::kIdOk;
            if (detail == -1 && NonZipListingFlag()) return host::kIdCancel;
            if (StartsWith(message, kRefusedPrefix)) {
                RememberRefusedEntry(message);
                return host::kIdOk;
            }
            return ShowEngineMessage(style, message, dialog);
        default:
            return ShowEngineMessage(style, message, dialog);
    }
}

}  // namespace kelmar
