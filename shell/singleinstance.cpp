/*
 * Settles which start is the running instance and carries the requests of later starts to it. An
 * flock on a file decides who holds the role; the local socket beside it just transports lines of
 * text. A later start alternates between connecting and trying the lock, and so ends as a sender,
 * as the new holder, or without an answer. The holder's server gathers the bytes of a connection
 * until the peer disconnects, then turns the lines into queued signals. Each end checks that the
 * other runs as the same user before exchanging data.
 */
#include "shell/singleinstance.h"

#include "shell/registration.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {
namespace {

// Applies to each wait separately: connecting, writing and disconnecting may together take about 6
// seconds in one attempt.
constexpr int kTimeoutMs = 2000;
// How long a second start keeps trying while the lock holder is still starting up.
constexpr int kStartupWaitMs = 10000;
constexpr int kRetryMs = 100;
// Longer than any request carries; a peer that sends more is dropped.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kActivate = QByteArrayLiteral("activate");

// lstat does not follow a link, so a link to a directory fails the S_ISDIR test. The mask covers
// group and others: mode 0700 leaves 0 and passes, 0750 leaves 050 and is refused.
bool IsPrivateDirectory(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The peer of a connected local socket runs as our user.
bool PeerIsOurUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A failed query, as on an invalid descriptor, counts as a foreign peer.
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

std::string IniHash(const std::string& iniPath)
{
    // Twelve of the 40 hex digits (48 bits) tell configurations apart and keep the name short, as
    // Unix limits the length of a socket path. The path is hashed as written, so two spellings of
    // one file give two channels.
    return QCryptographicHash::hash(QByteArray::fromStdString(iniPath), QCryptographicHash::Sha1)
        .toHex()
        .left(12)
        .toStdString();
}

}  // namespace

std::optional<std::string> PrivateRuntimeDirectory(const std::optional<std::string>& xdgRuntimeDir,
                                                   const std::string& fallbackBase)
{
    if (xdgRuntimeDir && !xdgRuntimeDir->empty() && xdgRuntimeDir->front() == '/' && IsPrivateDirectory(*xdgRuntimeDir))
        return *xdgRuntimeDir;
    const std::string own = fallbackBase + "/kelmar-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    // mkdir fails when the directory exists already, which is normal after the first start. Its
    // result is therefore not looked at; this check judges whatever stands there.
    if (IsPrivateDirectory(own)) return own;
    return std::nullopt;
}

InstanceChannel InstanceChannelIn(const std::string& directory, const std::string& iniPath)
{
    std::string base = directory;
    // "/run/user/1000" and "/run/user/1000/" must give the same names, or two starts would miss
    // each other.
    if (base.empty() || base.back() != '/') base += '/';
    base += "Kelmar Main Window-" + IniHash(iniPath);
    return {base, base + ".lock"};
}

std::optional<InstanceChannel> CurrentInstanceChannel(const std::string& iniPath)
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const auto directory = PrivateRuntimeDirectory(xdg ? std::optional<std::string>(xdg) : std::nullopt);
    if (!directory) return std::nullopt;
    return InstanceChannelIn(*directory, iniPath);
}

std::optional<InstanceLock> InstanceLock::Take(const std::string& lockPath)
{
    // O_CLOEXEC matters for the lock: an flock belongs to the open file, so a launched program
    // that inherited the descriptor would keep the lock after Kelmar ends. O_NOFOLLOW refuses a
    // link in place of the lock file.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    // The flock counts, not the file, which stays on disk. The kernel drops the lock when its
    // holder dies, so a crash leaves nothing to clear up.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : m_fd(other.m_fd)
{
    // The source gives up the descriptor; otherwise its destructor would close it and release the
    // lock just moved.
    other.m_fd = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        // A lock already held is released before the other is taken over; the test above keeps a
        // self-move from closing its own descriptor.
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool NotifyRunningInstance(const std::string& socketPath, const QString& openCommand)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    // With no listener yet this fails, and DeliverToRunningInstance tries again.
    if (!socket.waitForConnected(kTimeoutMs)) return false;
    // Checked before anything is written, so no path reaches another user's listener.
    if (!PeerIsOurUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    // With a file the message reads "activate", newline, the open command, newline.
    QByteArray message = kActivate + '\n';
    if (!openCommand.isEmpty()) message += openCommand.toUtf8() + '\n';
    socket.write(message);
    socket.flush();
    socket.waitForBytesWritten(kTimeoutMs);
    // The disconnect marks the end of the request: the server parses nothing before it. It may
    // complete at once, hence the state test before waiting.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kTimeoutMs);
    return true;
}

SecondStart DeliverToRunningInstance(const InstanceChannel& channel, const QString& openCommand,
                                     std::optional<InstanceLock>& lock)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // While the holder starts up, the connection fails and the lock is refused, so the loop
        // sleeps 100 ms and repeats. If the holder has ended, the connection fails but the lock is
        // free. The time limit is tested after both attempts, so each is made at least once.
        if (NotifyRunningInstance(channel.socketPath, openCommand)) return SecondStart::Delivered;
        lock = InstanceLock::Take(channel.lockPath);
        if (lock) return SecondStart::TookOver;
        if (clock.elapsed() > kStartupWaitMs) return SecondStart::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

InstanceServer::InstanceServer(InstanceServerLimits limits, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_limits(limits)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(m_limits.mostConnections);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::OnConnection);
}

// The unnamed lock parameter makes the caller show that it holds the lock: ListenAgain removes the
// socket file, which without the lock could belong to a live instance.
bool InstanceServer::Listen(const InstanceChannel& channel, const InstanceLock&)
{
    m_socketPath = channel.socketPath;
    return ListenAgain();
}

bool InstanceServer::ListenAgain()
{
    const QString path = QString::fromStdString(m_socketPath);
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void InstanceServer::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) Serve(socket);
    // A failed accept closes the server; holding the lock, it may listen again.
    if (!m_server->isListening()) ListenAgain();
}

void InstanceServer::Serve(QLocalSocket* socket)
{
    const auto drop = [this, socket] {
        // Must come before abort(), whose disconnected signal would otherwise pass a partial
        // request to Finish. deleteLater is used because drop can run inside one of the socket's
        // own signals.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    };
    if (m_connections >= m_limits.mostConnections || !PeerIsOurUser(socket->socketDescriptor())) {
        drop();
        return;
    }
    ++m_connections;
    // The context is m_server, not this: drop and Finish cut all connections from the socket to
    // this, and the count would then never go down.
    connect(socket, &QObject::destroyed, m_server, [this] { --m_connections; });
    auto request = std::make_shared<QByteArray>();
    // Counted from the connection and not restarted by incoming data. With the socket as context,
    // the timer does nothing once the socket is deleted.
    QTimer::singleShot(m_limits.idleMs, socket, drop);
    connect(socket, &QLocalSocket::readyRead, this, [socket, request, drop] {
        request->append(socket->readAll());
        if (request->size() > kMaxRequest) drop();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, request] {
        // Bytes that arrived together with the disconnect are still to be read.
        request->append(socket->readAll());
        Finish(socket, *request);
    });
}

// The whole request is in: the connection is let go first, and each request is acted on later
// from the event loop, so that a message box it shows cannot run into this connection.
void InstanceServer::Finish(QLocalSocket* socket, const QByteArray& request)
{
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    // The last bytes are added on disconnect, past the size test in readyRead, so the size is
    // tested again.
    if (request.size() > kMaxRequest) return;
    for (const QByteArray& raw : request.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == kActivate) {
            QMetaObject::invokeMethod(this, &InstanceServer::activateRequested, Qt::QueuedConnection);
            continue;
        }
        // An optional, because an empty directory is a valid request here; for the open command
        // below, an empty path means the line is not one and is ignored.
        if (const auto directory = ParseFileManagerCommand(QString::fromUtf8(line).toStdString())) {
            const QString dosDirectory = QString::fromStdString(*directory);
            QMetaObject::invokeMethod(
                this, [this, dosDirectory] { emit fileManagerRequested(dosDirectory); }, Qt::QueuedConnection);
            continue;
        }
        const std::string path = ParseShellOpenCommand(QString::fromUtf8(line).toStdString());
        if (!path.empty()) {
            const QString dosPath = QString::fromStdString(path);
            QMetaObject::invokeMethod(
                this, [this, dosPath] { emit openRequested(dosPath); }, Qt::QueuedConnection);
        }
    }
}

}  // namespace kelmar
