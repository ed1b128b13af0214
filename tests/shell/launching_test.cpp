// The Associate dialog's wiring, and the desktop launcher: real processes started detached and
// watched to their end.

#include "host/drives.h"
#include "host/ini.h"
#include "host/inipath.h"
#include "host/regdat.h"
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "shell/associatedialog.h"
#include "shell/desktoplauncher.h"
#include "strings/stringtable.h"
#include "host/testing/scriptedprompter.h"
#include "tests/shell/waitfor.h"
#include "strings/messageids.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmar {
namespace {

// Checks the Associate dialog against a registration file holding two known associations, and the
// launcher against real shell processes. In the dialog the extension field and the list drive each
// other, and accept either asks for a missing field or writes the keys. The launcher returns an
// instance number for a started program; once that number is remembered together with a temporary
// file, the end of the program leads to the removal of the file and its directory. That removal
// happens while the test waits, so it is polled for.
class AssociateDialogTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        ASSERT_TRUE(host::WriteAssociation(host::RegDatPath(), "txt", "Text File", "mousepad"));
        ASSERT_TRUE(host::WriteAssociation(host::RegDatPath(), "bmp", "Bitmap", "paint"));
    }
    template <typename T>
    T* Field(AssociateDialog& dialog, const char* id)
    {
        T* field = dialog.findChild<T*>(QString::fromLatin1(id));
        // EXPECT records a missing field but does not stop the test, so a null pointer is still
        // returned to the caller.
        EXPECT_NE(field, nullptr) << id;
        return field;
    }
};

TEST_F(AssociateDialogTest, ThePresetAndTheListFillTheFields)
{
    // The preset is in capitals while the key was written as "txt", so the lookup must ignore
    // case.
    AssociateDialog dialog(nullptr, "TXT");
    auto* extension = Field<QLineEdit>(dialog, "1039");
    auto* description = Field<QLineEdit>(dialog, "1059");
    auto* program = Field<QComboBox>(dialog, "1042");
    auto* list = Field<QTreeWidget>(dialog, "1058");
    EXPECT_EQ(description->text(), QStringLiteral("Text File"));
    EXPECT_EQ(program->currentText(), QStringLiteral("mousepad"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // "bmp" was written second but is listed first: the list is sorted by extension.
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("bmp"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));

    // The field is emptied and then typed key by key, so the dialog also sees the partial
    // extensions "B" and "BM" before the match.
    extension->clear();
    QTest::keyClicks(extension, QStringLiteral("BMP"));
    EXPECT_EQ(description->text(), QStringLiteral("Bitmap"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    // The opposite direction: choosing a row must fill the fields.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(extension->text(), QStringLiteral("txt"));
    EXPECT_EQ(program->currentText(), QStringLiteral("mousepad"));
}

TEST_F(AssociateDialogTest, OkStaysOpenOnAMissingFieldAndWritesTheKeysOtherwise)
{
    AssociateDialog dialog(nullptr, "md");
    dialog.show();
    host::testing::ScriptedPrompter prompter;
    // Description and program are both empty, yet one message is expected, the one for the
    // description.
    prompter.Expect(host::testing::Box(NumberedMessage(kMsgEnterDescription), host::Icon::Exclamation), host::kIdOk);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(host::FindAssociation(host::RegDatPath(), "md"), std::nullopt);

    Field<QLineEdit>(dialog, "1059")->setText(QStringLiteral("Markdown"));
    // The path holds a blank and is therefore quoted. The dialog must keep the quotes and append
    // the %1 for the file.
    Field<QComboBox>(dialog, "1042")->setEditText(QStringLiteral("\"/opt/mark down/md\""));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(host::FindAssociation(host::RegDatPath(), "md"), "\"/opt/mark down/md\" %1");
    // The description is stored under a key of its own, "mdfile", apart from the command.
    EXPECT_EQ(host::IniReadString(host::RegDatPath(), "mdfile", "@", ""), "Markdown");
}

class DesktopLauncherTest : public host::testing::TempDrivesTest {};

TEST_F(DesktopLauncherTest, AWatchedProgramsEndRemovesItsFileAndDirectory)
{
    DesktopLauncher launcher(nullptr);
    ASSERT_TRUE(Drives().WriteFile("c:\\klmv1\\notes.txt", "text"));
    // The program gets the host path, while the launch record below keeps the DOS path of the same
    // file.
    const std::string file = *host::DosToHost("c:\\klmv1\\notes.txt");
    // The file as one argument: the shell only counts them, it never runs the name. The program
    // outlives the hand-over time, so its end removes the file at once.
    const auto instance = launcher.Start({"/bin/sh", "-c", "sleep 3.2; test $# -eq 1", "sh", file + " $(false)"}, true);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(launcher.IsRunning(*instance));
    LaunchRecord record;
    record.program = "/bin/sh";
    record.temporaryFile = "c:\\klmv1\\notes.txt";
    record.instance = *instance;
    // The record must be in the table before the program ends; the sleep of 3.2 seconds leaves
    // time for that.
    launcher.Table().RememberLaunch(record);
    // The limit of ten seconds is well above the program's run time.
    EXPECT_TRUE(testing::WaitFor([&] { return launcher.Table().Size() == 0; }, 10000));
    EXPECT_FALSE(std::filesystem::exists(Drives().HostDir('c', "klmv1")));
    EXPECT_FALSE(launcher.IsRunning(*instance));

    // A program that cannot be started gives no instance.
    EXPECT_EQ(launcher.Start({"/nonexistent/program", file}, true), std::nullopt);
    // No such file exists, so the type has to come from the name.
    const std::vector<std::string> types = launcher.MimeTypesOf("/nowhere/readme.txt");
    EXPECT_EQ(types.front(), "text/plain");
}

}  // namespace
}  // namespace kelmar
