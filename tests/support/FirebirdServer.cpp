/*
 * Runs a private Firebird server for tests. start() builds a fresh directory under the test temp
 * dir holding links to the system Firebird files, a copy of the security database and a
 * firebird.conf set to a free local port. It then sets SYSDBA's password with isql-fb, launches
 * the server with FIREBIRD and FIREBIRD_LOCK pointing at that directory, and polls the port until
 * a connection succeeds. start() returns an empty string on success and a message otherwise.
 * options() and descriptor() describe how to connect, createDatabase places databases in the same
 * root, and stop(), also called by the destructor, ends the process.
 */
#include "support/FirebirdServer.h"

#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>

namespace velmora::test {

namespace {
const QString kFbLib = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString kSystemSecurityDb = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

// Binding port 0 lets the OS choose an unused port. The port is read back here and released when s
// is destroyed.
int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Succeeds only if the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
} // namespace

FirebirdServer::~FirebirdServer()
{
    // Stopping here keeps a test that never calls stop() from leaving the server running.
    stop();
}

CreateOptions FirebirdServer::options() const
{
    CreateOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = m_port;
    o.asyncWrites = true;
    return o;
}

QString FirebirdServer::descriptor(const QString& path) const
{
    return QStringLiteral("%1;127.0.0.1;%2;SYSDBA;masterkey").arg(path).arg(m_port);
}

QString FirebirdServer::start()
{
    // The counter gives each start in this process its own directory, and removeRecursively clears
    // anything left there by an earlier run.
    static int counter = 0;
    m_root = TestTmpDir() + QStringLiteral("/fbserver%1").arg(++counter);
    QDir(m_root).removeRecursively();
    QDir().mkpath(m_root + QStringLiteral("/lock"));
    // The server finds its plugins and message file under the FIREBIRD root, so they are linked in
    // from the system library directory.
    for (const char* entry : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"}) {
        const QString name = QString::fromLatin1(entry);
        QFile::link(kFbLib + QLatin1Char('/') + name, m_root + QLatin1Char('/') + name);
    }
    m_port = freePort();
    const QString secDb = m_root + QStringLiteral("/security3.fdb");
    if (!QFile::copy(kSystemSecurityDb, secDb)) return QStringLiteral("cannot copy ") + kSystemSecurityDb;
    // The copy is made readable and writable by its owner, which the password change below needs.
    QFile(secDb).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray conf =
        QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                       "SecurityDatabase = %2\nAuthServer = Srp\nAuthClient = Srp\n"
                       "UserManager = Srp\nWireCrypt = Enabled\n")
            .arg(m_port)
            .arg(secDb)
            .toUtf8();
    if (!writeFile(m_root + QStringLiteral("/firebird.conf"), conf))
        return QStringLiteral("cannot write firebird.conf");
    writeFile(m_root + QStringLiteral("/databases.conf"), "");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root + QStringLiteral("/lock"));

    // SYSDBA's password in our copy of the security database, set through the embedded engine.
    QProcess isql;
    isql.setProcessEnvironment(env);
    // isql uses the same environment, so it opens the copied security database directly, before
    // the server is running.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), secDb});
    isql.write("create or alter user SYSDBA password 'masterkey' using plugin Srp;\ncommit;\nquit;\n");
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
        return QStringLiteral("setting the SYSDBA password failed: ") +
               QString::fromUtf8(isql.readAllStandardError());

    m_process.setProcessEnvironment(env);
    // Merged channels let readAll below return the server's standard error together with its
    // output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(kServerBinary, {});
    if (!m_process.waitForStarted(10000)) return QStringLiteral("the server did not start");
    // Up to 100 tries, each up to 200 ms of connect wait plus 100 ms of sleep, which gives the
    // server roughly 30 seconds to listen.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (s.waitForConnected(200)) return {};
        if (m_process.state() != QProcess::Running)
            return QStringLiteral("the server ended: ") + QString::fromUtf8(m_process.readAll());
        QThread::msleep(100);
    }
    return QStringLiteral("the server does not listen on port %1").arg(m_port);
}

void FirebirdServer::stop()
{
    if (m_process.state() == QProcess::NotRunning) return;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// error must not be null here, since it is written unconditionally. The result is the database
// path, or empty if the server failed to start.
QString FirebirdServer::startWithDatabase(const QString& fileName, QString* error)
{
    *error = start();
    if (!error->isEmpty()) return {};
    return createDatabase(fileName, error);
}

QString FirebirdServer::createDatabase(const QString& fileName, QString* error)
{
    const QString path = m_root + QLatin1Char('/') + fileName;
    const QString e = CreateDatabase(path, options());
    // The path is returned even when creation failed, so callers must check error, which may be
    // null here.
    if (error) *error = e;
    return path;
}

} // namespace velmora::test
