// The records the bridge operations send to the engine, and how they read its results.

#include "bridge/bridge.h"
#include "bridge/callbacks.h"
#include "bridge/enginestate.h"
#include "bridge/progressinfo.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/bridge/expectedbox.h"
#include "tests/bridge/recordingengine.h"
#include "appcore/settings.h"
#include "appcore/tempdirs.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;
using testing::Box;
using testing::RecordingEngine;

// Runs the bridge's archive operations against a recording engine and checks both directions: the
// ZIPCMD or UNZIPCMD record an operation fills, and the return value or message box that the
// engine's numeric result turns into. A test sets preferences or engine state, queues engine
// answers and expected boxes, calls the operation, then reads the recorded call. Queued answers
// are used up in order, one per engine call, and a call with none queued succeeds. Settings and
// engine state are reached through free functions rather than passed in, so the fixture has to
// give each test a known start.
class BridgeTest : public host::testing::TempDrivesTest {
protected:
    // As a member this is built before SetUp runs and destroyed after TearDown, even when an
    // ASSERT ends a test early. Tests change CurrentSettings() and put nothing back themselves.
    kelmar::testing::ScopedSettings m_settings;

    void SetUp() override
    {
        TempDrivesTest::SetUp();
        // Passwords, the current archive name and the non-zip flag live in the engine state and
        // outlast a call. Without this reset, a password left by one test would break another that
        // expects an empty password field.
        ResetEngineState();
    }
    void TearDown() override
    {
        // The reset comes before the base class teardown, the reverse of SetUp, so the engine
        // state is cleared while the test drives still exist.
        ResetEngineState();
        TempDrivesTest::TearDown();
    }

    // Adds to a fixed archive, so that a test only names what it varies; everything else in the
    // record then comes from the preferences, the engine state or the defaults. The result of
    // AddEntries is passed back unchanged for tests that check it.
    bool Add(const std::vector<std::string>& items, uint16_t multiVolume = 0, bool quiet = false)
    {
        // Designated initialisers must follow the order in which the members are declared, here
        // and in the longer calls below; swapping two of them does not compile.
        return AddEntries({.archive = "c:\\a.zip",
                           .items = items,
                           .progress = &progress,
                           .multiVolumeOptions = multiVolume,
                           .quiet = quiet});
    }

    // No operation takes the engine as an argument; the fixture object only has to exist while
    // they run. GoogleTest builds a new fixture for each test, so the call lists start empty.
    RecordingEngine engine;
    ScriptedPrompter prompter;
    // Its address is what matters in most of these tests: the records must carry exactly this
    // pointer as user data, since the callbacks get their progress record back through it.
    PROGRESSINFO progress;
};

TEST_F(BridgeTest, AddFillsEveryFieldFromCallerAndSettings)
{
    // Compression and hidden files are not arguments of AddEntries, so these two values can reach
    // the record only through the preferences.
    CurrentSettings().Archive.Compression = 9;
    CurrentSettings().FileManager.SetShowHiddenFiles(true);
    ASSERT_TRUE(AddEntries({.archive = "c:\\data\\a.zip",
                            .items = {"c:\\src\\x.c", "c:\\src\\y z.c"},
                            .progress = &progress,
                            .recurse = true,
                            .noPaths = true,
                            .relativePaths = true,
                            .noDirEntries = true,
                            .comment = "note"}));
    // An ASSERT rather than an EXPECT, because indexing an empty call list on the next line would
    // be undefined behaviour.
    ASSERT_EQ(engine.zipCalls.size(), 1u);
    const vantzip::ZIPCMD& cmd = engine.zipCalls[0];
    EXPECT_EQ(cmd.recordSize, 112);
    EXPECT_EQ(cmd.function, vantzip::kZipAdd);
    EXPECT_EQ(cmd.archive, "c:\\data\\a.zip");
    // Items travel as separate strings, so a name with a blank such as "y z.c" stays one item and
    // needs no quoting.
    EXPECT_EQ(cmd.items, (std::vector<std::string>{"c:\\src\\x.c", "c:\\src\\y z.c"}));
    EXPECT_EQ(cmd.addMarker, 1);
    EXPECT_EQ(cmd.recurse, 1);
    EXPECT_EQ(cmd.noPaths, 1);
    EXPECT_EQ(cmd.subOptions, 1);
    EXPECT_EQ(cmd.noDirEntries, 1);
    EXPECT_EQ(cmd.commentGiven, 1);
    EXPECT_EQ(cmd.comment, "note");
    EXPECT_EQ(cmd.compressionLevel, 9);
    EXPECT_EQ(cmd.quiet, 0);
    EXPECT_EQ(cmd.includeHiddenSystem, 1);
    EXPECT_EQ(cmd.multiVolumeOptions, 0);
    EXPECT_EQ(cmd.statusProc, &StatusProc);
    EXPECT_EQ(cmd.itemProgressProc, &ItemProgressProc);
    EXPECT_EQ(cmd.messageProc, &MessageProc);
    // All three callbacks get the same progress record. The procedures cast nothing else out of
    // this pointer, so a record that mixed up the user data would send progress or messages to the
    // wrong dialog.
    EXPECT_EQ(cmd.statusUserData, &progress);
    EXPECT_EQ(cmd.itemProgressUserData, &progress);
    EXPECT_EQ(cmd.messageUserData, &progress);
    // An add also leaves its archive as the current one. The message procedure relies on that name
    // when it reports that a file is not a ZIP file.
    EXPECT_EQ(CurrentArchiveName(), "c:\\data\\a.zip");
}

TEST_F(BridgeTest, EveryRecordTakesThePatternCaseFromThePreference)
{
    // Both values are tried, so that a field left at its default fails in one of the two rounds
    // whichever default it has.
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase);
        CurrentSettings().Archive.PatternsIgnoreCase = ignoreCase;
        // The recorded calls are cleared in each round; otherwise the counts below would be 4 in
        // the second round and the first round's records would be compared with the wrong
        // preference.
        engine.zipCalls.clear();
        engine.unzipCalls.clear();
        Add({"x"});
        DeleteEntries("c:\\a.zip", {"x"}, &progress);
        CountMatching("c:\\a.zip", "*.c", true, false);
        ExtractEntries({.archive = "c:\\a.zip", .items = {"x"}, .destination = "c:\\out", .progress = &progress});
        // Add and delete each send one zip record, the count and the extraction one unzip record
        // each, which gives two of either kind.
        ASSERT_EQ(engine.zipCalls.size(), 2u);
        ASSERT_EQ(engine.unzipCalls.size(), 2u);
        for (const auto& cmd : engine.zipCalls) EXPECT_EQ(cmd.patternsIgnoreCase, ignoreCase ? 1 : 0);
        for (const auto& cmd : engine.unzipCalls) EXPECT_EQ(cmd.patternsIgnoreCase, ignoreCase ? 1 : 0);
    }
}

TEST_F(BridgeTest, IncludeAndExcludeListsTurnSeparatorsIntoBlanks)
{
    struct Case {
        std::string include, exclude;
        uint16_t includeGiven;
        std::optional<std::string> includeList;
        uint16_t excludeGiven;
        std::optional<std::string> excludeList;
    };
    // The characters | ; , and : all count as separators and each becomes one blank:
    // "*.c;*.h,*.txt" is sent as "*.c *.h *.txt". The flag and the list go together, so a flag of
    // 0 comes with no list at all.
    const Case cases[] = {
        {"*.*", "", 1, "*.*", 0, std::nullopt},
        {"", "*.obj|*.bak", 0, std::nullopt, 1, "*.obj *.bak"},
        {"*.c;*.h,*.txt", "a:b", 1, "*.c *.h *.txt", 1, "a b"},
    };
    for (const Case& c : cases) {
        CurrentSettings().Archive.AddInclude = c.include;
        CurrentSettings().Archive.AddExclude = c.exclude;
        ASSERT_TRUE(Add({"x"}));
        const vantzip::ZIPCMD& cmd = engine.zipCalls.back();
        EXPECT_EQ(cmd.includeGiven, c.includeGiven) << c.include;
        EXPECT_EQ(cmd.includeList, c.includeList) << c.include;
        EXPECT_EQ(cmd.excludeGiven, c.excludeGiven) << c.exclude;
        EXPECT_EQ(cmd.excludeList, c.excludeList) << c.exclude;
    }
    // The conversion must work on a copy. The preference still holds the separators as the user
    // typed them after the last case.
    EXPECT_EQ(CurrentSettings().Archive.AddInclude, "*.c;*.h,*.txt");
}

TEST_F(BridgeTest, AddFunctionFollowsAddOverwrite)
{
    // Only IfNewer selects another engine function. Never and Prompt still send a plain add, the
    // same as Always.
    const std::pair<OverwriteMode, uint16_t> cases[] = {
        {OverwriteMode::Always, vantzip::kZipAdd},
        {OverwriteMode::Never, vantzip::kZipAdd},
        {OverwriteMode::Prompt, vantzip::kZipAdd},
        {OverwriteMode::IfNewer, vantzip::kZipAddIfNewer},
    };
    for (auto [mode, function] : cases) {
        CurrentSettings().Archive.AddOverwrite = mode;
        ASSERT_TRUE(Add({"x"}));
        EXPECT_EQ(engine.zipCalls.back().function, function) << static_cast<int>(mode);
    }
}

TEST_F(BridgeTest, TemporaryDirectoryRuleOfAdds)
{
    struct Case {
        bool useTemporary;
        uint16_t multiVolume;
        uint16_t useTempFlag, inPlaceFlag;
        bool tempSet;
    };
    // For an ordinary add exactly one of the two flags is 1: the temporary directory when the
    // preference is on, changing in place when it is off. A multi-volume add sends both as 0, yet
    // the directory itself still follows the preference, as the third row shows.
    const Case cases[] = {
        {true, 0, 1, 0, true},
        {false, 0, 0, 1, false},
        {true, vantzip::kMultiVolume, 0, 0, true},
        {false, vantzip::kMultiVolumeWipe, 0, 0, false},
    };
    const std::string temp = TempDirectory(false, true);
    for (const Case& c : cases) {
        CurrentSettings().Archive.UseTemporary = c.useTemporary;
        ASSERT_TRUE(Add({"x"}, c.multiVolume));
        const vantzip::ZIPCMD& cmd = engine.zipCalls.back();
        EXPECT_EQ(cmd.useTempDirectory, c.useTempFlag);
        EXPECT_EQ(cmd.changeInPlace, c.inPlaceFlag);
        EXPECT_EQ(cmd.multiVolumeOptions, c.multiVolume);
        EXPECT_EQ(cmd.tempDirectory, c.tempSet ? std::optional<std::string>(temp) : std::nullopt);
    }
}

TEST_F(BridgeTest, AddResults)
{
    struct Case {
        int result;
        bool quiet;
        bool returned;
        bool message;
    };
    // Results 9 and 12 count as success along with 0. Result 13 appears twice to show that quiet
    // holds back only the box; the caller still gets false.
    const Case cases[] = {
        {0, false, true, false},  {9, false, true, false},  {12, false, true, false},
        {13, false, false, true}, {13, true, false, false}, {21, false, false, true},
    };
    for (const Case& c : cases) {
        // The box has to be scripted before the call, because AddEntries shows it before it
        // returns. The Remaining check below then proves that it was really asked for.
        if (c.message) prompter.Expect(Box("Unable to add file to archive", host::Icon::Stop), host::kIdOk);
        engine.Answer(c.result);
        EXPECT_EQ(Add({"x"}, 0, c.quiet), c.returned) << c.result;
        EXPECT_EQ(engine.zipCalls.back().quiet, c.quiet ? 1 : 0);
        EXPECT_EQ(prompter.Remaining(), 0u) << c.result;
    }
}

TEST_F(BridgeTest, DeleteSendsNoPasswordAndUsesTheTemporaryDirectory)
{
    // Both lines set up the opposite of what the record should contain: a stored encryption
    // password that must not be sent, and a preference against the temporary directory that a
    // delete must ignore.
    SetEncryptPassword("secret");
    CurrentSettings().Archive.UseTemporary = false;
    ASSERT_TRUE(DeleteEntries("c:\\a.zip", {"src\\a.c", "b.txt"}, &progress));
    const vantzip::ZIPCMD& cmd = engine.zipCalls.back();
    EXPECT_EQ(cmd.function, vantzip::kZipDelete);
    EXPECT_EQ(cmd.items, (std::vector<std::string>{"src\\a.c", "b.txt"}));
    EXPECT_EQ(cmd.encryption, 0);
    EXPECT_EQ(cmd.password, std::nullopt);
    EXPECT_EQ(cmd.useTempDirectory, 1);
    EXPECT_EQ(cmd.tempDirectory, TempDirectory(false, true));
    EXPECT_EQ(cmd.addMarker, 0);
    EXPECT_EQ(cmd.messageUserData, &progress);

    // Deleting treats 12 as success, as adding does, and shows no box for it. Result 2 brings the
    // box and false.
    engine.Answer(12);
    EXPECT_TRUE(DeleteEntries("c:\\a.zip", {"x"}, &progress));
    prompter.Expect(Box("Unable to delete file(s) from archive", host::Icon::Stop), host::kIdOk);
    engine.Answer(2);
    EXPECT_FALSE(DeleteEntries("c:\\a.zip", {"x"}, &progress));
}

TEST_F(BridgeTest, IsMultiVolumeAsksAnAddThatCannotChangeAnything)
{
    // These values differ from what the probe would leave behind: it names other archives, and a
    // .zip name clears the flag in a listing. Both must be unchanged at the end, so a probe never
    // disturbs the archive the user has open.
    EngineState().currentArchiveName = "c:\\other.zip";
    EngineState().nonZipListingFlag = true;
    // Only result 21 means that the archive is multi-volume. Success and 12 both mean that it is
    // not.
    engine.Answer(21);
    EXPECT_TRUE(IsMultiVolume("a:\\disk.zip"));
    engine.Answer(0);
    EXPECT_FALSE(IsMultiVolume("c:\\plain.zip"));
    engine.Answer(12);
    EXPECT_FALSE(IsMultiVolume("c:\\plain.zip"));
    const vantzip::ZIPCMD& cmd = engine.zipCalls.back();
    EXPECT_EQ(cmd.function, vantzip::kZipAdd);
    // The one item, x.x, is also on the exclude list, so the engine has nothing left to add and
    // the archive stays as it is.
    EXPECT_EQ(cmd.items, std::vector<std::string>{"x.x"});
    EXPECT_EQ(cmd.excludeGiven, 1);
    EXPECT_EQ(cmd.excludeList, "x.x");
    EXPECT_EQ(cmd.quiet, 1);
    EXPECT_EQ(cmd.messageProc, &MessageProc);
    // With no progress record the callbacks have no status dialog to update or cancel, which suits
    // a question asked in the background.
    EXPECT_EQ(cmd.messageUserData, nullptr);
    EXPECT_EQ(cmd.statusUserData, nullptr);
    EXPECT_EQ(CurrentArchiveName(), "c:\\other.zip");
    EXPECT_TRUE(NonZipListingFlag());
}

TEST_F(BridgeTest, CountEntriesMarksListingsOfNonZipFiles)
{
    // The engine reports the count by writing into the record while its return value says only
    // whether the call worked. This answer serves one call, so the next count below reads 0.
    engine.AnswerUnzip([](vantzip::UNZIPCMD& cmd) {
        cmd.countOrSize = 7;
        return 0;
    });
    EXPECT_EQ(CountEntries("c:\\setup.exe", false), 7);
    // The name decides the flag: setup.exe does not end in .zip. The message procedure later uses
    // it to answer an engine complaint about a missing central directory without a box.
    EXPECT_TRUE(NonZipListingFlag());
    const vantzip::UNZIPCMD& cmd = engine.unzipCalls.back();
    EXPECT_EQ(cmd.function, vantzip::kUnzipCount);
    EXPECT_EQ(cmd.quiet, 1);
    EXPECT_EQ(cmd.messageProc, &MessageProc);
    EXPECT_EQ(cmd.itemProgressProc, nullptr);
    EXPECT_EQ(cmd.statusProc, nullptr);

    // The extension is compared without regard to case, so BACKUP.ZIP counts as a zip name.
    EXPECT_EQ(CountEntries("c:\\BACKUP.ZIP", true), 0);
    EXPECT_FALSE(NonZipListingFlag()) << "a .zip name clears the flag a non-zip listing left";
    EXPECT_EQ(engine.unzipCalls.back().quiet, 0);
    EXPECT_EQ(CurrentArchiveName(), "c:\\BACKUP.ZIP");

    // A failed count is -1, which keeps it apart from an archive where nothing matches. Callers
    // must test for it before using the number.
    engine.Answer(3);
    EXPECT_EQ(CountMatching("c:\\BACKUP.ZIP", "*.c", true, false), -1);
    EXPECT_FALSE(NonZipListingFlag());
    engine.Answer(29);
    EXPECT_EQ(CountEntries("c:\\x.zip", false), -1);
}

TEST_F(BridgeTest, CountMatchingAndNextEntryRecords)
{
    engine.AnswerUnzip([](vantzip::UNZIPCMD& cmd) {
        cmd.countOrSize = 3;
        return 0;
    });
    EXPECT_EQ(CountMatching("c:\\a.zip", "src\\*.*", false, true), 3);
    // Copied by value, so the record checked here cannot change or move when later calls are
    // recorded.
    const vantzip::UNZIPCMD count = engine.unzipCalls.back();
    EXPECT_EQ(count.function, vantzip::kUnzipCountMatching);
    EXPECT_EQ(count.items, std::vector<std::string>{"src\\*.*"});
    EXPECT_EQ(count.recurse, 0);
    EXPECT_EQ(count.matchingMarker, 1);
    EXPECT_EQ(count.quiet, 0);
    EXPECT_EQ(count.itemProgressProc, &ItemProgressProc);
    // The progress procedure is set but has no progress record. It accepts that and returns 0, so
    // the engine simply goes on.
    EXPECT_EQ(count.itemProgressUserData, nullptr);

    vantzip::ZIPENTRYINFO info;
    // The answer writes through the record's info pointer, and the name must turn up in the
    // caller's own object.
    engine.AnswerUnzip([](vantzip::UNZIPCMD& cmd) {
        cmd.info->name = "src/a.c";
        return 0;
    });
    EXPECT_TRUE(NextEntryInfo("c:\\a.zip", info));
    EXPECT_EQ(info.name, "src/a.c");
    EXPECT_EQ(engine.unzipCalls.back().function, vantzip::kUnzipNextEntry);
    EXPECT_EQ(engine.unzipCalls.back().quiet, 1);
    engine.Answer(25);
    EXPECT_FALSE(NextEntryInfo("c:\\a.zip", info));
}

TEST_F(BridgeTest, GetCommentWithoutCommentMakesOneCall)
{
    // A length of 0 is the engine's way of saying there is no comment. GetComment then succeeds,
    // skips the second call and leaves the caller's string alone, so callers who want it empty
    // must clear it first.
    std::string comment = "unchanged";
    EXPECT_TRUE(GetComment("c:\\a.zip", comment));
    EXPECT_EQ(comment, "unchanged");
    ASSERT_EQ(engine.unzipCalls.size(), 1u);
    EXPECT_EQ(engine.unzipCalls[0].function, vantzip::kUnzipCommentLength);
    EXPECT_EQ(engine.unzipCalls[0].messageProc, nullptr);
}

TEST_F(BridgeTest, GetCommentReadsTheTextInASecondCall)
{
    // The first answer gives the length, 5, from which GetComment sizes the buffer for the second
    // call.
    engine.AnswerUnzip([](vantzip::UNZIPCMD& cmd) {
        cmd.countOrSize = 5;
        return 0;
    });
    engine.AnswerUnzip([](vantzip::UNZIPCMD& cmd) {
        // Copies no more than the record announces, so a wrong size makes the comparison fail
        // instead of writing past the buffer. No terminating zero is written; the length comes
        // from the first call.
        std::memcpy(cmd.commentBuffer, "hello", std::min<uint64_t>(cmd.countOrSize, 5));
        return 0;
    });
    std::string comment;
    EXPECT_TRUE(GetComment("c:\\a.zip", comment));
    EXPECT_EQ(comment, "hello");
    ASSERT_EQ(engine.unzipCalls.size(), 2u);
    EXPECT_EQ(engine.unzipCalls[1].function, vantzip::kUnzipComment);
    EXPECT_EQ(engine.unzipCalls[1].countOrSize, 5u);
    EXPECT_EQ(engine.unzipCalls[1].messageProc, &MessageProc);

    // Round 0 fails the length query, round 1 lets it succeed and fails the reading. Both must end
    // alike: one box, false, and the caller's string untouched.
    for (int failingCall = 0; failingCall < 2; ++failingCall) {
        if (failingCall == 0) {
            engine.Answer(29);
        } else {
            engine.AnswerUnzip([](vantzip::UNZIPCMD& cmd) {
                cmd.countOrSize = 5;
                return 0;
            });
            engine.Answer(2);
        }
        prompter.Expect(Box("Unable to get comment from archive", host::Icon::Stop), host::kIdOk);
        comment = "kept";
        EXPECT_FALSE(GetComment("c:\\a.zip", comment));
        EXPECT_EQ(comment, "kept");
    }
}

TEST_F(BridgeTest, ExtractOverwriteFields)
{
    struct Case {
        OverwriteMode mode;
        bool testOnly;
        uint16_t overwrite, onlyNewer;
    };
    // IfNewer needs both flags, overwrite and onlyNewer. When only testing, onlyNewer is dropped,
    // because otherwise entries no newer than the files on disk would go untested. Never and
    // Prompt send 0 for both, which leaves the decision to the message procedure.
    const Case cases[] = {
        {OverwriteMode::Always, false, 1, 0}, {OverwriteMode::IfNewer, false, 1, 1},
        {OverwriteMode::IfNewer, true, 1, 0}, {OverwriteMode::Never, false, 0, 0},
        {OverwriteMode::Prompt, false, 0, 0},
    };
    for (const Case& c : cases) {
        CurrentSettings().Archive.ExtractOverwrite = c.mode;
        ASSERT_TRUE(ExtractEntries({.archive = "c:\\a.zip",
                                    .items = {"src\\*.*"},
                                    .destination = "d:\\out",
                                    .progress = &progress,
                                    .noPaths = true,
                                    .testOnly = c.testOnly}));
        const vantzip::UNZIPCMD& cmd = engine.unzipCalls.back();
        EXPECT_EQ(cmd.overwrite, c.overwrite) << static_cast<int>(c.mode);
        EXPECT_EQ(cmd.onlyNewer, c.onlyNewer) << static_cast<int>(c.mode);
        EXPECT_EQ(cmd.testOnly, c.testOnly ? 1 : 0);
    }
    // This is the record of the last case. The fields checked from here on do not depend on the
    // overwrite mode, so one record is enough.
    const vantzip::UNZIPCMD& cmd = engine.unzipCalls.back();
    EXPECT_EQ(cmd.function, vantzip::kUnzipExtract);
    EXPECT_EQ(cmd.destination, "d:\\out");
    EXPECT_EQ(cmd.items, std::vector<std::string>{"src\\*.*"});
    EXPECT_EQ(cmd.noPaths, 1);
    EXPECT_EQ(cmd.recurse, 0);
    EXPECT_EQ(cmd.itemProgressUserData, &progress);
    EXPECT_EQ(cmd.statusUserData, &progress);
    EXPECT_EQ(cmd.messageUserData, &progress);
    EXPECT_EQ(cmd.reserved78, 2);
}

TEST_F(BridgeTest, AddSendsACommentOnlyWhenGivenAndPassesTheStoredReport)
{
    struct Case {
        std::optional<std::string> comment;
        uint16_t commentGiven;
    };
    // No comment and an empty comment are different requests: the first sends a flag of 0, the
    // second a flag of 1 with an empty text. Testing the string for emptiness instead of the
    // optional would merge them.
    const Case cases[] = {{std::nullopt, 0}, {std::string(), 1}, {std::string("note"), 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(AddEntries({.archive = "c:\\a.zip", .items = {"x"}, .comment = c.comment}));
        EXPECT_EQ(engine.zipCalls.back().commentGiven, c.commentGiven) << c.comment.value_or("<none>");
        EXPECT_EQ(engine.zipCalls.back().comment, c.comment);
        EXPECT_EQ(engine.zipCalls.back().storedFiles, nullptr);
    }

    // The stale entry shows that the list is emptied before the engine runs. The engine adds one
    // entry, so without that the size below would be 2.
    std::vector<vantzip::StoredFile> stored = {{"/stale", "stale", 1, 1}};
    engine.AnswerZip([](vantzip::ZIPCMD& cmd) {
        cmd.storedFiles->push_back({"/src/x", "x", 3, 7});
        return 0;
    });
    ASSERT_TRUE(AddEntries({.archive = "c:\\a.zip", .items = {"x"}, .storedFiles = &stored}));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].hostPath, "/src/x");
    // A failed add stored nothing, whatever the engine left in the list.
    engine.AnswerZip([](vantzip::ZIPCMD& cmd) {
        cmd.storedFiles->push_back({"/src/y", "y", 3, 7});
        return 13;
    });
    EXPECT_FALSE(AddEntries({.archive = "c:\\a.zip", .items = {"y"}, .quiet = true, .storedFiles = &stored}));
    EXPECT_TRUE(stored.empty());
}

TEST_F(BridgeTest, ExtractResults)
{
    // These results all count as a successful extraction even though most are not 0.
    for (int result : {0, 11, 40, 44, 48, 49}) {
        engine.Answer(result);
        EXPECT_TRUE(ExtractEntries(
            {.archive = "c:\\a.zip", .items = {"*.*"}, .destination = "d:\\", .progress = &progress, .recurse = true}))
            << result;
    }
    // A failed test run returns false without a box, while the same result 39 from a real
    // extraction below brings one.
    engine.Answer(39);
    EXPECT_FALSE(ExtractEntries(
        {.archive = "c:\\a.zip", .items = {"*.*"}, .progress = &progress, .testOnly = true, .recurse = true}));
    prompter.Expect(Box("Unable to extract file from archive", host::Icon::Stop), host::kIdOk);
    engine.Answer(39);
    EXPECT_FALSE(ExtractEntries(
        {.archive = "c:\\a.zip", .items = {"*.*"}, .destination = "d:\\", .progress = &progress, .recurse = true}));
}

// A failed entry is one message: the engine's own naming it ("Bad CRC: name", "Disk full: name")
// as an error; the call's result notice and the operation's summary say nothing more. Entries
// refused for their names are named together once the call ends.
TEST_F(BridgeTest, OneMessagePerFailure)
{
    // The message procedure writes its caption into this buffer, which has no length argument, so
    // it needs the engine's full caption size.
    char caption[vantzip::kCaptionSize] = {};
    for (const auto& [code, text] : {std::pair{39, "Bad CRC"}, std::pair{50, "Disk full"}}) {
        SCOPED_TRACE(text);
        // Code and text are copied into the lambda by name, as C++17 does not let a structured
        // binding be captured directly. The lambda sends two messages, the one naming the entry
        // and the result notice, then returns the same code as the result.
        engine.AnswerUnzip([&, code = code, text = std::string(text)](vantzip::UNZIPCMD& cmd) {
            cmd.messageProc(kMessageGeneral, 0, 0, 0, (text + ": data/report.txt").c_str(), caption,
                            cmd.messageUserData);
            cmd.messageProc(kMessageResult, 0x10, static_cast<int16_t>(code), 0, text.c_str(), caption,
                            cmd.messageUserData);
            return code;
        });
        host::testing::ExpectedQuestion named = Box(std::string(text) + ": data/report.txt", host::Icon::Stop);
        // The box that remains is the engine's own message, so it carries the message caption
        // instead of the one Box fills in for the operation's summary.
        named.caption = "Kelmar Message";
        prompter.Expect(named, host::kIdOk);
        EXPECT_FALSE(
            ExtractEntries({.archive = "c:\\a.zip", .items = {"*.*"}, .destination = "d:\\", .progress = &progress}));
    }

    // Neither skip message is shown when it arrives. Each is split after the entry name, so
    // "skipped lnk: link pointing outside the destination" becomes the line "lnk (link pointing
    // outside the destination)" in one box after the call. Result 49 still counts as success.
    engine.AnswerUnzip([&](vantzip::UNZIPCMD& cmd) {
        cmd.messageProc(kMessageGeneral, 0, 0, 0, "VantZip: skipped ../x: its path would leave the destination",
                        caption, cmd.messageUserData);
        cmd.messageProc(kMessageGeneral, 0, 0, 0, "VantZip: skipped lnk: link pointing outside the destination",
                        caption, cmd.messageUserData);
        return 49;
    });
    prompter.Expect(Box("These entries were not extracted; the rest of the archive was:\n"
                        "../x (its path would leave the destination)\nlnk (link pointing outside the destination)",
                        host::Icon::Stop),
                    host::kIdOk);
    EXPECT_TRUE(
        ExtractEntries({.archive = "c:\\a.zip", .items = {"*.*"}, .destination = "d:\\", .progress = &progress}));
}

TEST_F(BridgeTest, PasswordsAreTakenWhenTheRecordIsFilled)
{
    ASSERT_TRUE(Add({"x"}));
    ASSERT_TRUE(ExtractEntries(
        {.archive = "c:\\a.zip", .items = {"*.*"}, .progress = &progress, .testOnly = true, .recurse = true}));
    EXPECT_EQ(engine.zipCalls.back().encryption, 0);
    EXPECT_EQ(engine.zipCalls.back().password, std::nullopt);
    EXPECT_EQ(engine.unzipCalls.back().decryption, 0);
    EXPECT_EQ(engine.unzipCalls.back().password, std::nullopt);

    // The passwords are set after a first round without any, so the records must read the state at
    // each call. Encryption and decryption carry the length of the password: 6 for "zipper", 11
    // for "open sesame".
    SetEncryptPassword("zipper");
    SetDecryptPassword("open sesame");
    ASSERT_TRUE(Add({"x"}));
    // A plain count is used here on purpose: the decryption password goes into listing records
    // too, not just into extractions.
    EXPECT_EQ(CountEntries("c:\\a.zip", false), 0);
    EXPECT_EQ(engine.zipCalls.back().encryption, 6);
    EXPECT_EQ(engine.zipCalls.back().password, "zipper");
    EXPECT_EQ(engine.unzipCalls.back().decryption, 11);
    EXPECT_EQ(engine.unzipCalls.back().password, "open sesame");
}

TEST_F(BridgeTest, EveryUnzipRecordTakesTheNameCodePageFromThePreference)
{
    const struct {
        const char* setting;
        const char* sent;
    } cases[] = {{"CP437", ""},      {"ISO-8859-1", "ISO-8859-1"}, {"cp850", "CP850"},
                 {"CP866", "CP866"}, {"SHIFT_JIS", "SHIFT_JIS"},   {"GBK", "GBK"},
                 {"KOI8-R", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        CurrentSettings().Archive.NameCodePage = c.setting;
        engine.unzipCalls.clear();
        CountEntries("c:\\a.zip", false);
        CountMatching("c:\\a.zip", "*.c", true, false);
        ExtractEntries({.archive = "c:\\a.zip", .items = {"x"}, .destination = "c:\\out", .progress = &progress});
        ASSERT_EQ(engine.unzipCalls.size(), 3u);
        for (const auto& cmd : engine.unzipCalls) EXPECT_EQ(cmd.nameCodePage, c.sent);
    }
}

TEST_F(BridgeTest, TheEncryptionChosenWithThePasswordReachesTheAdd)
{
    ASSERT_TRUE(Add({"x"}));
    EXPECT_EQ(engine.zipCalls.back().aesStrength, 0) << "traditional by default";
    // A strength alone must change nothing. It is remembered, but the record keeps 0 until there
    // is a password to encrypt with.
    SetEncryptAesStrength(3);
    ASSERT_TRUE(Add({"x"}));
    EXPECT_EQ(engine.zipCalls.back().aesStrength, 0) << "no password, nothing to encrypt";
    SetEncryptPassword("zipper");
    // Ending with 0 after 3 shows that the choice can go back to traditional encryption while the
    // password stays set.
    for (const uint8_t strength : {uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(0)}) {
        SetEncryptAesStrength(strength);
        ASSERT_TRUE(Add({"x"}));
        EXPECT_EQ(engine.zipCalls.back().aesStrength, strength);
        EXPECT_EQ(engine.zipCalls.back().password, "zipper");
    }
}

}  // namespace
}  // namespace kelmar
