/*
 * Drives the hand-over from a second program start to the running one over real Unix sockets and
 * lock files. The fixture gives each test its own run directory and a channel, the pair of socket
 * path and lock path. Where a server is needed, the lock is taken first and passed to Listen;
 * requests sent with NotifyRunningInstance then come back as Qt signals once the event loop runs,
 * which is why the tests wait on spies. Other tests cover the private runtime directory, peers of
 * another user, idle connections and an open that runs a nested event loop. Those that switch user
 * fork a child and need root.
 */
#include "host/testing/tempdrives.h"
#include "shell/registration.h"
#include "shell/singleinstance.h"
#include "tests/shell/waitfor.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace kelmar {
namespace {

// Used as both user and group id. It only has to differ from root, as the code that uses it runs
// as root.
constexpr uid_t kNobody = 65534;

QString OpenCommand(const std::string& dosPath)
{
    return QString::fromStdString(MakeShellOpenCommand(dosPath));
}

// The count includes ".", ".." and the descriptor opendir itself holds, so only the difference
// between two calls means anything.
int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

// A raw connection that sends nothing.
int ConnectRaw(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and one byte is held back, so the path stays terminated; a longer path
    // would be cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The descriptor now belongs to the caller, who has to close it.
    return fd;
}

// The server has closed its end: reading gives the end of the stream (or a reset).
bool ClosedByServer(int fd)
{
    pollfd p{fd, POLLIN, 0};
    // A timeout of 0 makes this a snapshot: no event yet means the connection is still open, and
    // the caller asks again later.
    if (::poll(&p, 1, 0) != 1) return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

class SingleInstanceTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        m_run = Drives().Root() + "/run";
        // The mode matters: the private directory test expects this directory to be accepted as it
        // is, and the other user test has to widen it first.
        ASSERT_EQ(::mkdir(m_run.c_str(), 0700), 0);
        // The channel depends on the INI path as well as the directory.
        m_channel = InstanceChannelIn(m_run, Drives().IniFile());
    }

    std::string m_run;
    InstanceChannel m_channel;
};

TEST_F(SingleInstanceTest, ASecondStartReachesTheFirst)
{
    // With no listener yet the call must report failure, which tells a first start that nobody is
    // there.
    EXPECT_FALSE(NotifyRunningInstance(m_channel.socketPath, QString()));
    auto lock = InstanceLock::Take(m_channel.lockPath);
    ASSERT_TRUE(lock);
    InstanceServer server;
    ASSERT_TRUE(server.Listen(m_channel, *lock));
    QSignalSpy activate(&server, &InstanceServer::activateRequested);
    QSignalSpy open(&server, &InstanceServer::openRequested);
    EXPECT_TRUE(NotifyRunningInstance(m_channel.socketPath, OpenCommand("c:\\x y.zip")));
    // Client and server share this thread, so the server handles the request only while WaitFor
    // runs the event loop.
    EXPECT_TRUE(testing::WaitFor([&] { return open.count() == 1; }));
    // An open request also brings the window forward, once.
    EXPECT_EQ(activate.count(), 1);
    EXPECT_EQ(open.first().first().toString(), QStringLiteral("c:\\x y.zip"));

    const InstanceChannel a = InstanceChannelIn("/run/u", "/a/KELMAR.INI");
    // Programs with different INI files count as separate instances and must not share a socket.
    EXPECT_NE(a.socketPath, InstanceChannelIn("/run/u", "/b/KELMAR.INI").socketPath);
    EXPECT_EQ(a.socketPath.rfind("/run/u/Kelmar Main Window-", 0), 0u) << a.socketPath;
    EXPECT_EQ(a.lockPath, a.socketPath + ".lock");
}

TEST_F(SingleInstanceTest, OneStartHandsOverSeveralFilesAndAFileManagerWindow)
{
    auto lock = InstanceLock::Take(m_channel.lockPath);
    ASSERT_TRUE(lock);
    InstanceServer server;
    ASSERT_TRUE(server.Listen(m_channel, *lock));
    QSignalSpy open(&server, &InstanceServer::openRequested);
    QSignalSpy fileManager(&server, &InstanceServer::fileManagerRequested);
    // One request carries several commands, one to a line. Order is checked within each kind of
    // signal, not between the two kinds.
    const QString request =
        QString::fromStdString(MakeFileManagerCommand("c:\\home") + "\n" + MakeShellOpenCommand("c:\\a.zip") + "\n" +
                               MakeShellOpenCommand("c:\\b c.zip") + "\n" + MakeFileManagerCommand(""));
    EXPECT_TRUE(NotifyRunningInstance(m_channel.socketPath, request));
    ASSERT_TRUE(testing::WaitFor([&] { return open.count() == 2 && fileManager.count() == 2; }));
    EXPECT_EQ(open.at(0).first().toString(), QStringLiteral("c:\\a.zip"));
    EXPECT_EQ(open.at(1).first().toString(), QStringLiteral("c:\\b c.zip"));
    EXPECT_EQ(fileManager.at(0).first().toString(), QStringLiteral("c:\\home"));
    // An empty directory is a valid file manager request, so the parser has to keep "empty" apart
    // from "not this command". An empty path in an open command is rejected instead.
    EXPECT_EQ(fileManager.at(1).first().toString(), QString());
    EXPECT_FALSE(ParseFileManagerCommand("[open(\"c:\\a.zip\")]"));
    EXPECT_FALSE(ParseFileManagerCommand("[filemanager(\"c:\\a\")"));
}

TEST_F(SingleInstanceTest, OnlyOneHoldsTheLockAndALaterStartDeliversToIt)
{
    auto first = InstanceLock::Take(m_channel.lockPath);
    ASSERT_TRUE(first);
    // Both attempts come from one process, so the lock must also exclude its own process. A POSIX
    // fcntl record lock would not, as it is held per process.
    EXPECT_FALSE(InstanceLock::Take(m_channel.lockPath)) << "a second start while the first runs";

    // A socket file left behind by an instance that ended is replaced by the lock holder.
    const int stale = ::open(m_channel.socketPath.c_str(), O_CREAT | O_WRONLY, 0600);
    // An ordinary file now occupies the socket path. Binding to an existing name fails, so Listen
    // has to remove it first, which only the lock holder may do.
    ASSERT_GE(stale, 0);
    ::close(stale);
    InstanceServer server;
    ASSERT_TRUE(server.Listen(m_channel, *first));
    QSignalSpy open(&server, &InstanceServer::openRequested);

    std::optional<InstanceLock> second;
    EXPECT_EQ(DeliverToRunningInstance(m_channel, OpenCommand("c:\\a.zip"), second), SecondStart::Delivered);
    EXPECT_FALSE(second);
    EXPECT_TRUE(testing::WaitFor([&] { return open.count() == 1; }));

    first.reset();
    // The server object is still listening on the real socket, so an unused socket path stands in
    // for an ended holder. Delivery fails, the freed lock is taken and handed back through second.
    EXPECT_EQ(DeliverToRunningInstance({m_run + "/none", m_channel.lockPath}, QString(), second), SecondStart::TookOver)
        << "the holder has ended";
    EXPECT_TRUE(second);
}

TEST_F(SingleInstanceTest, TheRuntimeDirectoryIsPrivate)
{
    const std::string base = Drives().Root();
    // The fallback directory carries the effective user id, which keeps users who share the base
    // apart.
    const std::string own = base + "/kelmar-" + std::to_string(::geteuid());
    const std::string open = base + "/open";
    const std::string link = base + "/link";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(m_run.c_str(), link.c_str()), 0);

    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::optional<std::string> expected;
    };
    // An unsuitable XDG value is not an error but leads to the fallback directory. Mode 0755 is
    // already too open, although others could only read. The link is refused even though it points
    // to m_run, which is accepted under its own name.
    const Case cases[] = {
        {"XDG_RUNTIME_DIR of ours", m_run, m_run},
        {"unset", std::nullopt, own},
        {"relative", std::string("run"), own},
        {"open to others", open, own},
        {"a link", link, own},
    };
    for (const Case& c : cases) EXPECT_EQ(PrivateRuntimeDirectory(c.xdg, base), c.expected) << c.what;

    struct stat st {};
    // lstat looks at the entry itself, so a link in its place would not pass for the directory.
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A fallback directory that already exists with the wrong mode is refused, not repaired; there
    // is no further place to fall back to.
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    EXPECT_FALSE(PrivateRuntimeDirectory(std::nullopt, base)) << "our directory opened to others";
    ASSERT_EQ(::rmdir(own.c_str()), 0);
    ASSERT_EQ(::symlink(m_run.c_str(), own.c_str()), 0);
    EXPECT_FALSE(PrivateRuntimeDirectory(std::nullopt, base)) << "a link in its place";
    // Only root can give a directory away, so this last case is left out for other users.
    if (::geteuid() == 0) {
        ASSERT_EQ(::unlink(own.c_str()), 0);
        ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
        ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
        EXPECT_FALSE(PrivateRuntimeDirectory(std::nullopt, base)) << "another user's directory";
    }
}

TEST_F(SingleInstanceTest, RequestsOfAnotherUserAreDropped)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    auto lock = InstanceLock::Take(m_channel.lockPath);
    ASSERT_TRUE(lock);
    InstanceServer server;
    ASSERT_TRUE(server.Listen(m_channel, *lock));
    QSignalSpy open(&server, &InstanceServer::openRequested);
    QSignalSpy activate(&server, &InstanceServer::activateRequested);
    // Past the file modes, so that only the peer check stands in the way.
    ASSERT_EQ(::chmod(m_run.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(Drives().Root().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(m_channel.socketPath.c_str(), 0777), 0);

    const std::string socketPath = m_channel.socketPath;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group. The separate exit codes let the parent tell a failed switch from a failed
        // connection.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
        const int fd = ConnectRaw(socketPath);
        if (fd < 0) ::_exit(98);
        const QByteArray request = "activate\n" + OpenCommand("c:\\stolen.zip").toUtf8() + "\n";
        (void)!::write(fd, request.constData(), static_cast<size_t>(request.size()));
        ::_exit(0);
    }
    // Polls with WNOHANG and qWait instead of blocking, so the server in this process can handle
    // the connection while the child runs.
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) QTest::qWait(20);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user reached the socket";
    // Allows time for a late signal; the absence of one can't be waited for directly.
    QTest::qWait(300);
    EXPECT_EQ(open.count(), 0);
    EXPECT_EQ(activate.count(), 0);
    // Dropping the foreign peer must not stop the server from serving its own user.
    EXPECT_TRUE(NotifyRunningInstance(m_channel.socketPath, OpenCommand("c:\\mine.zip")));
    EXPECT_TRUE(testing::WaitFor([&] { return open.count() == 1; }));
}

TEST_F(SingleInstanceTest, ASecondStartSendsNothingToAnotherUsersListener)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    const std::string open = Drives().Root() + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // mkdir applies the umask to its mode, so the full mode is set again explicitly.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(Drives().Root().c_str(), 0711), 0);
    const std::string socketPath = open + "/Kelmar Main Window";
    // Carries one byte from the child once it is listening. Without that wait the notifier could
    // fail because nobody listens yet, and the test would pass for the wrong reason.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    // The other user's listener reports how many bytes it was sent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        ::umask(0);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0)
            ::_exit(98);
        (void)!::write(ready[1], "r", 1);
        // Blocks until the notifier connects. The connection itself is therefore allowed; only
        // bytes sent over it make the exit code 1.
        const int peer = ::accept(listener, nullptr, nullptr);
        char buffer[256];
        ssize_t total = 0;
        for (ssize_t got; (got = ::read(peer, buffer, sizeof buffer)) > 0;) total += got;
        ::_exit(total > 0 ? 1 : 0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(NotifyRunningInstance(socketPath, OpenCommand("c:\\secret.zip")));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's listener received the request";
}

TEST_F(SingleInstanceTest, IdlePeersAreBoundedAndDropped)
{
    auto lock = InstanceLock::Take(m_channel.lockPath);
    ASSERT_TRUE(lock);
    // Small limits keep the test short: at most four peers, each dropped after 300 ms of silence.
    InstanceServer server({.mostConnections = 4, .idleMs = 300});
    ASSERT_TRUE(server.Listen(m_channel, *lock));
    QSignalSpy open(&server, &InstanceServer::openRequested);

    QTest::qWait(50);
    // Taken after a short run of the event loop, so descriptors opened while starting up don't
    // count against the peers.
    const int before = OpenDescriptors();
    std::vector<int> idle;
    for (int i = 0; i < 12; ++i) {
        const int fd = ConnectRaw(m_channel.socketPath);
        if (fd >= 0) idle.push_back(fd);
    }
    QTest::qWait(100);
    // Both ends live in this process. With 12 clients the limit is 12 + 4 + 2 = 18, the 2 being
    // slack; a server keeping all of them would add 24.
    EXPECT_LE(OpenDescriptors() - before, static_cast<int>(idle.size()) + 4 + 2)
        << "the server keeps at most four peers";
    const auto allClosed = [&idle] {
        // Asking again is harmless, as a stream that has ended goes on reporting its end.
        for (int fd : idle) {
            if (!ClosedByServer(fd)) return false;
        }
        return true;
    };
    ASSERT_TRUE(testing::WaitFor([&] { return allClosed(); }, 3000));
    for (int fd : idle) ::close(fd);

    EXPECT_TRUE(NotifyRunningInstance(m_channel.socketPath, OpenCommand("c:\\after.zip")));
    EXPECT_TRUE(testing::WaitFor([&] { return open.count() == 1; }));
}

// An open that shows a message box runs an event loop of its own while the connection that
// asked for it goes away, and another request arrives meanwhile.
TEST_F(SingleInstanceTest, AnOpenShowingAMessageOutlivesItsConnection)
{
    auto lock = InstanceLock::Take(m_channel.lockPath);
    ASSERT_TRUE(lock);
    InstanceServer server;
    ASSERT_TRUE(server.Listen(m_channel, *lock));
    QStringList opened;
    QObject::connect(&server, &InstanceServer::openRequested, [&](const QString& path) {
        opened << path;
        // Only the first open sends another request, so the exchange ends after two.
        if (opened.size() == 1) {
            EXPECT_TRUE(NotifyRunningInstance(m_channel.socketPath, OpenCommand("c:\\second.zip")));
        }
        // Stands in for the message box: for 200 ms the server handles events while its own signal
        // is still being emitted. It must not go back to a connection that was deleted meanwhile.
        QEventLoop messageBox;
        QTimer::singleShot(200, &messageBox, &QEventLoop::quit);
        messageBox.exec();
    });
    EXPECT_TRUE(NotifyRunningInstance(m_channel.socketPath, OpenCommand("c:\\missing.zip")));
    EXPECT_TRUE(testing::WaitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("c:\\missing.zip"), QStringLiteral("c:\\second.zip")}));
}

}  // namespace
}  // namespace kelmar
