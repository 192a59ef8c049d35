/*
 * Keeps one running copy per user and executable path. claim takes a lock file in the temp folder;
 * when a live process already holds it, claim asks that copy over a local socket to come forward
 * and reports failure. listen then opens the socket in the copy that holds the lock, and every
 * incoming connection runs the activate handler. The socket name and the lock path both come from
 * the same hash of the executable path, so all the methods agree on them; close drops the server
 * before the lock, and the destructor calls it.
 */
#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace velmora {

SingleInstanceGuard::SingleInstanceGuard(QObject* parent) : QObject(parent) {}

SingleInstanceGuard::~SingleInstanceGuard()
{
    close();
}

// Backslashes are removed before hashing, so a path hashes the same with or without them. The
// result is "velmora-", then USER (empty when unset), then "-", then the first 16 hex digits of
// the SHA-1 of the path.
QString SingleInstanceGuard::SocketName(const QString& executablePath)
{
    QString path = executablePath;
    path.remove(QLatin1Char('\\'));
    const QByteArray h = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velmora-") + qEnvironmentVariable("USER") + QLatin1Char('-') +
           QString::fromLatin1(h);
}

// One lock file per user and executable, sitting in the temp folder beside nothing else of ours:
// the socket name plus ".lock".
QString SingleInstanceGuard::LockFilePath(const QString& executablePath)
{
    return QDir::tempPath() + QLatin1Char('/') + SocketName(executablePath) + QStringLiteral(".lock");
}

// The inverse of claim. A failed listen is ignored, so the first copy still runs even when it
// cannot answer later starts.
bool SingleInstanceGuard::CheckPreviousInstance(const QString& executablePath)
{
    if (!claim(executablePath)) return true;
    listen(executablePath);
    return false;
}

bool SingleInstanceGuard::claim(const QString& executablePath)
{
    // A second call after a successful claim keeps the lock already held instead of locking again.
    if (m_lock) return true;
    auto lock = std::make_unique<QLockFile>(LockFilePath(executablePath));
    // A lock left by a process that is gone is taken over; a live holder keeps it.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once without waiting.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) return true; // no lock possible: run unguarded
    // Its result is ignored: the claim fails whether or not the other copy answered.
    ActivateRunningInstance(executablePath);
    return false;
}

// The do-while makes at least one attempt even with waitMs 0. Each failed round waits up to 200 ms
// to connect and then 50 ms more, so 3000 ms allows about a dozen tries, and the last try can
// overrun the deadline.
bool SingleInstanceGuard::ActivateRunningInstance(const QString& executablePath, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket probe;
        probe.connectToServer(SocketName(executablePath));
        if (probe.waitForConnected(200)) {
            // The listener never reads this text: the connection alone triggers the handler.
            probe.write("activate\n");
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

bool SingleInstanceGuard::listen(const QString& executablePath)
{
    const QString name = SocketName(executablePath);
    // This copy holds the claim: whatever socket file is left belongs to a copy that is gone.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    // Only the same user may connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) return false; // run without answering rather than not at all
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, so the handler runs once per connecting start. Each
        // socket deletes itself when the other side disconnects.
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (m_activate) m_activate();
        }
    });
    return true;
}

void SingleInstanceGuard::close()
{
    // Deleting the server before the lock is released means the socket is gone before another
    // start can claim the lock.
    delete m_server;
    m_server = nullptr;
    m_lock.reset();
}

} // namespace velmora
