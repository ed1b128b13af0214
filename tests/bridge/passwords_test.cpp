// Asking for the password of encrypted entries during an extraction, and running it again.

#include "bridge/bridge.h"
#include "bridge/enginestate.h"
#include "bridge/passwordretry.h"
#include "bridge/progressinfo.h"
#include "bridge/statusdialogcore.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "tests/bridge/expectedbox.h"
#include "appcore/settings.h"
#include "vantzip/resultcodes.h"
#include "tests/appcore/scopedsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

namespace kelmar {
namespace {

// Answers from a script and records each question.
class ScriptedPasswordAsker : public PasswordAsker {
public:
    // The engine tests never hand the asker to the extraction, so it has to be installed before
    // Extract is called. The retry tests pass it directly as well.
    ScriptedPasswordAsker() { InstallPasswordAsker(this); }
    ~ScriptedPasswordAsker() override
    {
        // Uninstalled before the object goes away, so that no pointer to it is left behind and a
        // later test can run without an asker.
        InstallPasswordAsker(nullptr);
        EXPECT_TRUE(answers.empty()) << answers.size() << " answers left";
    }
    std::optional<PasswordAnswer> Ask(const PasswordQuestion& question) override
    {
        // Recorded before the script is checked, so an unexpected question shows up in the list
        // too. With no answer left, the empty result counts as a cancel, which ends the retries
        // instead of asking forever.
        asked.push_back(question);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected password question for " << question.entryName;
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<PasswordAnswer>> answers;
    std::vector<PasswordQuestion> asked;
};

// Entries that each open with one password.
struct FakeArchive {
    explicit FakeArchive(std::map<std::string, std::string> passwords) : passwordOf(std::move(passwords)) {}

    // Each name a run is given must have an entry here, since the lookup with at() throws for an
    // unknown one.
    std::map<std::string, std::string> passwordOf;
    std::vector<std::vector<std::string>> runs;
    // Any value but kUnzipOk replaces the result of every run, even one in which all passwords
    // fit.
    int otherResult = vantzip::kUnzipOk;

    // Reports the entries the password does not open through skipped, which is where the retry
    // learns what is still left to ask for.
    int Extract(const std::vector<std::string>& names, const std::string& password, std::vector<std::string>& skipped)
    {
        runs.push_back(names);
        for (const auto& name : names)
            if (passwordOf.at(name) != password) skipped.push_back(name);
        if (otherResult != vantzip::kUnzipOk) return otherResult;
        return skipped.empty() ? vantzip::kUnzipOk : vantzip::kUnzipBadPassword;
    }
    ExtractWithPassword Function()
    {
        // The lambda holds a pointer to this archive, so the archive must outlive the function
        // returned.
        return [this](const auto& names, const auto& password, auto& skipped) {
            return Extract(names, password, skipped);
        };
    }
};

TEST(PasswordRetry, AsksUntilEveryEntryIsReadOrTheUserCancels)
{
    struct Case {
        const char* what;
        std::vector<std::optional<PasswordAnswer>> answers;
        // The first run is never made here: its result, its skipped names and its password are
        // passed to RetryEncryptedEntries as arguments, so the fake archive sees only the repeats.
        std::vector<std::vector<std::string>> runs;  // the names of each run after the first
        std::vector<bool> triedBefore;               // of each question
        int result;
        // The last password that opened something, not the first: where "p" opens a and b and "q"
        // then opens c, it is "q".
        std::string worked;
        std::size_t left;
    };
    // The flag in an answer says whether the password is for all remaining entries or just the one
    // asked about. In the first case "x" opens nothing, "p" opens a and b, and only c is run again
    // with "q". In the second each entry is run alone, and "p" fails on c, so c is asked about
    // twice and only that fourth question has triedBefore set.
    const std::vector<Case> cases = {
        {"wrong, then right for two, then the third's own",
         {PasswordAnswer{"x", true}, PasswordAnswer{"p", true}, PasswordAnswer{"q", true}},
         {{"a", "b", "c"}, {"a", "b", "c"}, {"c"}},
         {false, true, true},
         0,
         "q",
         0},
        {"entry by entry, c has its own",
         {PasswordAnswer{"p", false}, PasswordAnswer{"p", false}, PasswordAnswer{"p", false},
          PasswordAnswer{"q", false}},
         {{"a"}, {"b"}, {"c"}, {"c"}},
         {false, false, false, true},
         0,
         "q",
         0},
        {"for all, then c asked alone",
         {PasswordAnswer{"p", true}, PasswordAnswer{"q", true}},
         {{"a", "b", "c"}, {"c"}},
         {false, true},
         0,
         "q",
         0},
        {"cancel at once", {std::nullopt}, {}, {false}, vantzip::kUnzipBadPassword, "", 3},
        {"cancel after one",
         {PasswordAnswer{"p", false}, std::nullopt},
         {{"a"}},
         {false, false},
         vantzip::kUnzipBadPassword,
         "p",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeArchive archive{{{"a", "p"}, {"b", "p"}, {"c", "q"}}};
        // A new asker for each case, so its destructor checks within the trace of that case that
        // all answers were used.
        ScriptedPasswordAsker asker;
        asker.answers.assign(c.answers.begin(), c.answers.end());
        const PasswordRetryResult out =
            RetryEncryptedEntries(vantzip::kUnzipSkippedEncrypted, {"a", "b", "c"}, "", asker, archive.Function());
        EXPECT_EQ(archive.runs, c.runs);
        // Must stop the test on a mismatch, because the loop below indexes asked by the expected
        // count.
        ASSERT_EQ(asker.asked.size(), c.triedBefore.size());
        for (std::size_t i = 0; i < c.triedBefore.size(); ++i)
            EXPECT_EQ(asker.asked[i].triedBefore, c.triedBefore[i]) << "question " << i;
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.worked, c.worked);
        // A cancel leaves the unread entries counted: three when the first question is cancelled,
        // two when "p" has already opened a.
        EXPECT_EQ(out.leftSkipped, c.left);
    }
}

TEST(PasswordRetry, PrefillIsTheLastPasswordAndOtherFailuresAreKept)
{
    FakeArchive archive{{{"a", "p"}, {"b", "p"}}};
    ScriptedPasswordAsker asker;
    asker.answers = {PasswordAnswer{"x", true}, PasswordAnswer{"p", true}};
    // The first result is kUnzipBadPassword and the password "preset", so the first question
    // already counts as a second try and offers "preset". The wrong answer "x" then takes its
    // place as the prefill.
    RetryEncryptedEntries(vantzip::kUnzipBadPassword, {"a", "b"}, "preset", asker, archive.Function());
    ASSERT_EQ(asker.asked.size(), 2u);
    EXPECT_EQ(asker.asked[0].prefill, "preset");
    EXPECT_TRUE(asker.asked[0].triedBefore) << "the preset password was tried";
    EXPECT_EQ(asker.asked[1].prefill, "x");

    FakeArchive failing{{{"a", "p"}}};
    // The password fits, yet the run ends with a CRC error. That result has to come through, and
    // not be taken for a success because nothing was skipped.
    failing.otherResult = vantzip::kUnzipBadCrc;
    asker.answers = {PasswordAnswer{"p", true}};
    EXPECT_EQ(RetryEncryptedEntries(vantzip::kUnzipSkippedEncrypted, {"a"}, "", asker, failing.Function()).result,
              vantzip::kUnzipBadCrc);
    // The question is still asked and "p" opens the entry, but the kUnzipSkipped of the first run
    // is returned, because a password cannot undo a skip that had another cause.
    asker.answers = {PasswordAnswer{"p", true}};
    EXPECT_EQ(RetryEncryptedEntries(vantzip::kUnzipSkipped, {"a"}, "", asker, archive.Function()).result,
              vantzip::kUnzipSkipped)
        << "an entry refused for its path stays refused";
}

class PasswordExtractionTest : public host::testing::TempDrivesTest {
protected:
    kelmar::testing::ScopedSettings m_settings;

    void SetUp() override
    {
        TempDrivesTest::SetUp();
        CurrentSettings().Archive.UseTemporary = true;
        CurrentSettings().General.TempFilePath = "c:\\";
        // An extraction leaves the password that worked in the engine, and the cancel test expects
        // an empty one, so each test starts and ends with a reset.
        ResetEngineState();
        ASSERT_TRUE(Drives().WriteFile("d:\\src\\plain.txt", "plain text"));
        ASSERT_TRUE(Drives().WriteFile("d:\\src\\one.txt", "first secret"));
        ASSERT_TRUE(Drives().WriteFile("d:\\src\\two.txt", "second secret"));
        progress.statusDialog = &dialog;
    }
    void TearDown() override
    {
        ResetEngineState();
        TempDrivesTest::TearDown();
    }

    // Info-ZIP's traditional encryption: one.txt and two.txt with their own passwords.
    bool MakeArchive()
    {
        const std::string dir = Drives().HostDir('D', "src");
        // Three zip calls add to the same archive, since -P applies to a whole call and each
        // secret file needs its own password. Running inside src stores bare names such as
        // one.txt, and ../t.zip is the d:\t.zip that Extract opens.
        const std::string command = "cd '" + dir +
                                    "' && zip -q ../t.zip plain.txt && zip -q -P alpha ../t.zip one.txt && "
                                    "zip -q -P beta ../t.zip two.txt";
        // False also when zip cannot be run, in which case the tests skip themselves.
        return std::system(command.c_str()) == 0;
    }

    bool Extract()
    {
        return ExtractEntries({.archive = "d:\\t.zip",
                               .items = {"*.*"},
                               .destination = "d:\\out",
                               .progress = &progress,
                               .recurse = true});
    }

    host::testing::ScriptedPrompter prompter;
    StatusDialogCore dialog{nullptr, "Kelmar Status", ""};
    PROGRESSINFO progress;
};

TEST_F(PasswordExtractionTest, AskedPasswordsExtractTheEncryptedEntriesAndStayForTheSession)
{
    if (!MakeArchive()) GTEST_SKIP() << "Info-ZIP zip is not installed";
    ScriptedPasswordAsker asker;
    // "alpha" is given for all but opens only one.txt, so the next question names two.txt. "wrong"
    // fails there, and the third question offers it again as the prefill before "beta" fits.
    asker.answers = {PasswordAnswer{"alpha", true}, PasswordAnswer{"wrong", true}, PasswordAnswer{"beta", true}};
    ASSERT_TRUE(Extract());
    EXPECT_EQ(Drives().ReadFile("d:\\out\\plain.txt"), "plain text");
    EXPECT_EQ(Drives().ReadFile("d:\\out\\one.txt"), "first secret");
    EXPECT_EQ(Drives().ReadFile("d:\\out\\two.txt"), "second secret");
    ASSERT_EQ(asker.asked.size(), 3u);
    EXPECT_EQ(asker.asked[0].entryName, "one.txt");
    EXPECT_EQ(asker.asked[1].entryName, "two.txt");
    EXPECT_EQ(asker.asked[2].prefill, "wrong");
    EXPECT_TRUE(asker.asked[2].triedBefore);
    EXPECT_TRUE(prompter.Asked().empty()) << "no notice besides the question";
    // Of the two passwords that worked, the later one is kept.
    EXPECT_EQ(DecryptPassword(), "beta") << "kept for the next extraction of this session";
}

TEST_F(PasswordExtractionTest, CancelSkipsTheEncryptedEntriesWithoutAnotherMessage)
{
    if (!MakeArchive()) GTEST_SKIP() << "Info-ZIP zip is not installed";
    ScriptedPasswordAsker asker;
    asker.answers = {std::nullopt};
    // Cancelling the question is not a failure of the extraction: the call returns true and the
    // unencrypted entry is written.
    EXPECT_TRUE(Extract());
    EXPECT_EQ(Drives().ReadFile("d:\\out\\plain.txt"), "plain text");
    EXPECT_FALSE(std::filesystem::exists(Drives().HostDir('D', "out/one.txt")));
    EXPECT_FALSE(std::filesystem::exists(Drives().HostDir('D', "out/two.txt")));
    EXPECT_TRUE(prompter.Asked().empty());
    // No password opened anything, so none is kept for the session.
    EXPECT_EQ(DecryptPassword(), "");
}

TEST_F(PasswordExtractionTest, WithoutAnAskerTheEngineNoticeIsShown)
{
    if (!MakeArchive()) GTEST_SKIP() << "Info-ZIP zip is not installed";
    // One notice for each encrypted entry, one.txt and two.txt. OK goes on to the next entry, and
    // the failure box follows at the end. Unlike a cancelled question, this makes the extraction
    // return false.
    for (int i = 0; i < 2; ++i)
        prompter.Expect(testing::Box("Skipping encrypted file\nNo password given or password is incorrect.",
                                     host::Icon::Stop, host::Buttons::OkCancel),
                        host::kIdOk);
    prompter.Expect(testing::Box("Unable to extract file from archive", host::Icon::Stop), host::kIdOk);
    EXPECT_FALSE(Extract());
}

}  // namespace
}  // namespace kelmar
