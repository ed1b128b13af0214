// The stub's windows offscreen: what the main dialog enables, that Extract, Browse and Cancel
// reach the session and the questions, and the buttons of the overwrite question.

#include "sfx/stubtexts.h"
#include "sfx/widgets/aboutbox.h"
#include "sfx/widgets/browsedialog.h"
#include "sfx/widgets/overwritedialog.h"
#include "sfx/widgets/stubwindow.h"

#include "tests/sfx/stubtesting.h"
#include "tests/vantzip/enginetesting.h"

#include "host/testing/tempdrives.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmar::sfx {
namespace {

using vantzip::testing::readHostFile;
using vantzip::testing::writeHostFile;

// Takes the place of the modal dialogs, which would wait for a user and block the test.
// browseAnswer without a value, the default, stands for a Browse dialog that returned no
// directory.
class ScriptedQuestions : public StubQuestions {
public:
    testing::ScriptedOverwrites overwrites;
    std::optional<std::string> browseAnswer;
    std::vector<std::string> messages;
    std::vector<std::string> browsedFrom;

    OverwriteAnswer AskOverwrite(const std::string& hostPath) override { return overwrites.Next(hostPath); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> BrowseForDirectory(const std::string& start) override
    {
        browsedFrom.push_back(start);
        return browseAnswer;
    }
};

class StubWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_drives.HostDir('C');
        ASSERT_TRUE(writeHostFile(m_root + "/src/one.txt", "one"));
        ASSERT_TRUE(writeHostFile(m_root + "/src/two.txt", "two"));
    }

    std::string MakeZip(const std::string& name, const std::string& password = {})
    {
        return testing::MakeTextZip(m_drives, name, password);
    }

    host::testing::TempDrives m_drives{"C"};
    std::string m_root;
    // The windows get its address. They are locals of the test bodies and gone before the
    // fixture's members are destroyed, so the pointer stays valid for as long as they need it.
    ScriptedQuestions m_questions;
};

TEST_F(StubWindowTest, PasswordFieldOpensOnlyForEncryptedArchives)
{
    struct Case {
        const char* password;
        bool enabled;
        const char* groupTitle;
    };
    const Case cases[] = {
        {"", false, kNoPasswordRequired},
        {"secret", true, kPasswordRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // The password becomes part of the name, giving p.zip and psecret.zip. With one name for
        // both, the second run would add to the first archive instead of making a new one.
        SfxArchive archive(MakeZip(std::string("p") + c.password + ".zip", c.password));
        StubWindow window(archive, m_root + "/dest", &m_questions);
        EXPECT_EQ(window.PasswordEdit()->isEnabled(), c.enabled);
        EXPECT_EQ(window.PasswordGroup()->title().toStdString(), c.groupTitle);
        EXPECT_EQ(window.DestinationEdit()->text().toStdString(), m_root + "/dest");
        EXPECT_TRUE(window.ExtractButton()->isDefault());
        EXPECT_EQ(window.StatusLine(0)->Text().toStdString(), "Ready to extract 2 file(s).");
    }
}

TEST_F(StubWindowTest, ExtractBrowseAndCancelReachTheSession)
{
    SfxArchive archive(MakeZip("plain.zip"));
    StubWindow window(archive, m_root + "/proposed", &m_questions);
    // Shown so that the last check means something: a window that was never shown would be
    // invisible before Cancel as well.
    window.show();

    m_questions.browseAnswer = m_root + "/browsed";
    window.BrowseButton()->click();
    // Browse must start from what the destination field holds, and the directory it returns must
    // replace the field's text.
    ASSERT_EQ(m_questions.browsedFrom, std::vector<std::string>{m_root + "/proposed"});
    EXPECT_EQ(window.DestinationEdit()->text().toStdString(), m_root + "/browsed");

    window.ExtractButton()->click();
    // click() calls the connected slots directly, so the outcome can be checked on the next line
    // without running an event loop. A disabled button would ignore the click, and there would be
    // no outcome.
    ASSERT_TRUE(window.LastOutcome());
    EXPECT_EQ(*window.LastOutcome(), Outcome::Done);
    EXPECT_EQ(readHostFile(m_root + "/browsed/two.txt"), "two");
    EXPECT_EQ(window.StatusLine(0)->Text().toStdString(), "2 file(s) extracted to " + m_root + "/browsed.");

    // Again into the same place: the first file is asked about and skipped, the second replaced.
    ASSERT_TRUE(writeHostFile(m_root + "/browsed/one.txt", "kept"));
    ASSERT_TRUE(writeHostFile(m_root + "/browsed/two.txt", "replaced"));
    // Questions come in the archive's order, one.txt before two.txt, so No belongs to the first
    // and Yes to the second. The two status lines then split the files: one extracted, one left.
    m_questions.overwrites.answers = {OverwriteAnswer::No, OverwriteAnswer::Yes};
    window.ExtractButton()->click();
    EXPECT_EQ(m_questions.overwrites.asked,
              (std::vector<std::string>{m_root + "/browsed/one.txt", m_root + "/browsed/two.txt"}));
    EXPECT_EQ(readHostFile(m_root + "/browsed/one.txt"), "kept");
    EXPECT_EQ(readHostFile(m_root + "/browsed/two.txt"), "two");
    EXPECT_EQ(window.StatusLine(0)->Text().toStdString(), "1 file(s) extracted to " + m_root + "/browsed.");
    EXPECT_EQ(window.StatusLine(1)->Text().toStdString(), "1 file(s) that existed left as they were.");

    // Blanks alone are no destination: the click must end in a message, with no extraction
    // started.
    window.DestinationEdit()->setText("   ");
    window.ExtractButton()->click();
    EXPECT_EQ(m_questions.messages, std::vector<std::string>{kNoDestination});

    window.CancelButton()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StubWindowTest, MessagesOfARunAreShownOnceAtItsEnd)
{
    SfxArchive archive(MakeZip("locked.zip", "secret"));
    StubWindow window(archive, m_root + "/out", &m_questions);
    window.PasswordEdit()->setText("wrong");
    window.ExtractButton()->click();
    // ASSERT, because the loop below reads messages[0]. Exactly one message is expected although
    // two entries fail: the window collects them during the run.
    ASSERT_EQ(m_questions.messages.size(), 1u);
    // Each failed entry is named in the one message. A wrong password usually fails the header's
    // check byte ("Skipping encrypted file"), but passes it once in 256 and then fails the CRC.
    for (const char* name : {"one.txt", "two.txt"}) {
        const std::string& text = m_questions.messages[0];
        EXPECT_TRUE(text.find("Skipping encrypted file " + std::string(name)) != std::string::npos ||
                    text.find("Bad CRC: " + std::string(name)) != std::string::npos)
            << text;
    }
    EXPECT_EQ(*window.LastOutcome(), Outcome::SomeFailed);
    EXPECT_EQ(window.StatusLine(0)->Text().toStdString(), kSomeFailed);
}

TEST_F(StubWindowTest, NothingToExtractLeavesExtractDisabled)
{
    ASSERT_TRUE(writeHostFile(m_root + "/empty-stub", "no archive"));
    SfxArchive archive(m_root + "/empty-stub");
    StubWindow window(archive, m_root, &m_questions);
    EXPECT_FALSE(window.ExtractButton()->isEnabled());
    EXPECT_FALSE(window.PasswordEdit()->isEnabled());
    // The archive is read while the window is being built, so the messages are there before the
    // test does anything with it.
    EXPECT_FALSE(m_questions.messages.empty()) << "the engine says why";
}

TEST_F(StubWindowTest, MenuHoldsExitAndAbout)
{
    SfxArchive archive(MakeZip("plain.zip"));
    StubWindow window(archive, m_root, &m_questions);
    QStringList items;
    // Lists each menu's title followed by its items, so the expected list fixes the order as well
    // as the texts. An action of the menu bar without a menu of its own would give a null pointer
    // here. The & marks the letter used with the keyboard.
    for (QAction* menu : window.menuBar()->actions()) {
        items << menu->text();
        for (QAction* item : menu->menu()->actions()) items << item->text();
    }
    EXPECT_EQ(items, (QStringList{"&File", "E&xit", "&Help", "&About Kelmar Self-Extractor..."}));

    AboutBox about;
    EXPECT_EQ(about.windowTitle(), "About Kelmar");
    // The label is found by its object name, so "version" has to stay set in the box. The blank in
    // front is part of the text.
    EXPECT_EQ(about.findChild<QLabel*>("version")->text(), " Version 1.2");
}

TEST(ConfirmOverwriteDialogTest, EachButtonGivesItsAnswer)
{
    struct Case {
        int id;
        const char* text;
        OverwriteAnswer answer;
    };
    const Case cases[] = {
        {ConfirmOverwriteDialog::kYes, "Yes", OverwriteAnswer::Yes},
        {ConfirmOverwriteDialog::kYesToAll, "Yes to All", OverwriteAnswer::YesToAll},
        {ConfirmOverwriteDialog::kNoSkip, "No, skip", OverwriteAnswer::No},
        {ConfirmOverwriteDialog::kCancel, "Cancel", OverwriteAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfirmOverwriteDialog dialog("/tmp/out/Grüße.txt");
        EXPECT_EQ(dialog.windowTitle(), "Confirm File Overwrite");
        EXPECT_EQ(dialog.FileName()->text(), QString::fromUtf8("/tmp/out/Grüße.txt"));
        QPushButton* button = dialog.Button(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.text);
        // exec() blocks in an event loop of its own, so the click has to be queued before it. The
        // timer with 0 ms fires as soon as that loop runs; without it the test would hang.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(ConfirmOverwriteDialog::AnswerOf(dialog.exec()), c.answer);
    }
    // Closing the dialog without a button, as the Escape key does, ends in reject(). That result
    // must count as Cancel, so that no file is overwritten by accident.
    ConfirmOverwriteDialog escaped("/x");
    QTimer::singleShot(0, &escaped, &QDialog::reject);
    EXPECT_EQ(ConfirmOverwriteDialog::AnswerOf(escaped.exec()), OverwriteAnswer::Cancel);
}

TEST_F(StubWindowTest, BrowseDialogOpensDirectoriesAndReturnsThePath)
{
    std::filesystem::create_directories(m_root + "/tree/inner");
    BrowseDialog dialog(m_root + "/tree");
    EXPECT_EQ(dialog.windowTitle(), "Browse");
    EXPECT_EQ(dialog.PathEdit()->text().toStdString(), m_root + "/tree");
    // The two rows are the way up to the parent and the directory "inner", which is why inner is
    // item 1.
    ASSERT_EQ(dialog.Directories()->count(), 2);
    EXPECT_EQ(dialog.Directories()->item(1)->text(), "inner");
    EXPECT_EQ(dialog.Drives()->currentText().toStdString(), "c: " + m_root);

    // The signal is emitted by hand in place of a user's double click or Enter. The dialog must
    // then open the directory and show it in the path field.
    emit dialog.Directories()->itemActivated(dialog.Directories()->item(1));
    EXPECT_EQ(dialog.PathEdit()->text().toStdString(), m_root + "/tree/inner");
    EXPECT_EQ(dialog.Chosen(), m_root + "/tree/inner");

    // A path typed by hand wins over the directory shown in the list and is returned as it stands,
    // even when it does not exist yet.
    dialog.PathEdit()->setText(QString::fromStdString(m_root + "/to be made"));
    EXPECT_EQ(dialog.Chosen(), m_root + "/to be made");
}

}  // namespace
}  // namespace kelmar::sfx

// A main of its own is needed because widgets require a QApplication, which has to exist before
// the first test and outlive the last.
int main(int argc, char** argv)
{
    // Qt picks its platform when QApplication is constructed, so the variable must be set before
    // that. A value given from outside is kept, which allows running the tests on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
