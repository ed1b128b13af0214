/*
 * Turns each request into an UNZIPCMD for DUNZIP and its result code into an Outcome. Host paths
 * become DOS paths on the way in, and the paths in overwrite questions are turned back. During a
 * call the engine comes back through OnMessage, OnStatus and OnItemProgress, which find the
 * caller's listener in a CallContext on the stack. ReadListing fills the entries that FileCount
 * and HasEncryptedEntries look at, so it has to run before their answers mean anything.
 */
#include "sfx/sfxarchive.h"

#include "sfx/selfpath.h"
#include "sfx/stubtexts.h"

#include "host/drives.h"
#include "host/prompter.h"
#include "vantzip/reporter.h"
#include "vantzip/resultcodes.h"
#include "vantzip/vantzip.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelmar::sfx {

namespace {

constexpr std::string_view kOverwriteSuffix = " exists. Overwrite?";

// What the procedures of one engine call need.
struct CallContext {
    ExtractionListener* listener = nullptr;
    OverwriteMode overwrite = OverwriteMode::Ask;
    // Counted by OnMessage during the call; Extract copies it to m_keptExisting afterwards.
    std::size_t keptExisting = 0;
};

int16_t AnswerOf(OverwriteAnswer answer)
{
    switch (answer) {
        case OverwriteAnswer::Yes:
            return host::kIdYes;
        case OverwriteAnswer::YesToAll:
            return host::kIdYesToAll;
        case OverwriteAnswer::No:
            return host::kIdNo;
        case OverwriteAnswer::Cancel:
            return host::kIdCancel;
    }
    // Reached just for a value outside the enumeration; No leaves the file alone.
    return host::kIdNo;
}

// The engine asks "<dos path> exists. Overwrite?"; the listener is asked with the host path.
std::string HostPathInQuestion(std::string_view text)
{
    // The size test comes first because the subtraction would wrap on a text shorter than the
    // suffix. "C:\a.txt exists. Overwrite?" leaves "C:\a.txt" for the conversion; a text with
    // another ending is converted whole.
    if (text.size() >= kOverwriteSuffix.size() &&
        text.substr(text.size() - kOverwriteSuffix.size()) == kOverwriteSuffix)
        text.remove_suffix(kOverwriteSuffix.size());
    auto hostPath = host::DosToHost(text);
    // A path without a host form is shown as the engine wrote it, so the question still names the
    // file.
    return hostPath ? *hostPath : std::string(text);
}

// The engine's message callback. An overwrite question returns the button that stands for the
// answer, any other kind returns OK. The user pointer has to be the CallContext that Attach
// stored.
int16_t OnMessage(int16_t kind, int16_t, int16_t, int16_t, const char* text, char*, void* user)
{
    auto& context = *static_cast<CallContext*>(user);
    if (kind == vantzip::kMessageOverwrite) {
        // Never is settled here without troubling the listener. Both this No and one given by the
        // user count as a kept file; Cancel does not.
        const OverwriteAnswer answer = context.overwrite == OverwriteMode::Never
                                           ? OverwriteAnswer::No
                                           : context.listener->AskOverwrite(HostPathInQuestion(text));
        if (answer == OverwriteAnswer::No) ++context.keptExisting;
        return AnswerOf(answer);
    }
    // Warnings stop nothing; the usual one calls the stub in front of the archive a preamble.
    if (kind != vantzip::kMessageWarning) context.listener->Report(text);
    return host::kIdOk;
}

int16_t OnStatus(const char* text, int32_t percent, void* user)
{
    // A listener's true becomes 1, the request to stop; OnItemProgress passes on Poll in the same
    // way.
    return static_cast<CallContext*>(user)->listener->Progress(text, int(percent)) ? 1 : 0;
}

int16_t OnItemProgress(int32_t, int32_t, void* user)
{
    return static_cast<CallContext*>(user)->listener->Poll() ? 1 : 0;
}

// Stores plain pointers to the context, so it must outlive the DUNZIP call; the callers keep both
// as locals of one function.
void Attach(vantzip::UNZIPCMD& cmd, CallContext& context)
{
    cmd.messageProc = OnMessage;
    cmd.messageUserData = &context;
    cmd.statusProc = OnStatus;
    cmd.statusUserData = &context;
    cmd.itemProgressProc = OnItemProgress;
    cmd.itemProgressUserData = &context;
}

// Codes that end the whole run, not just one entry. Lack of memory and a refused command are among
// them, so BadArchive is wider than a damaged file.
bool IsBadArchive(int code)
{
    switch (code) {
        case vantzip::kUnzipUnexpectedEnd:
        case vantzip::kUnzipStructure:
        case vantzip::kUnzipMemory:
        case vantzip::kUnzipFileNotFound:
        case vantzip::kUnzipOpenFailure:
        case vantzip::kUnzipSyntax:
            return true;
        default:
            return false;
    }
}

// An archive with no matching files counts as Done, and both cancel codes as Stopped. A code that
// is not named here or in IsBadArchive becomes SomeFailed, which also catches codes added to the
// engine later.
Outcome OutcomeOf(int code)
{
    if (code == vantzip::kUnzipOk || code == vantzip::kUnzipNoFiles) return Outcome::Done;
    if (code == vantzip::kUnzipCancelled || code == vantzip::kUnzipOperationCancelled) return Outcome::Stopped;
    return IsBadArchive(code) ? Outcome::BadArchive : Outcome::SomeFailed;
}

SfxEntry EntryOf(const vantzip::ZIPENTRYINFO& info)
{
    SfxEntry entry;
    entry.name = info.name;
    entry.size = info.uncompressedSize;
    entry.compressedSize = info.compressedSize;
    entry.dateText = info.dateText;
    entry.encrypted = (info.attributes & vantzip::kEntryEncrypted) != 0;
    // A directory is known by its trailing slash: "docs/" is one, "docs/a.txt" is a file. The
    // empty test guards back(), which must not be called on an empty string.
    entry.directory = !info.name.empty() && info.name.back() == '/';
    return entry;
}

// The DOS form of a host path, or a report why there is none.
std::optional<std::string> DosPathOf(const std::string& hostPath, ExtractionListener& listener)
{
    // Made absolute first, so a relative path is taken from the current directory; the report
    // shows the path as it was given.
    auto dos = host::HostToDos(AbsolutePath(hostPath));
    if (!dos) listener.Report(Fill(kNoDosForm, hostPath));
    return dos;
}

void SetPassword(vantzip::UNZIPCMD& cmd, const std::string& password)
{
    // The length is capped at 65535 because a plain cast would wrap: 65536 characters would turn
    // into 0, the value for no password.
    cmd.decryption = uint16_t(std::min<std::size_t>(password.size(), UINT16_MAX));
    if (!password.empty()) cmd.password = password;
}

}  // namespace

// A stopped run shares status 1 with failed files, so a script cannot tell the two apart by the
// number.
int ExitCodeOf(Outcome outcome)
{
    switch (outcome) {
        case Outcome::Done:
            return kExitDone;
        case Outcome::SomeFailed:
        case Outcome::Stopped:
            return kExitSomeFailed;
        case Outcome::BadArchive:
            return kExitBadArchiveOrArguments;
    }
    return kExitBadArchiveOrArguments;
}

SfxArchive::SfxArchive(std::string hostPath) : m_hostPath(std::move(hostPath)) {}

// Asks the engine for the number of entries, then fetches them one at a time. Old entries are
// dropped first, so a second call does not double the list. One failing entry makes the whole
// listing fail.
bool SfxArchive::ReadListing(ExtractionListener& listener)
{
    m_entries.clear();
    auto dos = DosPathOf(m_hostPath, listener);
    if (!dos) return false;
    CallContext context{&listener};
    vantzip::UNZIPCMD count;
    count.function = vantzip::kUnzipCount;
    count.archive = *dos;
    Attach(count, context);
    if (vantzip::DUNZIP(count) != vantzip::kUnzipOk) return false;
    // Each pass sends a fresh command without an index; the engine itself keeps the place in the
    // listing, so these calls must follow one another undisturbed.
    for (uint64_t i = 0; i < count.countOrSize; ++i) {
        vantzip::ZIPENTRYINFO info;
        vantzip::UNZIPCMD next;
        next.function = vantzip::kUnzipNextEntry;
        next.archive = *dos;
        next.info = &info;
        Attach(next, context);
        if (vantzip::DUNZIP(next) != vantzip::kUnzipOk) return false;
        m_entries.push_back(EntryOf(info));
    }
    return true;
}

bool SfxArchive::HasEncryptedEntries() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const SfxEntry& e) { return e.encrypted; });
}

std::size_t SfxArchive::FileCount() const
{
    return std::count_if(m_entries.begin(), m_entries.end(), [](const SfxEntry& e) { return !e.directory; });
}

// Runs the extraction function with testOnly set and no destination. It leaves m_keptExisting as
// it was.
Outcome SfxArchive::Test(const std::string& password, ExtractionListener& listener)
{
    auto dos = DosPathOf(m_hostPath, listener);
    if (!dos) return Outcome::BadArchive;
    CallContext context{&listener};
    vantzip::UNZIPCMD cmd;
    cmd.function = vantzip::kUnzipExtract;
    cmd.archive = *dos;
    cmd.items = {"*.*"};
    cmd.testOnly = 1;
    cmd.destination = "";
    SetPassword(cmd, password);
    Attach(cmd, context);
    return OutcomeOf(vantzip::DUNZIP(cmd));
}

Outcome SfxArchive::Extract(const ExtractOptions& options, ExtractionListener& listener)
{
    auto dos = DosPathOf(m_hostPath, listener);
    if (!dos) return Outcome::BadArchive;
    auto destination = DosPathOf(options.destination, listener);
    // The archive itself is fine here, so this is SomeFailed and not BadArchive.
    if (!destination) return Outcome::SomeFailed;
    CallContext context{&listener, options.overwrite};
    vantzip::UNZIPCMD cmd;
    cmd.function = vantzip::kUnzipExtract;
    cmd.archive = *dos;
    cmd.items = {"*.*"};
    cmd.destination = *destination;
    // Set for Always alone. Ask and Never both leave it off, so that the engine puts its question
    // to OnMessage, where the two part.
    cmd.overwrite = options.overwrite == OverwriteMode::Always;
    SetPassword(cmd, options.password);
    Attach(cmd, context);
    const Outcome outcome = OutcomeOf(vantzip::DUNZIP(cmd));
    // Stored whatever the outcome, so a stopped run still tells how many files it kept.
    m_keptExisting = context.keptExisting;
    return outcome;
}

}  // namespace kelmar::sfx
