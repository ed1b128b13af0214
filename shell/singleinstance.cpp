#include "shell/singleinstance.h"

#include "shell/registration.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace kelmar {
namespace {

constexpr int kTimeoutMs = 2000;
// Longer than any path a request carries; a peer that sends more without a line end is dropped.
constexpr qint64 kMaxLine = 64 * 1024;
const QByteArray kActivate = QByteArrayLiteral("activate");

}  // namespace

QString InstanceServerName(const std::string& iniPath)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(iniPath), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("Kelmar Main Window-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

bool NotifyRunningInstance(const QString& serverName, const QString& openCommand)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message = kActivate + '\n';
    if (!openCommand.isEmpty())
        message += openCommand.toUtf8() + '\n';
    socket.write(message);
    socket.flush();
    socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::OnConnection);
}

bool InstanceServer::Listen(const QString& serverName)
{
    if (m_server->listen(serverName))
        return true;
    QLocalServer::removeServer(serverName);
    return m_server->listen(serverName);
}

void InstanceServer::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                if (line == kActivate) {
                    emit activateRequested();
                    continue;
                }
                const std::string path = ParseShellOpenCommand(QString::fromUtf8(line).toStdString());
                if (!path.empty())
                    emit openRequested(QString::fromStdString(path));
            }
            if (socket->bytesAvailable() > kMaxLine)
                socket->abort();
        });
    }
}

}  // namespace kelmar
