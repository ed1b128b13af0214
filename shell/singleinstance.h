#pragma once

// One running Kelmar per user and configuration. The first start takes the instance lock (a
// flock'ed file in a private runtime directory) before anything else and listens on a local socket
// beside it, named after the main window class "Kelmar Main Window"; a later start finds the lock
// taken, asks the holder to come to the front and, with a file on its command line, sends the
// shell's open command "[open(\"path\")]", then ends.

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace kelmar {

// Where the channel of one configuration lives.
struct InstanceChannel {
    std::string socketPath;
    std::string lockPath;
};

// The private directory of the channel: $XDG_RUNTIME_DIR when it is an absolute path to a
// directory of ours closed to others; otherwise <fallbackBase>/kelmar-<uid>, created with mode
// 0700. Nothing when that one is a link, someone else's or open to others.
std::optional<std::string> PrivateRuntimeDirectory(const std::optional<std::string>& xdgRuntimeDir,
                                                   const std::string& fallbackBase = "/tmp");

// The channel in a directory for a KELMAR.INI path (a test's own KELMAR_INI is its own
// configuration); the current one uses this process's XDG_RUNTIME_DIR.
InstanceChannel InstanceChannelIn(const std::string& directory, const std::string& iniPath);
std::optional<InstanceChannel> CurrentInstanceChannel(const std::string& iniPath);

// The instance lock, held for as long as the object lives.
class InstanceLock {
public:
    // Takes the lock without waiting; nothing when another process holds it or the lock file
    // cannot be opened.
    static std::optional<InstanceLock> Take(const std::string& lockPath);
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// Reaches a running instance (a listener of our own user only): true when it took the request.
bool NotifyRunningInstance(const std::string& socketPath, const QString& openCommand);

enum class SecondStart { Delivered, TookOver, NoAnswer };

// A start that found the lock taken: sends the request, retrying for a few seconds while the
// holder starts up; takes the lock instead (TookOver, lock set) when the holder ends meanwhile.
SecondStart DeliverToRunningInstance(const InstanceChannel& channel, const QString& openCommand,
                                     std::optional<InstanceLock>& lock);

struct InstanceServerLimits {
    int mostConnections = 8;  // further peers are dropped at once
    int idleMs = 3000;        // a peer that has not finished its request by then is dropped
};

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(InstanceServerLimits limits = {}, QObject* parent = nullptr);
    // Listens on the channel's socket; holding the lock, a socket file found there was left
    // behind by an instance that ended and is replaced.
    bool Listen(const InstanceChannel& channel, const InstanceLock& lock);

signals:
    void activateRequested();
    void openRequested(const QString& dosPath);
    void fileManagerRequested(const QString& dosDirectory);  // empty: the usual directory

private:
    void OnConnection();
    void Serve(QLocalSocket* socket);
    void Finish(QLocalSocket* socket, const QByteArray& request);
    bool ListenAgain();

    QLocalServer* m_server;
    InstanceServerLimits m_limits;
    std::string m_socketPath;
    int m_connections = 0;
};

}  // namespace kelmar
