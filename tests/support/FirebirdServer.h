// A private Firebird server for tests: its own configuration root, security database, lock
// folder and a free loopback port; stopped by its pid.
#pragma once

#include "db/CreateDatabase.h"

#include <QProcess>
#include <QString>

namespace velmora::test {

class FirebirdServer
{
public:
    FirebirdServer() = default;
    ~FirebirdServer();

    // Starts the server; an error text on failure (empty when it runs).
    QString start();
    void stop();
    bool running() const { return m_process.state() == QProcess::Running; }
    int port() const { return m_port; }
    // The server's own folder, where it may create databases.
    QString folder() const { return m_root; }
    qint64 pid() const { return m_process.processId(); }

    // Creates a version-90 database on the server; returns its path on the server.
    QString createDatabase(const QString& fileName, QString* error);
    // start() and createDatabase() in one: the database's path, or the reason in *error.
    QString startWithDatabase(const QString& fileName, QString* error);
    // The login descriptor "path;127.0.0.1;port;SYSDBA;masterkey".
    QString descriptor(const QString& path) const;
    CreateOptions options() const;

private:
    QString m_root;
    int m_port = 0;
    QProcess m_process;
};

} // namespace velmora::test
