// What starts a file (REG.DAT, then the desktop, then the Associate dialog), the launch table
// and the Associate dialog's decisions.

#include "appcore/associateform.h"
#include "appcore/launching.h"
#include "appcore/launchtable.h"
#include "host/atomicfile.h"
#include "host/drives.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/regdat.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "strings/stringtable.h"
#include "tests/appcore/scopedenv.h"
#include "strings/messageids.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <set>

namespace kelmar {
namespace {

using host::testing::ScriptedPrompter;
using Words = std::vector<std::string>;

// Describes a question with Yes and No buttons for ScriptedPrompter to expect. The icon defaults
// to None, as the launch table's question about switching to a program has it; the questions about
// associations and changed files pass Icon::Question.
host::testing::ExpectedQuestion YesNo(std::string text, host::Icon icon = host::Icon::None)
{
    host::testing::ExpectedQuestion question;
    question.text = std::move(text);
    question.buttons = host::Buttons::YesNo;
    question.icon = icon;
    return question;
}

// Desktop queries with scripted answers: MIME types by extension, the Associate dialog as a
// function.
class FakeLaunchServices : public LaunchServices {
public:
    // The value SetLaunchServices returns is kept and given back in the destructor, so the fake
    // does not stay installed after its test has ended.
    FakeLaunchServices() : m_previous(SetLaunchServices(this)) {}
    ~FakeLaunchServices() override { SetLaunchServices(m_previous); }
    std::vector<std::string> MimeTypesOf(const std::string& hostPath) override
    {
        // The comparison is with lower-case "txt" alone. Every other extension gets the type for
        // unknown data, which the tests with .dat and .bin files rely on.
        return ExtensionOfName(hostPath) == "txt" ? Words{"text/plain"} : Words{"application/octet-stream"};
    }
    bool Associate(const std::string& presetExtension) override
    {
        // Recorded before the function runs, so an attempt counts even when it is refused.
        associated.push_back(presetExtension);
        return associate ? associate(presetExtension) : false;
    }
    // Stands for the user in the dialog: true is OK, false is Cancel. Left empty, it makes
    // Associate return false.
    std::function<bool(const std::string&)> associate;
    Words associated;

private:
    LaunchServices* m_previous;
};

// Points the home directory and the XDG search paths below the temporary root, so that
// applications and defaults installed on the machine running the tests cannot change the results.
class LaunchingTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        // Comes first because the lines below already use Drives().Root().
        TempDrivesTest::SetUp();
        env.Set("HOME", Drives().Root() + "/home");
        env.Set("XDG_CONFIG_HOME", Drives().Root() + "/config");
        env.Set("XDG_CONFIG_DIRS", Drives().Root() + "/etc");
        env.Set("XDG_DATA_HOME", Drives().Root() + "/data");
        env.Set("XDG_DATA_DIRS", Drives().Root() + "/usr");
        // A named desktop would bring its own mimeapps.list variant into the search, so the
        // variable is given no value.
        env.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    }
    // Paths are relative to the temporary root: "usr/applications" falls under XDG_DATA_DIRS and
    // "config" is XDG_CONFIG_HOME. Writing the same path again replaces the entry, which a test
    // uses to change an application halfway through.
    void Desktop(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(host::WriteFileAtomically(Drives().Root() + "/" + relative, text));
    }
    std::string RegDat() { return host::RegDatPath(); }

    // Declared before services and so destroyed after it: the fake is uninstalled while the test's
    // environment is still in place.
    ScopedEnvironment env;
    FakeLaunchServices services;
};

TEST_F(LaunchingTest, TheAssociationIsCutBeforePercentOneAndTakesTheFileAsOneArgument)
{
    ASSERT_TRUE(host::WriteAssociation(RegDat(), "txt", "Text", "\"/opt/my editor\" --new"));
    // The blank, semicolon and $( ) in the name would be split or expanded by a shell; here the
    // path must arrive as a single argument.
    const auto launch = ProgramForFile("/t/a b;$(x).txt", "txt");
    ASSERT_TRUE(launch);
    // The cut is made right before the %1, so the blank in front of it remains at the end of the
    // program text.
    EXPECT_EQ(launch->program, "\"/opt/my editor\" --new ");
    EXPECT_EQ(launch->arguments, (Words{"/opt/my editor", "--new", "/t/a b;$(x).txt"}));
}

TEST_F(LaunchingTest, WithoutAnAssociationTheDesktopsDefaultStarts)
{
    // The entry claims text/html alone, so it can be found for a .txt file just through the
    // default set in mimeapps.list below.
    Desktop("usr/applications/notes.desktop", "[Desktop Entry]\nExec=notes --view %f\nMimeType=text/html;\n");
    Desktop("config/mimeapps.list", "[Default Applications]\ntext/plain=notes.desktop\n");
    ScriptedPrompter prompter;
    const auto launch = ProgramForFile("/t/readme.txt", "txt");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->arguments, (Words{"notes", "--view", "/t/readme.txt"}));

    // An application for files of unknown type does not stand in for an association.
    Desktop("usr/applications/hex.desktop", "[Desktop Entry]\nExec=hex %f\nMimeType=application/octet-stream;\n");
    prompter.Expect(YesNo(NumberedMessage(kMsgNoAssociation), host::Icon::Question), host::kIdNo);
    EXPECT_FALSE(ProgramForFile("/t/x.dat", "dat"));

    // A default whose entry cannot be started directly is left to xdg-open.
    Desktop("usr/applications/notes.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");
    // The default still names notes.desktop, but the entry now asks for a terminal, so the file
    // goes to xdg-open and neither vi nor a question follows.
    EXPECT_EQ(ProgramForFile("/t/readme.txt", "txt")->arguments, (Words{"xdg-open", "/t/readme.txt"}));
}

TEST_F(LaunchingTest, NoAssociationAsksAndTheNewAssociationIsUsed)
{
    ScriptedPrompter prompter;
    const std::string question = NumberedMessage(kMsgNoAssociation);
    prompter.Expect(YesNo(question, host::Icon::Question), host::kIdYes);
    // Plays a user who fills in the dialog: the association is written before OK is reported, so
    // the lookup that follows finds it.
    services.associate = [&](const std::string& extension) {
        return host::WriteAssociation(RegDat(), extension, "Data", "/bin/viewer");
    };
    const auto launch = ProgramForFile("/t/x.dat", "dat");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->arguments, (Words{"/bin/viewer", "/t/x.dat"}));
    EXPECT_EQ(services.associated, Words{"dat"});

    // No, and Cancel in the dialog, give up; a dialog closed with OK but no association asks again.
    prompter.Expect(YesNo(question, host::Icon::Question), host::kIdNo);
    EXPECT_FALSE(ProgramForFile("/t/x.bin", "bin"));
    // With no function set, the fake's Associate returns false, which is Cancel in the dialog. The
    // No above ended the launch without opening it.
    services.associate = {};
    prompter.Expect(YesNo(question, host::Icon::Question), host::kIdYes);
    EXPECT_FALSE(ProgramForFile("/t/x.bin", "bin"));
    int rounds = 0;
    // Returns true in round 1 and false in round 2, never writing an association. The OK of round
    // 1 leads to the question again and the Cancel of round 2 ends the loop, hence two expected
    // questions and rounds == 2.
    services.associate = [&](const std::string&) { return ++rounds < 2; };
    prompter.Expect(YesNo(question, host::Icon::Question), host::kIdYes);
    prompter.Expect(YesNo(question, host::Icon::Question), host::kIdYes);
    EXPECT_FALSE(ProgramForFile("/t/x.bin", "bin"));
    EXPECT_EQ(rounds, 2);
}

// The extension keeps its case. ".bashrc" has none because its last dot is the first character,
// and "dot." has none because nothing follows the dot.
TEST(ExtensionOfName, TextAfterTheLastDotUnlessTheDotStartsTheName)
{
    EXPECT_EQ(ExtensionOfName("readme.txt"), "txt");
    EXPECT_EQ(ExtensionOfName("a.tar.GZ"), "GZ");
    EXPECT_EQ(ExtensionOfName("README"), "");
    EXPECT_EQ(ExtensionOfName(".bashrc"), "");
    EXPECT_EQ(ExtensionOfName("dot."), "");
}

// Processes and open files as the test says they are.
class FakePlatform : public LaunchPlatform {
public:
    bool IsRunning(std::int64_t instance) override { return running.count(instance) > 0; }
    bool IsFileInUse(const std::string& hostPath) override { return inUse.count(hostPath) > 0; }
    void SwitchTo(std::int64_t instance) override { switched.push_back(instance); }
    // Each reading moves the clock on, so two readings in a row lie exactly kHandOverMs apart.
    std::int64_t NowMs() override { return now += kHandOverMs; }  // every program ran long enough
    std::int64_t now = 0;
    std::set<std::int64_t> running;
    // Holds host paths, not DOS paths, so a test has to convert with HostPath before inserting.
    std::set<std::string> inUse;
    std::vector<std::int64_t> switched;
};

class LaunchTableTest : public host::testing::TempDrivesTest {
protected:
    // A launched file c:\klmvN\name with its record.
    LaunchRecord Launched(std::int64_t instance, const std::string& name)
    {
        // The instance number is part of the directory name, so each launched file has a directory
        // to itself.
        const std::string directory = "c:\\klmv" + std::to_string(instance);
        const std::string file = directory + "\\" + name;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Drives().WriteFile(file, "original"));
        LaunchRecord record;
        record.program = "viewer ";
        record.temporaryFile = file;
        record.instance = instance;
        // Taken after the file is written, so the record describes the unchanged file and a later
        // edit shows as a difference.
        const auto stamp = StampOf(HostPath(file));
        record.startSize = stamp->size;
        record.startModifiedNs = stamp->modifiedNs;
        return record;
    }
    std::string HostPath(const std::string& dos) { return *host::DosToHost(dos); }
    bool Exists(const std::string& dos)
    {
        struct stat info {};
        // stat succeeds for directories as well, so the tests also use this to see whether a klmv
        // directory is gone.
        return ::stat(HostPath(dos).c_str(), &info) == 0;
    }

    // Declared before table, which receives it in its constructor. The tests change these fields
    // later and the table acts on the new values.
    FakePlatform platform;
    LaunchTable table{platform};
};

TEST_F(LaunchTableTest, AnEndedProgramsFileAndDirectoryGoAndOnlyKnownInstancesCount)
{
    table.RememberLaunch(Launched(41, "readme.txt"));
    table.RememberLaunch(Launched(42, "other.txt"));
    // Instance 99 was never remembered, so its end must leave both records alone.
    table.TaskEnded(99);
    EXPECT_EQ(table.Size(), 2u);
    table.TaskEnded(41);
    EXPECT_FALSE(Exists("c:\\klmv41\\readme.txt"));
    EXPECT_FALSE(Exists("c:\\klmv41"));
    EXPECT_EQ(table.Find(41), nullptr);
    EXPECT_TRUE(Exists("c:\\klmv42\\other.txt"));

    // A directory the program left other files in stays.
    ASSERT_TRUE(Drives().WriteFile("c:\\klmv42\\other.txt.bak", "x"));
    table.TaskEnded(42);
    EXPECT_FALSE(Exists("c:\\klmv42\\other.txt"));
    EXPECT_TRUE(Exists("c:\\klmv42\\other.txt.bak"));
}

TEST_F(LaunchTableTest, AProgramThatEndsAtOnceLeavesItsFileToTheCloseCheck)
{
    const LaunchRecord record = Launched(8, "quick.txt");
    table.RememberLaunch(record);
    // The next reading is then kHandOverMs - 1 after the previous one, one millisecond short of a
    // full run.
    platform.now -= 1;  // ends just inside the hand-over time
    table.TaskEnded(8);
    EXPECT_TRUE(Exists(record.temporaryFile));
    ScriptedPrompter prompter;  // ended and not in use: cleaned without a question
    EXPECT_TRUE(table.CheckBeforeClosing());
    EXPECT_FALSE(Exists("c:\\klmv8"));
}

TEST_F(LaunchTableTest, AFileHandedToARunningInstanceWaitsForTheCloseCheck)
{
    const LaunchRecord record = Launched(7, "notes.txt");
    table.RememberLaunch(record);
    // The program has ended but its file is still open, as when it passed the file to an instance
    // that was already running. The record and the file must then survive TaskEnded.
    platform.inUse.insert(HostPath(record.temporaryFile));
    table.TaskEnded(7);
    EXPECT_TRUE(Exists(record.temporaryFile));
    ASSERT_NE(table.Find(7), nullptr);

    ScriptedPrompter prompter;
    prompter.Expect(YesNo("viewer \nwas launched with temporary file\nc:\\klmv7\\notes.txt\nWould you like to "
                          "switch to the application?"),
                    host::kIdYes);
    // Yes means the user goes to the application, so the result is false and the window does not
    // close.
    EXPECT_FALSE(table.CheckBeforeClosing());
    EXPECT_EQ(platform.switched, (std::vector<std::int64_t>{7}));

    // Once the other instance let go, the close check cleans up without asking.
    platform.inUse.clear();
    EXPECT_TRUE(table.CheckBeforeClosing());
    EXPECT_FALSE(Exists("c:\\klmv7"));
    EXPECT_EQ(table.Size(), 0u);
}

TEST_F(LaunchTableTest, CloseCheckAsksForRunningProgramsAndCleansEndedOnes)
{
    table.RememberLaunch(Launched(3, "first.txt"));
    table.RememberLaunch(Launched(5, "second.txt"));
    table.RememberLaunch(Launched(9, "third.txt"));
    platform.running = {3, 9};  // 5 ended while nothing was watching
    ScriptedPrompter prompter;
    // The texts are built while the records still exist, as the check removes them. The questions
    // come in launch order, and record 5 between them is cleaned up without one.
    prompter.Expect(YesNo(SwitchQuestion(*table.Find(3))), host::kIdNo);
    prompter.Expect(YesNo(SwitchQuestion(*table.Find(9))), host::kIdNo);
    EXPECT_TRUE(table.CheckBeforeClosing());
    EXPECT_TRUE(Exists("c:\\klmv3\\first.txt"));  // No: forgotten, the file stays
    EXPECT_FALSE(Exists("c:\\klmv5"));
    EXPECT_TRUE(Exists("c:\\klmv9\\third.txt"));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(platform.switched.empty());

    // Forgetting at exit leaves the files.
    table.RememberLaunch(Launched(11, "fourth.txt"));
    table.ForgetAll();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(Exists("c:\\klmv11\\fourth.txt"));
}

TEST_F(LaunchTableTest, AChangedFileIsOfferedBackToItsArchive)
{
    std::vector<std::string> updated;
    // Adds what a file launched from an archive carries: the entry's name, here "edited.txt" cut
    // from "c:\klmv2\edited.txt", and the function that puts the file back.
    auto withUpdate = [&](LaunchRecord record) {
        record.entryName = record.temporaryFile.substr(record.temporaryFile.rfind('\\') + 1);
        record.updateEntry = [&](const std::string& file) {
            // Reads the file at the moment of the update, which shows that it is removed after the
            // archive has taken it and not before.
            updated.push_back(Drives().ReadFile(file));
            return true;
        };
        return record;
    };
    table.RememberLaunch(withUpdate(Launched(1, "same.txt")));
    table.RememberLaunch(withUpdate(Launched(2, "edited.txt")));
    table.RememberLaunch(withUpdate(Launched(3, "declined.txt")));
    // "original" has 8 bytes and the new text 11, so the change shows in the size even if both
    // writes get the same time stamp.
    ASSERT_TRUE(Drives().WriteFile("c:\\klmv2\\edited.txt", "edited text"));
    ASSERT_TRUE(Drives().WriteFile("c:\\klmv3\\declined.txt", "edited too"));

    ScriptedPrompter prompter;
    auto question = [](const std::string& name) {
        std::string text = NumberedMessage(kMsgLaunchedFileChanged);
        return YesNo(text.replace(text.find("%1"), 2, name), host::Icon::Question);
    };
    // The file was not touched, so no question is expected here.
    table.TaskEnded(1);
    prompter.Expect(question("edited.txt"), host::kIdYes);
    table.TaskEnded(2);
    prompter.Expect(question("declined.txt"), host::kIdNo);
    table.TaskEnded(3);
    EXPECT_EQ(updated, Words{"edited text"});
    // The temporary directories go in all three cases, also when the user declines the update.
    EXPECT_FALSE(Exists("c:\\klmv2") || Exists("c:\\klmv3") || Exists("c:\\klmv1"));
}

class AssociateFormTest : public host::testing::TempDrivesTest {
protected:
    // The form is given its path as an argument, so this fixture needs no redirected environment.
    std::string RegDat() { return Drives().Root() + "/REG.DAT"; }
};

TEST_F(AssociateFormTest, ListAndFieldsFollowTheRegistrationDatabase)
{
    ASSERT_TRUE(host::WriteAssociation(RegDat(), "txt", "Text File", "\"/opt/my ed\" -n"));
    ASSERT_TRUE(host::WriteAssociation(RegDat(), "bmp", "Bitmap", "paint"));
    // An association with a command but no description. It must stay out of the list, which is why
    // two rows are expected from three extensions.
    ASSERT_TRUE(host::IniWriteString(RegDat(), ".nodesc", "@", "nodescfile"));
    ASSERT_TRUE(host::IniWriteString(RegDat(), "nodescfile\\shell\\open\\command", "@", "x %1"));

    // The extension is given in capitals and still selects the row "txt", which is row 1 because
    // the list is sorted and "bmp" comes first.
    AssociateForm form(RegDat(), "TXT");
    ASSERT_EQ(form.Rows().size(), 2u);
    EXPECT_EQ(form.Rows()[0].Text(), "bmp\tBitmap");
    EXPECT_EQ(form.Rows()[1].Text(), "txt\tText File");
    EXPECT_EQ(form.SelectedRow(), 1);
    EXPECT_EQ(form.description, "Text File");
    EXPECT_EQ(form.program, "\"/opt/my ed\"");  // the program part, quoted as written

    // "bm" is just the beginning of an extension. It matches no row, so the selection and the
    // fields stay as they were.
    EXPECT_FALSE(form.ExtensionEdited("bm"));
    EXPECT_EQ(form.SelectedRow(), 1);
    EXPECT_TRUE(form.ExtensionEdited("BMP"));
    EXPECT_EQ(form.description, "Bitmap");
    EXPECT_EQ(form.program, "paint");

    form.RowSelected(1);
    EXPECT_EQ(form.extension, "txt");
    EXPECT_EQ(form.description, "Text File");

    AssociateForm empty(RegDat(), "");
    EXPECT_EQ(empty.SelectedRow(), -1);
    EXPECT_EQ(empty.description, "");

    // The desktop's first application fills only an empty program field.
    const std::vector<DesktopChoice> choices = {{"Notes", "notes --view"}, {"Other", "other"}};
    empty.OfferDesktopChoices(choices);
    EXPECT_EQ(empty.program, "notes --view");
    form.OfferDesktopChoices(choices);
    EXPECT_EQ(form.program, "\"/opt/my ed\"");
}

class DesktopChoicesTest : public LaunchingTest {};

TEST_F(DesktopChoicesTest, TheDefaultComesFirstAsAProgramText)
{
    Desktop("usr/applications/a.desktop",
            "[Desktop Entry]\nName=A\nExec=\"/opt/a app/a\" --open %U\nMimeType=text/plain;\n");
    Desktop("usr/applications/b.desktop", "[Desktop Entry]\nName=B\nExec=b\nMimeType=text/plain;\n");
    Desktop("usr/applications/t.desktop", "[Desktop Entry]\nName=T\nExec=vi %f\nTerminal=true\nMimeType=text/plain;\n");
    // Makes b.desktop the default, so B must come before A. The terminal entry T is left out,
    // which leaves two choices.
    Desktop("config/mimeapps.list", "[Default Applications]\ntext/plain=b.desktop\n");
    const std::vector<DesktopChoice> choices = DesktopChoicesFor({"text/plain"});
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].name, "B");
    EXPECT_EQ(choices[0].program, "b");
    // The %U and the blank before it are dropped, while the quotes stay because the path holds a
    // blank.
    EXPECT_EQ(choices[1].program, "\"/opt/a app/a\" --open");
}

TEST_F(AssociateFormTest, ValidationNamesTheFirstFailingFieldAndOkWritesTheKeys)
{
    AssociateForm form(RegDat(), "");
    const std::string tooLong = "Please enter no more than 16 characters.";
    // Each row breaks one field and leaves the others valid, so the message and the focus can be
    // traced to it. The long extension has 17 characters, one more than allowed.
    const std::tuple<std::string, std::string, std::string, AssociateField, std::string> cases[] = {
        {"", "Text", "ed", AssociateField::Extension, NumberedMessage(kMsgEnterExtension)},
        {".txt", "Text", "ed", AssociateField::Extension, NumberedMessage(kMsgEnterExtension)},
        {"abcdefghijklmnopq", "Text", "ed", AssociateField::Extension, tooLong},
        {"txt", "", "ed", AssociateField::Description, NumberedMessage(kMsgEnterDescription)},
        {"txt", "Text", "", AssociateField::Program, NumberedMessage(kMsgEnterProgramName)},
    };
    for (const auto& [extension, description, program, field, message] : cases) {
        form.extension = extension;
        form.description = description;
        form.program = program;
        const AssociateOutcome outcome = form.Accept();
        EXPECT_FALSE(outcome.accepted) << extension;
        EXPECT_EQ(outcome.focus, field) << extension;
        EXPECT_EQ(outcome.message, message) << extension;
    }
    // None of the refused attempts may have written anything.
    EXPECT_TRUE(host::IniSectionNames(RegDat()).empty());

    // Exactly 16 characters, the longest extension accepted. It is found below under its
    // lower-case spelling.
    form.extension = "abcdefghijklmnoP";
    form.description = "Long";
    form.program = "ed";
    EXPECT_TRUE(form.Accept().accepted);
    form.extension = "TXT";
    form.description = "Text File";
    form.program = "mousepad";
    EXPECT_TRUE(form.Accept().accepted);
    // Typed as "TXT", the extension yields the lower-case class name "txtfile". The command stored
    // for it is the program followed by " %1".
    EXPECT_EQ(host::IniReadString(RegDat(), ".txt", "@", ""), "txtfile");
    EXPECT_EQ(host::IniReadString(RegDat(), "txtfile\\shell\\open\\command", "@", ""), "mousepad %1");
    EXPECT_EQ(host::FindAssociation(RegDat(), "abcdefghijklmnop"), "ed %1");
}

// A percent sign ends the program even without a blank before it, as in "ed%1". Inside quotes a
// blank does not, and the quotes remain part of the result.
TEST(ProgramOfCommand, StopsAtBlankPercentOrTabOutsideQuotes)
{
    EXPECT_EQ(ProgramOfCommand("notepad.exe %1"), "notepad.exe");
    EXPECT_EQ(ProgramOfCommand("ed%1"), "ed");
    EXPECT_EQ(ProgramOfCommand("a\tb"), "a");
    EXPECT_EQ(ProgramOfCommand("\"/my dir/ed\" %1"), "\"/my dir/ed\"");
    EXPECT_EQ(ProgramOfCommand("ed"), "ed");
}

}  // namespace
}  // namespace kelmar
