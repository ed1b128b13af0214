// The stub's logic without windows: the archive's listing, extraction with scripted overwrite
// answers, the main dialog's session and the Browse dialog's directory walk.

#include "sfx/directorybrowser.h"
#include "sfx/sfxarchive.h"
#include "sfx/stubsession.h"

#include "tests/sfx/stubtesting.h"
#include "tests/vantzip/enginetesting.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kelmar::sfx {
namespace {

namespace fs = std::filesystem;
using vantzip::testing::readHostFile;
using vantzip::testing::writeHostFile;

// Stands in for the user interface of an extraction: it records what the archive tells and answers
// from a script. Returning true from Progress asks the run to stop.
class ScriptedListener : public ExtractionListener {
public:
    testing::ScriptedOverwrites overwrites;
    std::vector<std::string> reports;
    std::vector<std::string> progressed;
    int stopAtProgress = -1;

    bool Progress(const std::string& entry, int) override
    {
        progressed.push_back(entry);
        // The entry was just added, so size - 1 is the zero-based index of this call:
        // stopAtProgress 0 stops at the first one. The default -1 can match no index.
        return int(progressed.size()) - 1 == stopAtProgress;
    }
    OverwriteAnswer AskOverwrite(const std::string& hostPath) override { return overwrites.Next(hostPath); }
    void Report(const std::string& text) override { reports.push_back(text); }
};

// Kept in sorted order because the listing test expects the archive to hold the entries in this
// sequence, and the overwrite cases match answers and results to files by index.
const char* const kNames[] = {"a.txt", "b.txt", "c.txt", "d.txt"};

class StubLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_drives.HostDir('C');
        for (const char* name : kNames) ASSERT_TRUE(writeHostFile(m_root + "/src/" + name, std::string("new ") + name));
        // The archive is packed after the files are written. What it holds are the "new ..."
        // texts, which differ from the "old" of MarkExisting, so a file's contents tell whether it
        // was replaced.
        m_zip = MakeZip("plain.zip", "");
    }

    std::string MakeZip(const std::string& name, const std::string& password)
    {
        return testing::MakeTextZip(m_drives, name, password);
    }

    // Puts "old" under each name in out/, which also undoes the replacements of the case before.
    void MarkExisting()
    {
        for (const char* name : kNames) ASSERT_TRUE(writeHostFile(m_root + "/out/" + name, "old"));
    }

    std::string Out(const char* name) const { return m_root + "/out/" + name; }

    host::testing::TempDrives m_drives{"C"};
    std::string m_root;
    std::string m_zip;
};

TEST_F(StubLogicTest, ListingOfTheArchive)
{
    SfxArchive archive(m_zip);
    ScriptedListener listener;
    ASSERT_TRUE(archive.ReadListing(listener));
    std::vector<std::string> names;
    for (const SfxEntry& e : archive.Entries()) names.push_back(e.name);
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kNames), std::end(kNames)));
    // "new a.txt" has 4 + 5 = 9 characters; the size is that of the unpacked text.
    EXPECT_EQ(archive.Entries()[0].size, 9u);
    EXPECT_EQ(archive.FileCount(), 4u);
    EXPECT_FALSE(archive.HasEncryptedEntries());

    SfxArchive locked(MakeZip("locked.zip", "pw"));
    ASSERT_TRUE(locked.ReadListing(listener));
    EXPECT_TRUE(locked.HasEncryptedEntries());

    ASSERT_TRUE(writeHostFile(m_root + "/not.zip", "no archive here"));
    SfxArchive none(m_root + "/not.zip");
    EXPECT_FALSE(none.ReadListing(listener));
    EXPECT_FALSE(listener.reports.empty());
}

TEST_F(StubLogicTest, OverwriteAnswersDecideWhichFilesAreReplaced)
{
    struct Case {
        const char* label;
        OverwriteMode mode;
        std::vector<OverwriteAnswer> answers;
        std::vector<bool> replaced;  // per name of kNames
        std::size_t questions;
        std::size_t kept;  // left as they were by the answers or the mode
        Outcome outcome;
    };
    using A = OverwriteAnswer;
    // In the first case a.txt is kept, b.txt replaced, and the answer for c.txt covers d.txt as
    // well: three questions for four files, one of them kept. Cancel ends the run at a.txt, and a
    // file left because of it does not count as kept, hence 0 there. Never and Always must not ask
    // at all.
    const Case cases[] = {
        {"no, yes, yes to all",
         OverwriteMode::Ask,
         {A::No, A::Yes, A::YesToAll},
         {false, true, true, true},
         3,
         1,
         Outcome::Done},
        {"cancel at the first", OverwriteMode::Ask, {A::Cancel}, {false, false, false, false}, 1, 0, Outcome::Stopped},
        {"no to every one",
         OverwriteMode::Ask,
         {A::No, A::No, A::No, A::No},
         {false, false, false, false},
         4,
         4,
         Outcome::Done},
        {"never", OverwriteMode::Never, {}, {false, false, false, false}, 0, 4, Outcome::Done},
        {"always", OverwriteMode::Always, {}, {true, true, true, true}, 0, 0, Outcome::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MarkExisting();
        SfxArchive archive(m_zip);
        ScriptedListener listener;
        // The script holds exactly the answers needed. A question too many fails inside
        // ScriptedOverwrites, one too few shows in the count of questions below.
        listener.overwrites.answers.assign(c.answers.begin(), c.answers.end());
        ExtractOptions options;
        options.destination = m_root + "/out";
        options.overwrite = c.mode;
        EXPECT_EQ(archive.Extract(options, listener), c.outcome);
        EXPECT_EQ(listener.overwrites.asked.size(), c.questions);
        EXPECT_EQ(archive.KeptExisting(), c.kept);
        // Two modes ask nothing, and front() on an empty vector is undefined.
        if (!listener.overwrites.asked.empty()) {
            EXPECT_EQ(listener.overwrites.asked.front(), Out("a.txt"));
        }
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            EXPECT_EQ(readHostFile(Out(kNames[i])), c.replaced[i] ? std::string("new ") + kNames[i] : "old")
                << kNames[i];
    }
}

TEST_F(StubLogicTest, SessionStatusLinesAndPasswordField)
{
    SfxArchive archive(m_zip);
    ExtractSession session(archive, m_root);
    ScriptedListener listener;
    // Before Load the session knows nothing about the archive and must not offer to extract.
    EXPECT_FALSE(session.CanExtract());
    ASSERT_TRUE(session.Load(listener));
    EXPECT_EQ(session.Status().first, "Ready to extract 4 file(s).");
    EXPECT_FALSE(session.PasswordEnabled());
    EXPECT_STREQ(session.PasswordGroupTitle(), "No password required for this archive");
    // A destination of blanks and tabs alone counts as missing, while a relative name such as
    // "out" is accepted.
    EXPECT_TRUE(session.DestinationProblem("  \t"));
    EXPECT_FALSE(session.DestinationProblem("out"));

    session.OnProgress("b.txt", 50);
    EXPECT_EQ(session.Status().first, "Extracting b.txt");
    EXPECT_EQ(session.Status().second, "50% done");

    // The blanks around the path must be trimmed: the status line and the file read below both use
    // the bare path.
    EXPECT_EQ(session.Extract(" " + m_root + "/fresh ", "", listener), Outcome::Done);
    EXPECT_EQ(session.Status().first, "4 file(s) extracted to " + m_root + "/fresh.");
    EXPECT_EQ(readHostFile(m_root + "/fresh/d.txt"), "new d.txt");

    listener.stopAtProgress = 0;
    // stopAtProgress is compared with the length of this list, so entries left from an earlier run
    // would push the index past 0 and the run would not stop.
    listener.progressed.clear();
    EXPECT_EQ(session.Extract(m_root + "/stopped", "", listener), Outcome::Stopped);
    EXPECT_EQ(session.Status().first, "Extraction stopped.");
    EXPECT_EQ(listener.progressed.size(), 1u);

    SfxArchive locked(MakeZip("locked.zip", "pw"));
    ExtractSession lockedSession(locked, m_root);
    ASSERT_TRUE(lockedSession.Load(listener));
    EXPECT_TRUE(lockedSession.PasswordEnabled());
    // A wrong password does not stop the run: the entries fail one by one and the outcome is
    // SomeFailed. The same session can then be used again with the right one.
    EXPECT_EQ(lockedSession.Extract(m_root + "/wrong", "nope", listener), Outcome::SomeFailed);
    EXPECT_EQ(lockedSession.Extract(m_root + "/right", "pw", listener), Outcome::Done);
    EXPECT_EQ(readHostFile(m_root + "/right/a.txt"), "new a.txt");
}

// Hands every engine message of a run to the session, as the window does.
class SessionListener : public ScriptedListener {
public:
    // Takes a reference to the pointer, not the pointer's value, because the listener is built
    // before the session exists. The pointer has to be set before the first Report, which would
    // otherwise go through null.
    explicit SessionListener(ExtractSession*& session) : m_session(session) {}
    void Report(const std::string& text) override
    {
        // The session decides by its return value: true means it has kept the message for
        // TakeReports, false leaves it to be shown at once, here by recording it in reports.
        if (!m_session->KeepReport(text)) ScriptedListener::Report(text);
    }

private:
    ExtractSession*& m_session;
};

TEST_F(StubLogicTest, MessagesOfARunAreKeptAndShownAtMostTwelve)
{
    // Sixteen files beside the four of SetUp make twenty entries. With the wrong password each
    // gives one message, so twelve are shown and 20 - 12 = 8 are summed up in the last line.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(writeHostFile(m_root + "/src/more" + std::to_string(i) + ".txt", "more"));
    SfxArchive locked(MakeZip("many.zip", "pw"));
    ExtractSession* current = nullptr;
    SessionListener listener(current);
    ExtractSession session(locked, m_root);
    current = &session;
    ASSERT_TRUE(session.Load(listener));
    EXPECT_FALSE(session.TakeReports());
    EXPECT_EQ(session.Extract(m_root + "/out", "wrong", listener), Outcome::SomeFailed);
    EXPECT_TRUE(listener.reports.empty()) << "nothing is shown during the run";
    auto shown = session.TakeReports();
    ASSERT_TRUE(shown);
    const std::string text = *shown;
    // Twelve message lines end with a line break, and the closing "... and 8 more." has none, so
    // twelve breaks mean thirteen lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << text;
    EXPECT_NE(text.find("Skipping encrypted file a.txt"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 8 more.");
    // Taking the messages empties the store, so the same text is not shown a second time.
    EXPECT_FALSE(session.TakeReports());
}

TEST_F(StubLogicTest, SessionOfAnArchiveThatCannotBeReadOffersNoExtract)
{
    // The literal is split because a hexadecimal escape takes in all hex digits that follow:
    // written in one piece, the E of ELF would become part of the escape.
    ASSERT_TRUE(writeHostFile(m_root + "/stub-only",
                              "\x7f"
                              "ELF and nothing behind it"));
    SfxArchive archive(m_root + "/stub-only");
    ExtractSession session(archive, m_root);
    ScriptedListener listener;
    EXPECT_FALSE(session.Load(listener));
    EXPECT_FALSE(session.CanExtract());
    EXPECT_FALSE(session.PasswordEnabled());
    EXPECT_EQ(session.Status().first, "The archive inside this program cannot be read.");
}

TEST_F(StubLogicTest, DirectoryBrowserWalksDirectoriesOnly)
{
    fs::create_directories(m_root + "/tree/beta");
    fs::create_directories(m_root + "/tree/Alpha dir");
    ASSERT_TRUE(writeHostFile(m_root + "/tree/file.txt", "not a directory"));

    // Neither of the last two directories exists, so the browser climbs from deeper over "not made
    // yet" to tree, the nearest one that does.
    DirectoryBrowser browser(m_root + "/tree/not made yet/deeper");
    EXPECT_EQ(browser.Current(), m_root + "/tree");
    EXPECT_EQ(browser.Entries(), (std::vector<std::string>{"..", "Alpha dir", "beta"}));
    EXPECT_TRUE(browser.Open("Alpha dir"));
    EXPECT_EQ(browser.Current(), m_root + "/tree/Alpha dir");
    EXPECT_EQ(browser.Entries(), std::vector<std::string>{".."});
    EXPECT_TRUE(browser.Open(".."));
    EXPECT_EQ(browser.Current(), m_root + "/tree");
    // A file, like a missing directory below, is refused, and the refusal must leave the current
    // directory unchanged.
    EXPECT_FALSE(browser.Open("file.txt"));
    EXPECT_FALSE(browser.GoTo(m_root + "/tree/missing"));
    EXPECT_EQ(browser.Current(), m_root + "/tree");

    // C: maps the test's directory, Z: the root: the longer prefix is the current drive.
    const auto drives = browser.Drives();
    // Checked before the casts below, since a negative index would turn into a huge subscript.
    ASSERT_GE(browser.CurrentDriveIndex(), 0);
    EXPECT_EQ(drives[std::size_t(browser.CurrentDriveIndex())].letter, 'C');
    EXPECT_EQ(drives[std::size_t(browser.CurrentDriveIndex())].label, "c: " + m_root);
    // Choosing the drive that is already current still has an effect: it leads from tree back to
    // the drive's top directory.
    EXPECT_TRUE(browser.ChooseDrive(std::size_t(browser.CurrentDriveIndex())));
    EXPECT_EQ(browser.Current(), m_root);

    DirectoryBrowser top("/");
    // The root has no parent to offer. The first half of the condition protects front() in case
    // the listing is empty.
    EXPECT_TRUE(top.Entries().empty() || top.Entries().front() != "..");
}

}  // namespace
}  // namespace kelmar::sfx
