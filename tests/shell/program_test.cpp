// The program as a process: what a desktop "open with" and two quick starts do to it.
#include "host/ini.h"
#include "host/testing/tempdrives.h"
#include "appcore/settings.h"
#include "shell/application.h"
#include "shell/registration.h"
#include "shell/singleinstance.h"
#include "tests/shell/waitfor.h"
#include "tests/appcore/scopedenv.h"

#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kelmar {
namespace {

// A connection that sends nothing; -1 when the server did not take it within a second.
int ConnectIdle(const std::string& socketPath)
{
    // Close-on-exec keeps these connections out of the programs that the tests start later. The
    // caller owns the returned descriptor and closes it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // On Linux the send timeout also limits a connect() that waits on a full queue, so a busy
    // server costs one second, not a hang.
    const timeval second{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and the last byte is left out of the copy, so the path is terminated
    // at any length.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the real program in processes of its own, with a runtime and a home directory below the
// temporary drives, so that no instance of the user's session is reached.
class ProgramTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        m_run = Drives().Root() + "/run";
        m_home = Drives().Root() + "/home";
        ASSERT_EQ(::mkdir(m_run.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_home.c_str(), 0700), 0);
        ASSERT_TRUE(host::IniWriteString(Drives().IniFile(), "General", "ShowWelcome", "FALSE"));
        // Built from the directory that Start() passes as XDG_RUNTIME_DIR, so that Answers() asks
        // at the socket of the started program.
        m_channel = InstanceChannelIn(m_run, Drives().IniFile());
    }

    void TearDown() override
    {
        // The processes must be gone before the base class takes down the drives they work on.
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
        }
        TempDrivesTest::TearDown();
    }

    // The fixture keeps ownership. The returned pointer stays valid when more processes are
    // started, because the vector moves the unique_ptr and not the QProcess.
    QProcess* Start(const QStringList& arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_run));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(m_home));
        // Without this variable the configuration folder falls back to .config below HOME, which
        // is the test's own.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The usual desktop limit of descriptors, whatever the test runner allows.
        process->setChildProcessModifier([] {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            // Only the soft limit is lowered, and it may not exceed the hard one: a hard limit of
            // 4096 gives 1024, one of 512 gives 512. This runs in the child, so the test keeps its
            // own limit.
            limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1024);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        process->start(QStringLiteral(KELMAR_PROGRAM), arguments);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    bool Answers() { return NotifyRunningInstance(m_channel.socketPath, QString()); }

    std::string m_run;
    std::string m_home;
    InstanceChannel m_channel;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(ProgramTest, TwoStartsAtTheSameMomentGiveOneInstance)
{
    QProcess* a = Start();
    QProcess* b = Start();
    // Either process may win, so the test waits for whichever ends first and treats the other as
    // the instance.
    ASSERT_TRUE(testing::WaitFor(
        [&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; }, 20000));
    QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess* running = ended == a ? b : a;
    EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended->exitCode(), 0) << "the later start handed over to the instance";
    // Leaves time for the second process to end as well, which would mean that neither had become
    // the instance.
    QTest::qWait(500);
    EXPECT_EQ(running->state(), QProcess::Running);
    EXPECT_TRUE(Answers());
}

TEST_F(ProgramTest, AnOpenShowingAMessageLeavesTheInstanceRunning)
{
    // Begins with the signature of a ZIP entry, but no archive follows. The space after \x04 also
    // ends the escape sequence.
    ASSERT_TRUE(Drives().WriteFile("c:\\damaged.zip", "PK\x03\x04 not really an archive"));
    QProcess* instance = Start();
    // The instance must be answering before the next start, or that start could become the
    // instance itself.
    ASSERT_TRUE(testing::WaitFor([&] { return Answers(); }, 20000));
    for (const char* file : {"c:\\missing.zip", "c:\\damaged.zip"}) {
        QProcess* second = Start({QString::fromLatin1(file)});
        ASSERT_TRUE(second->waitForFinished(20000)) << file;
        EXPECT_EQ(second->exitCode(), 0) << file;
        QTest::qWait(500);
        ASSERT_EQ(instance->state(), QProcess::Running) << file;
        EXPECT_TRUE(Answers()) << file;
    }
}

TEST_F(ProgramTest, AFloodOfIdleConnectionsLeavesTheInstanceAnswering)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // More connections than the 1024 descriptors that Start() allows the program. The 100 added
    // below are for what the test itself has open.
    constexpr rlim_t kFlood = 1100;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kFlood + 100)
        GTEST_SKIP() << "the test itself needs more descriptors";
    const rlimit saved = limit;
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, kFlood + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

    QProcess* instance = Start();
    ASSERT_TRUE(testing::WaitFor([&] { return Answers(); }, 20000));
    std::vector<int> flood;
    for (rlim_t i = 0; i < kFlood; ++i) {
        const int fd = ConnectIdle(m_channel.socketPath);
        if (fd >= 0) flood.push_back(fd);
    }
    // Connections may time out, but more than 1000 of the 1100 have to succeed for the test to
    // mean anything.
    EXPECT_GT(flood.size(), kFlood - 100) << "the flood did not reach the instance";
    QTest::qWait(500);
    for (int fd : flood) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    ASSERT_EQ(instance->state(), QProcess::Running);
    ASSERT_TRUE(testing::WaitFor([&] { return Answers(); }, 5000));
    // Answering a probe is not enough: a new start must also find the instance, hand over and end
    // with 0.
    QProcess* later = Start();
    ASSERT_TRUE(later->waitForFinished(20000)) << "a later start became a second instance";
    EXPECT_EQ(later->exitCode(), 0);
}

TEST_F(ProgramTest, StartUpRemovesWhatKilledChangesLeftInTheTemporaryDirectories)
{
    // A child that has ended and been waited for supplies a process id that no longer belongs to a
    // running process. It leaves through _exit() so that the test program's exit handlers do not
    // run twice.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = ".a.zip.vz-" + std::to_string(gone) + "-abcdef";
    // Same name pattern, but with the id of this running process, so the file counts as still in
    // use and has to stay.
    const std::string live = ".a.zip.vz-" + std::to_string(::getpid()) + "-abcdef";
    for (const char* dir : {"c:\\temp", "c:\\tmp"}) {
        for (const std::string& name : {stale, live, std::string("keep.txt")})
            ASSERT_TRUE(Drives().WriteFile(std::string(dir) + "\\" + name, "partial"));
    }
    ScopedEnvironment env;
    // TMPDIR and the path in the settings name different directories, and one call has to clear
    // both.
    env.Set("TMPDIR", Drives().HostDir('C', "tmp"));
    CurrentSettings().General.TempFilePath = "c:\\temp";
    RemoveStaleChangeFiles();
    // The settings are global to the test program, so the changed path is reset before the checks.
    CurrentSettings() = SETTINGS{};
    for (const char* dir : {"temp", "tmp"}) {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Drives().HostDir('C', dir) + "/" + stale))) << dir;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Drives().HostDir('C', dir) + "/" + live))) << dir;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Drives().HostDir('C', dir) + "/keep.txt"))) << dir;
    }
}

TEST_F(ProgramTest, QtFileDialogsKeepTheirSettingsInTheSettingsFolder)
{
    ScopedEnvironment env;
    env.Set("HOME", m_home);
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    KeepQtSettingsBeside(Drives().IniFile());
    {
        // The inner block destroys the dialog before the checks, because Qt saves the file
        // dialog's settings in its destructor.
        QFileDialog dialog(nullptr, QStringLiteral("Open"), QString::fromStdString(Drives().Root()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QTest::qWait(50);
        dialog.close();
    }
    // Hidden entries are included because a .config folder would otherwise go unnoticed.
    EXPECT_TRUE(QDir(QString::fromStdString(m_home)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "something was written in HOME";
    // Shows that Qt did save something. Without it, an empty HOME could just mean that nothing was
    // written at all.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Drives().Root() + "/QtProject.conf")));
}

}  // namespace
}  // namespace kelmar
