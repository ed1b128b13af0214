#pragma once

// One running Kelmar per user and configuration. The first instance listens on a local socket
// named after the main window class "Kelmar Main Window"; a second start asks it to come to the
// front and, with a file on its command line, sends the shell's open command "[open(\"path\")]",
// then ends.

#include <QObject>
#include <QString>

#include <string>

class QLocalServer;

namespace kelmar {

// The socket name: the window class, the user and a hash of the INI path (a test's own KELMAR_INI
// is its own configuration).
QString InstanceServerName(const std::string& iniPath);

// Reaches a running instance: true when one took the request.
bool NotifyRunningInstance(const QString& serverName, const QString& openCommand);

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    // Starts listening (a socket left behind by a crashed instance is removed first).
    bool Listen(const QString& serverName);

signals:
    void activateRequested();
    void openRequested(const QString& dosPath);

private:
    void OnConnection();

    QLocalServer* m_server;
};

}  // namespace kelmar
