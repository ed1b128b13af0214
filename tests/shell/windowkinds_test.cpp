// The real window kinds behind the document types: an archive written by Info-ZIP zip opens in an
// archive window, a file manager window opens on drive C, and the application reaches both.
#include "host/testing/scriptedprompter.h"
#include "host/testing/tempdrives.h"
#include "host/ini.h"
#include "host/textcase.h"
#include "strings/commandids.h"
#include "filemgr/openarchives.h"
#include "shell/application.h"
#include "shell/mainframe.h"
#include "shell/windowkinds.h"
#include "archive/widgets/filedialogs.h"
#include "tests/appcore/scopedsettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include <gtest/gtest.h>

namespace kelmar {
namespace {

// Runs a whole application with its main frame on temporary drives. WindowKinds is installed last,
// as it needs both, and the tests then go through the application's documents or the frame's
// commands.
class WindowKindsTest : public host::testing::TempDrivesTest {
protected:
    kelmar::testing::ScopedSettings m_settings;

    void SetUp() override
    {
        // Comes first, because the INI path used by the next lines belongs to the drives.
        TempDrivesTest::SetUp();
        CurrentSettings() = LoadSettings(Drives().IniFile());
        m_app = std::make_unique<KelmarApplication>(Drives().IniFile(), "/opt/kelmar");
        m_frame = m_app->CreateMainFrame();
        m_frame->resize(800, 600);
        m_frame->show();
        m_kinds.Install(*m_app, m_frame);
    }

    void TearDown() override
    {
        // The windows are closed while the application and the frame still exist. The frame goes
        // before the application, and the drives last, since the application was given an INI file
        // on them.
        m_frame->MdiArea()->closeAllSubWindows();
        delete m_frame;
        m_app.reset();
        TempDrivesTest::TearDown();
    }

    // An archive made by Info-ZIP zip from a few small files, at c:\<name>.
    bool MakeArchive(const std::string& name)
    {
        // Writes the same two files at every call, so a test can make several archives one after
        // the other.
        if (!Drives().WriteFile("c:\\src\\readme.txt", std::string(500, 'r')) ||
            !Drives().WriteFile("c:\\src\\docs\\guide.txt", std::string(300, 'g')))
            return false;
        QProcess zip;
        // Run from inside c:\src, so the stored names are relative to it: readme.txt and
        // docs/guide.txt, without a leading src.
        zip.setWorkingDirectory(QString::fromStdString(Drives().HostDir('C', "src")));
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"),
                                          QString::fromStdString(Drives().HostDir('C', name)), QStringLiteral(".")});
        // Also false when the zip program cannot be started or takes longer than 10 seconds, so
        // the callers check the result before going on.
        return zip.waitForFinished(10000) && zip.exitCode() == 0;
    }

    std::unique_ptr<KelmarApplication> m_app;
    // Not held by a smart pointer: CreateMainFrame hands it out and TearDown deletes it.
    MAINFRAME* m_frame = nullptr;
    WindowKinds m_kinds;
};

TEST_F(WindowKindsTest, ArchivesOpenInArchiveWindowsOnce)
{
    ASSERT_TRUE(MakeArchive("demo.zip"));
    host::testing::ScriptedPrompter prompter;  // no question expected
    ASSERT_TRUE(m_app->OpenDocument("c:\\demo.zip"));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    ChildDocument* doc = m_app->Documents()[0].get();
    EXPECT_EQ(doc->Kind(), DocumentKind::Archive);
    // Compared in lower case here and below, since the case in which a path comes back is not what
    // these tests are about.
    EXPECT_EQ(host::AsciiLower(doc->PathName()), "c:\\demo.zip");
    EXPECT_EQ(m_app->ArchiveWindowCount(), 1);
    EXPECT_EQ(host::AsciiLower(m_app->RecentFiles().Entries()[0]), "c:\\demo.zip");

    // The same file again (names are exact: C:\\DEMO.ZIP would be another file).
    EXPECT_FALSE(m_app->OpenDocument("c:\\demo.zip"));
    EXPECT_EQ(m_app->Documents().size(), 1u);
    // The enabled state of the actions is read from the frame, so it has to be brought up to date
    // after the document has opened.
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->Action(ID_ADD)->isEnabled());
    EXPECT_TRUE(m_frame->Action(ID_FILE_CLOSE)->isEnabled());
    EXPECT_TRUE(m_frame->RunCommand(ID_FILE_CLOSE));
    // The closed window is deleted through a deferred event, and no event loop runs here to
    // deliver it. Without this line the document could still be in the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_app->Documents().empty());
    EXPECT_EQ(m_app->ArchiveWindowCount(), 0);
}

// Types name into the file dialog once it is up and accepts it; the label in place of "Look in"
// is recorded as it was before.
void TypeIntoFileDialog(const QString& name, QString* shownDirectory)
{
    // Must be called before the command that opens the dialog, because that command does not
    // return until the dialog closes. The zero timer then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [name, shownDirectory] {
        auto* dialog = qobject_cast<ArchiveFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // The dialog is not the active modal window yet, so another try is queued. The string
            // behind shownDirectory must live until one succeeds.
            TypeIntoFileDialog(name, shownDirectory);
            return;
        }
        *shownDirectory = dialog->DirectoryLabel()->text();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
        dialog->accept();
        // A name the dialog does not accept leaves it open. Rejecting it lets the command return,
        // so the test fails in its checks and does not hang.
        if (dialog->isVisible()) dialog->reject();
    });
}

TEST_F(WindowKindsTest, FileOpenTakesATypedDosName)
{
    ASSERT_TRUE(MakeArchive("demo.zip"));
    ASSERT_TRUE(Drives().MakeDirs("d:\\start"));
    // A directory on another drive than the archive: the dialog must start there, while the typed
    // full name must still lead to drive C.
    host::IniWriteString(Drives().IniFile(), "Zip", "LastOpenDirectory", "d:\\start");
    host::testing::ScriptedPrompter prompter;  // no "File not found"
    QString shown;
    TypeIntoFileDialog("c:\\demo.zip", &shown);
    EXPECT_TRUE(m_frame->RunCommand(ID_FILE_OPEN));
    EXPECT_EQ(shown.toLower(), "d:\\start");
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(host::AsciiLower(m_app->Documents()[0]->PathName()), "c:\\demo.zip");
    // Opening the file moved the remembered directory from d:\start to that of the archive, the
    // root of C.
    EXPECT_EQ(host::AsciiLower(host::IniReadString(Drives().IniFile(), "Zip", "LastOpenDirectory", "")), "c:\\");
}

TEST_F(WindowKindsTest, MakeSelfExtractingWritesTheBuiltInStubAndOpensTheProgram)
{
    ASSERT_TRUE(MakeArchive("demo.zip"));
    host::testing::ScriptedPrompter prompter;  // no message expected
    ASSERT_TRUE(m_app->OpenDocument("c:\\demo.zip"));
    m_frame->UpdateCommands();
    EXPECT_TRUE(m_frame->Action(ID_MAKE_SELF_EXTRACTING)->isEnabled());
    QString shown;
    // A bare name this time; it ends up as c:\demo.exe, beside the archive.
    TypeIntoFileDialog("demo.exe", &shown);
    EXPECT_TRUE(m_frame->RunCommand(ID_MAKE_SELF_EXTRACTING));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The archive is turned into the program and not copied: demo.zip is gone, and the only
    // document is the new file.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Drives().HostDir('C', "demo.zip"))));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_app->Documents()[0]->Kind(), DocumentKind::SelfExtracting);
    EXPECT_EQ(host::AsciiLower(m_app->Documents()[0]->PathName()), "c:\\demo.exe");
    m_frame->UpdateCommands();
    // The open document is now self-extracting already, so the command has nothing left to do.
    EXPECT_FALSE(m_frame->Action(ID_MAKE_SELF_EXTRACTING)->isEnabled());

    // The program runs: the stub built into kelmar lists the archive behind it.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these variables gone the program finds no display, so --list has to work with plain
    // text output alone.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(Drives().HostDir('C', "demo.exe")), {QStringLiteral("--list")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString listing = QString::fromUtf8(program.readAllStandardOutput());
    // The listing shows the name as stored in the archive, with a forward slash and no drive.
    EXPECT_TRUE(listing.contains(QStringLiteral("docs/guide.txt"))) << listing.toStdString();
}

TEST_F(WindowKindsTest, FileManagerWindowsFollowShownDirectories)
{
    ASSERT_TRUE(Drives().MakeDirs("c:\\data"));
    host::testing::ScriptedPrompter prompter;
    ASSERT_TRUE(m_app->NewDocument(DocumentKind::FileManager));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    ChildDocument* fm = m_app->Documents()[0].get();
    EXPECT_EQ(fm->Kind(), DocumentKind::FileManager);
    EXPECT_EQ(m_app->FileManagerWindowCount(), 1);
    // The window opened on drive C, so a directory on that drive is one it follows.
    m_app->ShowDirectoryInFileManagers("c:\\data");
    EXPECT_EQ(host::AsciiLower(fm->CurrentPath()), "c:\\data");
    m_app->ShowDirectoryInFileManagers("d:\\");  // another drive: stays
    EXPECT_EQ(host::AsciiLower(fm->CurrentPath()), "c:\\data");
}

TEST_F(WindowKindsTest, RestoredFileManagerWindowsShowTheirOwnDirectories)
{
    ASSERT_TRUE(Drives().MakeDirs("c:\\one"));
    ASSERT_TRUE(Drives().MakeDirs("d:\\two"));
    const std::string ini = Drives().IniFile();
    // Written after SetUp has loaded the settings, so the number of windows and their directories
    // must be read from the INI file at startup. Window n takes its directory from section
    // FileManager followed by n.
    host::IniWriteString(ini, "General", "FileManagers", "3");
    host::IniWriteString(ini, "FileManager1", "LastDirectory", "d:\\two");
    host::IniWriteString(ini, "FileManager2", "LastDirectory", "c:\\one");
    host::IniWriteString(ini, "FileManager3", "LastDirectory", "d:\\");
    // Changed in the loaded settings themselves, since LoadSettings has already run.
    CurrentSettings().General.OpenArchs = false;
    host::testing::ScriptedPrompter prompter;
    m_app->OpenStartupWindows("");
    ASSERT_EQ(m_app->Documents().size(), 3u);
    // The three directories differ, so windows restored in the wrong order, or all on one
    // directory, would be noticed.
    EXPECT_EQ(host::AsciiLower(m_app->Documents()[0]->CurrentPath()), "d:\\two");
    EXPECT_EQ(host::AsciiLower(m_app->Documents()[1]->CurrentPath()), "c:\\one");
    EXPECT_EQ(host::AsciiLower(m_app->Documents()[2]->CurrentPath()), "d:\\");

    // A window opened afterwards (no section of its own) starts on the directory the
    // application remembered last, that of the last window shown, not on drive C.
    ASSERT_TRUE(m_app->NewDocument(DocumentKind::FileManager));
    ASSERT_EQ(m_app->Documents().size(), 4u);
    EXPECT_EQ(host::AsciiLower(m_app->Documents()[3]->CurrentPath()), "d:\\");
}

TEST_F(WindowKindsTest, CloseAllArchivesLeavesTheFileManagerWindow)
{
    ASSERT_TRUE(MakeArchive("one.zip"));
    ASSERT_TRUE(MakeArchive("two.zip"));
    host::testing::ScriptedPrompter prompter;
    ASSERT_TRUE(m_app->OpenDocument("c:\\one.zip"));
    // Opened between the two archives, so that closing them has to step over a window that stays.
    ASSERT_TRUE(m_app->NewDocument(DocumentKind::FileManager));
    ASSERT_TRUE(m_app->OpenDocument("c:\\two.zip"));
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().size(), 3);
    EXPECT_TRUE(m_frame->RunCommand(ID_CLOSE_ALL_ARCHIVES));
    // Checked straight after the command, without delivering deferred deletions first: the closed
    // windows must already be out of the list.
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_app->Documents()[0]->Kind(), DocumentKind::FileManager);
    EXPECT_EQ(m_app->ArchiveWindowCount(), 0);
}

TEST_F(WindowKindsTest, TheFileOperationsSeeAndCloseOpenArchives)
{
    ASSERT_TRUE(MakeArchive("one.zip"));
    host::testing::ScriptedPrompter prompter;
    ASSERT_TRUE(m_app->OpenDocument("c:\\one.zip"));
    // The file operations get at the open archives through this pointer and need not know the
    // application or its windows.
    OpenArchives* archives = GetOpenArchives();
    ASSERT_NE(archives, nullptr);
    ASSERT_EQ(archives->OpenArchivePaths().size(), 1u);
    EXPECT_EQ(host::AsciiLower(archives->OpenArchivePaths()[0]), "c:\\one.zip");
    archives->CloseArchive("c:\\one.zip");
    // No events are delivered in between, so the document must be gone when CloseArchive returns,
    // in the application's list as well as in this one.
    EXPECT_TRUE(m_app->Documents().empty());
    EXPECT_TRUE(archives->OpenArchivePaths().empty());
}

}  // namespace
}  // namespace kelmar
