#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace velmora {

SingleInstanceGuard::SingleInstanceGuard(QObject* parent) : QObject(parent) {}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_server) m_server->close();
}

QString SingleInstanceGuard::SocketName(const QString& executablePath)
{
    QString path = executablePath;
    path.remove(QLatin1Char('\\'));
    const QByteArray h = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velmora-") + qEnvironmentVariable("USER") + QLatin1Char('-') + QString::fromLatin1(h);
}

bool SingleInstanceGuard::CheckPreviousInstance(const QString& executablePath)
{
    if (ActivateRunningInstance(executablePath)) return true;
    listen(executablePath);
    return false;
}

bool SingleInstanceGuard::ActivateRunningInstance(const QString& executablePath)
{
    QLocalSocket probe;
    probe.connectToServer(SocketName(executablePath));
    if (!probe.waitForConnected(500)) return false;
    probe.write("activate\n");
    probe.waitForBytesWritten(500);
    probe.disconnectFromServer();
    return true;
}

bool SingleInstanceGuard::listen(const QString& executablePath)
{
    const QString name = SocketName(executablePath);
    // Nobody answers: whatever socket file is left belongs to a copy that is gone.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) return false; // run without the guard rather than not at all
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (m_activate) m_activate();
        }
    });
    return true;
}

} // namespace velmora
