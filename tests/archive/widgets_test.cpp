/*
 * Builds the archive document's dialogs, works them through their child widgets and accept(), and
 * compares titles, box states and Choice() results with expected DOS-style paths. The base fixture
 * supplies the drive table behind those paths, helpers that create files on it, and a prompter. A
 * message box has to be announced to the prompter before the step that raises it. main chooses the
 * Qt platform and redirects the Qt configuration before the application object exists, because
 * both are read from the environment.
 */
#include "archive/widgets/extractdirdialog.h"
#include "archive/widgets/filedialogs.h"
#include "archive/widgets/simpledialogs.h"
#include "tests/archive/opsfixture.h"
#include "tests/widgetcheck/dialoggeometry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelmar::testing {
namespace {

// Adds nothing to its base; the separate name gives these tests a suite of their own, while the
// drives, the prompter and the file helpers are inherited.
class ArchiveWidgetsTest : public ArchiveOpsTest {};

TEST_F(ArchiveWidgetsTest, NewArchiveWipeFollowsMultiVolumeAndFixedDrivesAreRefused)
{
    drives.MakeDirs("c:\\zips");
    NewArchiveDialog dialog(nullptr, "c:\\zips");
    EXPECT_EQ(dialog.windowTitle(), "New Archive");
    // The drive letter comes back in upper case although the dialog was given a lower-case one;
    // the rest of the path keeps its case.
    EXPECT_EQ(dialog.DirectoryLabel()->text(), "C:\\zips");
    EXPECT_FALSE(dialog.WipeDisksBox()->isEnabled());
    // The dialog is never shown, so isVisible() would be false for each child whatever the dialog
    // did to it; isHidden() is the question that can be asked here.
    EXPECT_TRUE(dialog.findChild<QComboBox*>("fileTypeCombo")->isHidden());
    EXPECT_TRUE(dialog.findChild<QComboBox*>("lookInCombo")->isHidden());
    dialog.MultiVolumeBox()->setChecked(true);
    EXPECT_TRUE(dialog.WipeDisksBox()->isEnabled());

    // Drive C is not removable, so the name is refused while the multi-volume box is ticked. The
    // expectation has to stand before AcceptableName, which raises the box.
    prompter.Expect(
        Box("Can only create multi-volume archives on unlocked, writable, removable drives.", host::Icon::Stop),
        host::kIdOk);
    EXPECT_FALSE(dialog.AcceptableName("c:\\zips\\set.zip"));
    // The same name passes once the box is cleared, which shows that the refusal hangs on the
    // multi-volume choice and not on the path.
    dialog.MultiVolumeBox()->setChecked(false);
    EXPECT_FALSE(dialog.WipeDisksBox()->isEnabled());
    EXPECT_TRUE(dialog.AcceptableName("c:\\zips\\set.zip"));
}

TEST_F(ArchiveWidgetsTest, FileDialogsStartWhereAskedWithTheirOptions)
{
    drives.MakeDirs("d:\\in");
    // The request holds the start directory, the preset of the full-path box, the preset of the
    // into-viewed box and the folder viewed in the archive.
    AddFilesDialog add(nullptr, {"d:\\in", true, false, "\\"});
    EXPECT_EQ(add.windowTitle(), "Select Files to Add");
    EXPECT_TRUE(add.SaveFullPathBox()->isChecked());
    EXPECT_FALSE(add.DeleteAfterBox()->isChecked());
    EXPECT_EQ(add.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(add.DosDirectory(), "D:\\in");

    RenameArchiveDialog exe(nullptr, {"Rename Archive", "TOOL.EXE", "d:\\in", true});
    EXPECT_EQ(exe.windowTitle(), "Rename Archive");
    EXPECT_EQ(exe.nameFilters().front(), "Self-Extracting (*.exe)");
    EXPECT_EQ(exe.defaultSuffix(), "exe");
    RenameArchiveDialog zip(nullptr, {"Save Copy of Archive As", "A.ZIP", "q:\\nowhere", false});
    EXPECT_EQ(zip.nameFilters().front(), "Zip Files (*.zip)");
    EXPECT_EQ(zip.DosDirectory(), "C:\\");  // a directory that cannot be entered gives drive C
    EXPECT_TRUE(exe.testOption(QFileDialog::DontUseNativeDialog));

    // The extension is passed with its dot and read back without one, because a Qt default suffix
    // carries no dot.
    SelfExtractingTargetDialog program(nullptr, {"Backup Set.exe", "d:\\in", "Self-extract Files (*.exe)", ".exe"});
    EXPECT_EQ(program.windowTitle(), "Make Self-extracting Zip");
    EXPECT_EQ(program.nameFilters(), QStringList{"Self-extract Files (*.exe)"});
    EXPECT_EQ(program.defaultSuffix(), "exe");
    EXPECT_EQ(program.acceptMode(), QFileDialog::AcceptSave);
    // With this option off, Qt itself asks before an existing file is chosen as the target.
    EXPECT_FALSE(program.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(program.DosSelectedPath(), "D:\\in\\Backup Set.exe");
}

TEST_F(ArchiveWidgetsTest, NameChoiceSplitsThePath)
{
    // Only the part after the last backslash is split. Backup.arc gives the title Backup and the
    // extension arc without its dot; a name without a dot gives an empty extension.
    ArchiveNameChoice c = NameChoiceOf("c:\\zips\\Backup.arc");
    EXPECT_EQ(c.fileName, "Backup.arc");
    EXPECT_EQ(c.title, "Backup");
    EXPECT_EQ(c.extension, "arc");
    EXPECT_EQ(NameChoiceOf("c:\\zips\\backup").extension, "");
}

// A user types names in their DOS form; Qt alone would take "c:\\data" as a file in the directory shown.
TEST_F(ArchiveWidgetsTest, NamesTypedInDosFormGoThroughTheDriveTable)
{
    drives.MakeDirs("c:\\zips");
    drives.MakeDirs("d:\\out\\sub");
    WriteFile("d:\\out\\a.txt", "a");
    // An empty host value means that no translation is offered. A bare name and a quoted list of
    // names get none, while a drive letter or a backslash is enough to get one.
    struct Case {
        std::string typed;
        std::optional<std::string> host;
    } cases[] = {
        {"d:\\out\\a.txt", drives.HostDir('D', "out/a.txt")},
        {"D:out", drives.HostDir('D', "out")},
        {"\\zips", drives.HostDir('C', "zips")},
        {"sub\\x.zip", drives.HostDir('D', "out/sub/x.zip")},
        {"plain.zip", std::nullopt},
        {"\"a.txt\" \"b.txt\"", std::nullopt},
    };
    for (const Case& c : cases) {
        // The root-relative case is run from C:\other to show that only the drive of the directory
        // counts: \zips becomes zips on C, not other\zips. By contrast sub\x.zip is joined to
        // D:\out, and D:out resolves to out on D, not to out\out.
        const std::string directory = c.typed == "\\zips" ? "C:\\other" : "D:\\out";
        EXPECT_EQ(HostPathOfTypedDosName(c.typed, directory), c.host) << c.typed;
    }

    NewArchiveDialog created(nullptr, "c:\\zips");
    auto* edit = created.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText("d:\\out");
    created.accept();
    EXPECT_EQ(created.result(), QDialog::Rejected);  // a directory is entered, the dialog stays
    // Rejected is also the result of a dialog that was never closed, so the changed directory is
    // what proves that accept() acted on the typed text.
    EXPECT_EQ(created.DosDirectory(), "D:\\out");
    EXPECT_EQ(created.DirectoryLabel()->text(), "D:\\out");
    edit->setText("c:\\zips\\new.zip");
    created.accept();
    EXPECT_EQ(created.result(), QDialog::Accepted);
    EXPECT_EQ(created.Choice().path, "C:\\zips\\new.zip");

    AddFilesDialog add(nullptr, {"c:\\zips", false, false, "\\"});
    // The file lies on another drive than the directory shown; the choice has to report the file's
    // own directory, or the add would look for a.txt in C:\zips.
    add.findChild<QLineEdit*>("fileNameEdit")->setText("d:\\out\\a.txt");
    add.accept();
    ASSERT_EQ(add.result(), QDialog::Accepted);
    const AddDialogChoice choice = add.Choice();
    EXPECT_EQ(choice.directory, "D:\\out");
    EXPECT_EQ(choice.names, std::vector<std::string>{"a.txt"});
}

TEST_F(ArchiveWidgetsTest, AddFolderTakesTheSelectedFoldersOrTheOneShown)
{
    WriteFile("c:\\in\\proj\\main.c", "m");
    WriteFile("c:\\in\\docs\\a.txt", "a");
    WriteFile("c:\\in\\top.txt", "t");
    {
        AddFilesDialog add(nullptr, {"c:\\in", false, true, "\\docs"});
        EXPECT_TRUE(add.IntoViewedBox()->isChecked());
        // The label carries the folder viewed in the archive, and the ampersand marks the keyboard
        // mnemonic in Qt.
        EXPECT_EQ(add.IntoViewedBox()->text().toStdString(), "Add into the folder &viewed in the archive (\\docs)");
        add.AddFolderButton()->click();
        ASSERT_EQ(add.result(), QDialog::Accepted);
        const AddDialogChoice choice = add.Choice();
        EXPECT_EQ(choice.directory, "C:\\");
        EXPECT_EQ(choice.names, std::vector<std::string>{"in"}) << "nothing selected: the folder shown";
        EXPECT_TRUE(choice.intoViewedFolder);
    }
    AddFilesDialog add(nullptr, {"c:\\in", false, false, "\\"});
    add.selectFile("proj");
    // The file system model fills in the background, so the selection may arrive after
    // selectFile() returns. Clicking too early would find nothing selected and take the folder
    // shown instead of proj.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* view = add.findChild<QAbstractItemView*>("listView");
        return view != nullptr && view->selectionModel() != nullptr && view->selectionModel()->hasSelection();
    }));
    add.AddFolderButton()->click();
    ASSERT_EQ(add.result(), QDialog::Accepted);
    const AddDialogChoice choice = add.Choice();
    // With a folder selected, the directory is the one shown and the name is the selected folder,
    // one level deeper than in the case above.
    EXPECT_EQ(choice.directory, "C:\\in");
    EXPECT_EQ(choice.names, std::vector<std::string>{"proj"});
    EXPECT_FALSE(choice.intoViewedFolder);
}

TEST_F(ArchiveWidgetsTest, AddDialogTakesATypedHostPathAsItsOwnFile)
{
    drives.MakeDirs("c:\\zips");
    // Two files share the name pick.txt, so a typed path that was cut down to its last part would
    // be found in C:\zips and betray itself in the directory.
    WriteFile("c:\\zips\\pick.txt", "shown directory");
    WriteFile("d:\\x\\pick.txt", "typed");
    WriteFile("d:\\x\\sub\\deep.txt", "typed");
    struct Case {
        QString typed;
        std::string directory;
        std::vector<std::string> names;
    } cases[] = {
        {QString::fromStdString(Host("d:\\x\\pick.txt")), "D:\\x", {"pick.txt"}},
        {QString::fromStdString(Host("d:\\x\\sub\\deep.txt")), "D:\\x\\sub", {"deep.txt"}},
        {"pick.txt", "C:\\zips", {"pick.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        AddFilesDialog add(nullptr, {"c:\\zips", false, false, "\\"});
        add.findChild<QLineEdit*>("fileNameEdit")->setText(c.typed);
        add.accept();
        ASSERT_EQ(add.result(), QDialog::Accepted);
        const AddDialogChoice choice = add.Choice();
        EXPECT_EQ(choice.directory, c.directory);
        EXPECT_EQ(choice.names, c.names);
    }
}

TEST_F(ArchiveWidgetsTest, CommentIsLimitedAndCleared)
{
    CommentDialog dialog(std::string(3000, 'x'));
    EXPECT_EQ(dialog.Text().size(), 2048u);
    // This text goes straight into the editor and so past the constructor, and the limit of 2048
    // must hold here too: 2100 characters come back as 2048.
    dialog.Editor()->setPlainText(QString(2100, 'y'));
    EXPECT_EQ(dialog.Text(), std::string(2048, 'y'));
    dialog.Clear();
    EXPECT_EQ(dialog.Text(), "");
    EXPECT_EQ(dialog.windowTitle(), "Comment");
}

TEST_F(ArchiveWidgetsTest, CommentOkIsReachedFromTheKeyboard)
{
    CommentDialog dialog("first line");
    dialog.show();
    // Qt reports a focus widget only for the active window, so the dialog has to be shown and
    // activated before the key strokes mean anything.
    QApplication::setActiveWindow(&dialog);
    dialog.Editor()->setFocus();
    QTest::keyClick(dialog.Editor(), Qt::Key_Tab);
    // A plain text editor normally takes Tab as a character; the unchanged text shows that the key
    // moved the focus instead.
    EXPECT_EQ(dialog.Text(), "first line");
    auto* ok = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(ok, nullptr) << "Tab leaves the edit for a button";
    EXPECT_EQ(ok->text(), "OK");
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ArchiveWidgetsTest, PasswordsRefuseAMismatchAndClear)
{
    PasswordsDialog dialog({"Pw", "Pw", "dec"});
    // The two entries differ only in case, so the comparison must be case-sensitive for the box to
    // appear.
    dialog.SetFields({"Pw", "pw", "dec"});
    prompter.Expect(Box("Password does not match confirmation.", host::Icon::Stop), host::kIdOk);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.Clear();
    EXPECT_EQ(dialog.Fields().encryption, "");
    EXPECT_EQ(dialog.Fields().decryption, "");
    dialog.SetFields({"Pw", "Pw", ""});
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The loop takes the line edits from the widget tree, so a password field added later is held
    // to the same echo mode and length.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->maxLength(), 65);
    }
}

TEST_F(ArchiveWidgetsTest, PasswordsOfferTraditionalAndTheThreeAesStrengths)
{
    PasswordsDialog dialog({"Pw", "Pw", ""});
    auto* kind = dialog.findChild<QComboBox*>("encryptionKind");
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->count(), 4);
    EXPECT_EQ(kind->currentIndex(), 0);
    EXPECT_EQ(kind->itemText(0), "Traditional ZIP encryption");
    EXPECT_EQ(kind->itemText(3), "AES-256 (WinZip)");
    // The fourth field is the strength and serves as the index in the list: 0 is the traditional
    // method, and 2 selects the AES-192 entry. Reading the fields goes the other way, from index
    // to strength.
    dialog.SetFields({"Pw", "Pw", "", 2});
    EXPECT_EQ(kind->currentText(), "AES-192 (WinZip)");
    kind->setCurrentIndex(1);
    EXPECT_EQ(dialog.Fields().aesStrength, 1);
    dialog.Clear();
    EXPECT_EQ(dialog.Fields().aesStrength, 0);
}

TEST_F(ArchiveWidgetsTest, CreateDirectoryKeepsAnInvalidNameOpen)
{
    CreateDirectoryDialog dialog("backup.zip\\src");
    EXPECT_NE(dynamic_cast<CreateDirectoryForm*>(&dialog), nullptr) << "the file manager's form";
    EXPECT_EQ(dialog.findChild<QLabel*>("field1091")->text(), "backup.zip\\src");
    // The slash makes the name invalid. The refusal must leave the dialog usable, since the valid
    // name below goes through the same object.
    dialog.NameEdit()->setText("x/y");
    prompter.Expect(Box("Invalid directory name", host::Icon::Exclamation), host::kIdOk);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.NameEdit()->setText("docs");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewName(), "docs");
}

TEST_F(ArchiveWidgetsTest, InformationShowsItsFields)
{
    // Fields are read by control number. The numbers are not consecutive (the fourth text is 1207,
    // the sixth 1211), so they cannot be computed from the position in this list.
    ArchiveInformationDialog dialog(
        {"c:\\a.zip", "Never", "0", "45.7K (45,678 bytes)", "123.5K (123,456 bytes)", "63%"});
    EXPECT_EQ(dialog.FieldText(1202), "c:\\a.zip");
    EXPECT_EQ(dialog.FieldText(1203), "Never");
    EXPECT_EQ(dialog.FieldText(1207), "45.7K (45,678 bytes)");
    EXPECT_EQ(dialog.FieldText(1211), "63%");
}

TEST_F(ArchiveWidgetsTest, ExtractChooserBrowsesAndCompletesThePath)
{
    drives.MakeDirs("d:\\out\\one");
    drives.MakeDirs("d:\\out\\two");
    ExtractDirectoryDialog dialog("Select Destination Directory", "d:\\out");
    EXPECT_EQ(dialog.windowTitle(), "Select Destination Directory");
    EXPECT_EQ(dialog.PathEdit()->text(), "d:\\out");
    ASSERT_EQ(dialog.DirectoryList()->count(), 3);
    EXPECT_EQ(dialog.DirectoryList()->item(0)->text(), "..");
    EXPECT_EQ(dialog.DirectoryList()->item(1)->text(), "one");
    EXPECT_EQ(dialog.DriveList()->currentText(), "d:");
    // Emitting the signal stands in for the user's activation of a row. It also refills the list:
    // the item 0 used next is the parent entry of d:\out\two and leads back to d:\out.
    emit dialog.DirectoryList()->itemActivated(dialog.DirectoryList()->item(2));
    EXPECT_EQ(dialog.PathEdit()->text(), "d:\\out\\two");
    emit dialog.DirectoryList()->itemActivated(dialog.DirectoryList()->item(0));
    EXPECT_EQ(dialog.PathEdit()->text(), "d:\\out");

    // The expected result is d:\fresh\level, so a path without a drive is taken from the root of
    // the drive and not from d:\out. Accepting also creates both missing levels.
    dialog.PathEdit()->setText("fresh\\level");
    dialog.DeleteOriginalsBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().path, "d:\\fresh\\level");
    EXPECT_TRUE(dialog.Choice().deleteOriginals);
    EXPECT_TRUE(Exists("d:\\fresh\\level"));
}

// The file dialogs' detail columns hold a whole date and time.
TEST_F(ArchiveWidgetsTest, FileDialogColumnsAreWideEnoughForTheirDates)
{
    drives.MakeDirs("c:\\zips");
    ASSERT_TRUE(drives.WriteFile("c:\\zips\\a.zip", "PK"));
    ArchiveFileDialog dialog(nullptr, "Open", "c:\\zips");
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // Column widths are settled while the events of showing the dialog are handled, so they are
    // measured only afterwards.
    QApplication::processEvents();
    auto* view = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    // Month, day, hour and minute have two digits each, which gives a long date text in the
    // current locale. Section 3 is the modification date in Qt's file system model.
    const QString date = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    EXPECT_GT(view->header()->sectionSize(3), QFontMetrics(view->font()).horizontalAdvance(date));
    EXPECT_LE(view->header()->length(), view->viewport()->width()) << "every column in sight";
}

// Every dialog of the archive document, at the default font and at 1.5 times its size: no control
// overlaps another, reaches out of the dialog or cuts its text.
TEST_F(ArchiveWidgetsTest, DialogsLayOutWithoutOverlapOrClipping)
{
    drives.MakeDirs("c:\\zips\\a rather long directory name");
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Declared before the dialogs, so they are built under this scale and destroyed before the
        // object is.
        FontScale font(scale);
        ArchiveInformationTexts texts{"c:\\zips\\backup.zip", "12/22/2026 09:15", "12/3", "169.4M", "1000.0K", "42%"};
        ArchiveInformationDialog information(texts);
        CommentDialog comment("A comment");
        PasswordsDialog passwords({});
        CreateDirectoryDialog createDirectory("c:\\zips\\backup.zip\\src");
        ExtractDirectoryDialog extract("Extract", "c:\\zips");
        for (QDialog* dialog :
             std::initializer_list<QDialog*>{&information, &comment, &passwords, &createDirectory, &extract}) {
            SCOPED_TRACE(dialog->windowTitle().toStdString());
            // Comparing with an empty list, rather than asking for emptiness, makes a failure
            // print the faults that were found.
            EXPECT_EQ(LayoutFaults(*dialog), std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace kelmar::testing

int main(int argc, char** argv)
{
    // A platform that is already set wins, so the tests can still be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QFileDialog keeps its history in the user's Qt settings: give it a configuration of its own.
    QTemporaryDir config;
    // This has to precede the application object. The directory is declared before it as well, and
    // is therefore removed only after Qt has shut down.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
