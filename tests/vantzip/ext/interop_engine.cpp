/*
 * Turns plain arguments into a ZIPCMD or UNZIPCMD, runs DZIP or DUNZIP, and returns the result
 * code together with the messages reported on the way. Prepare points the command at the message
 * vector inside the object being returned, and RecordMessage appends to it while the engine runs.
 * Listing takes several engine calls: a count first, then one call for each entry.
 */
#include "interop_engine.h"

namespace vantzip::exttest {

std::string EngineCall::Describe() const
{
    std::string text = "result " + std::to_string(result);
    for (const EngineMessage& m : messages) {
        text += "\n  message kind " + std::to_string(m.kind) + " code " + std::to_string(m.code) + ": " + m.text;
    }
    return text;
}

namespace {

// Records every message; answers questions so that the call goes on: Yes to overwriting,
// OK to anything else.
int16_t RecordMessage(int16_t kind, int16_t, int16_t code, int16_t, const char* text, char*, void* userData)
{
    auto* messages = static_cast<std::vector<EngineMessage>*>(userData);
    // Constructing a std::string from a null pointer is undefined, so a null text is stored as an
    // empty one.
    messages->push_back({kind, code, text ? text : ""});
    return kind == 8 ? 6 : 1;
}

// Archive, password (its length in the record's length field) and the recording procedure.
template <typename Command>
void Prepare(Command& cmd, const std::string& dosArchive, uint16_t Command::*passwordLength,
             const std::string& password, std::vector<EngineMessage>& messages)
{
    cmd.archive = dosArchive;
    // With an empty password both fields keep their defaults. The length field is passed as a
    // member pointer because ZIPCMD and UNZIPCMD name it differently. It has 16 bits, so a
    // password must stay below 65536 bytes.
    if (!password.empty()) {
        cmd.*passwordLength = uint16_t(password.size());
        cmd.password = password;
    }
    cmd.messageProc = RecordMessage;
    // The engine gets a bare pointer, so the vector must stay in place until the call returns.
    cmd.messageUserData = &messages;
}

}  // namespace

EngineCall AddFiles(const std::string& dosArchive, const std::vector<std::string>& items, int level, bool recurse,
                    const std::string& password)
{
    EngineCall call;
    ZIPCMD cmd;
    Prepare(cmd, dosArchive, &ZIPCMD::encryption, password, call.messages);
    cmd.function = kZipAdd;
    cmd.items = items;
    cmd.addMarker = 1;
    cmd.recurse = recurse ? 1 : 0;
    cmd.compressionLevel = uint16_t(level);
    cmd.quiet = 1;
    call.result = DZIP(cmd);
    return call;
}

Listing ListArchive(const std::string& dosArchive)
{
    Listing listing;
    UNZIPCMD count;
    Prepare(count, dosArchive, &UNZIPCMD::decryption, {}, listing.call.messages);
    count.function = kUnzipCount;
    count.quiet = 1;
    listing.call.result = DUNZIP(count);
    // A failed count leaves the entries empty.
    if (listing.call.result != 0) return listing;
    for (uint64_t i = 0; i < count.countOrSize; ++i) {
        // Both objects are fresh on every pass. No index is handed over, so the loop relies on
        // each call answering with the following entry.
        ZIPENTRYINFO info;
        UNZIPCMD next;
        next.function = kUnzipNextEntry;
        next.archive = dosArchive;
        next.info = &info;
        next.quiet = 1;
        int rc = DUNZIP(next);
        if (rc != 0) {
            // The next-entry calls have no message procedure, so a failure is noted by hand with
            // kind -1. The result stays 0: if the third of three calls fails, the listing holds
            // two entries and the message "next entry 2 answered ...".
            listing.call.messages.push_back(
                {-1, rc, "next entry " + std::to_string(i) + " answered " + std::to_string(rc)});
            break;
        }
        listing.entries.push_back(std::move(info));
    }
    return listing;
}

EngineCall ExtractArchive(const std::string& dosArchive, const std::string& dosDestination, const std::string& password,
                          bool testOnly)
{
    EngineCall call;
    UNZIPCMD cmd;
    Prepare(cmd, dosArchive, &UNZIPCMD::decryption, password, call.messages);
    cmd.function = kUnzipExtract;
    cmd.items = {"*.*"};
    cmd.destination = dosDestination;
    cmd.overwrite = 1;
    cmd.testOnly = testOnly ? 1 : 0;
    cmd.recurse = 1;
    call.result = DUNZIP(cmd);
    return call;
}

EngineCall TestArchive(const std::string& dosArchive, const std::string& password)
{
    return ExtractArchive(dosArchive, "", password, true);
}

}  // namespace vantzip::exttest
