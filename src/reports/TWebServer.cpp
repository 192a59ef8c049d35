#include "reports/TWebServer.h"

#include "core/Trace.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace velmora {

namespace {

// Watches one connection for the limits. Its read slot is connected before the library's, so it
// sees every piece of data first and can refuse it before the library keeps it.
class ConnectionGuard : public QObject
{
public:
    ConnectionGuard(QTcpSocket* socket, const WebServerLimits& limits)
        : QObject(socket), m_socket(socket), m_limits(limits)
    {
        setObjectName(QStringLiteral("connectionGuard"));
        m_idle.setSingleShot(true);
        m_idle.setInterval(limits.idleTimeoutMs);
        connect(&m_idle, &QTimer::timeout, this, [this] { m_socket->disconnectFromHost(); });
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onData);
        m_idle.start();
    }

    // A response went out: the next request starts from nothing.
    void answered() { m_received = 0; }

private:
    void onData()
    {
        m_idle.start();
        m_received += m_socket->bytesAvailable();
        if (m_received <= m_limits.maxRequestBytes) return;
        m_socket->readAll();
        m_socket->write(QByteArrayLiteral("HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\n"
                                          "Content-Length: 0\r\n\r\n"));
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    WebServerLimits m_limits;
    QTimer m_idle;
    qint64 m_received = 0;
};

class GuardedTcpServer : public QTcpServer
{
public:
    GuardedTcpServer(const WebServerLimits& limits, QObject* parent) : QTcpServer(parent), m_limits(limits) {}

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        new ConnectionGuard(socket, m_limits);
        addPendingConnection(socket);
    }

private:
    WebServerLimits m_limits;
};

} // namespace

void TWebServer::send(const QHttpServerRequest& request, QTcpSocket* socket, const TWebResponse& response)
{
    if (auto* guard = socket->findChild<ConnectionGuard*>(QStringLiteral("connectionGuard")))
        guard->answered();
    const QByteArray data = response.buffer.isEmpty() ? response.content.toUtf8() : response.buffer;
    QHttpServerResponder responder = QAbstractHttpServer::makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(response.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), response.contentType);
    for (const auto& header : response.headers)
        responder.writeHeader(header.first, header.second);
    if (response.closeConnection)
        responder.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(data.size()));
    responder.writeBody(data);
    if (response.closeConnection) socket->disconnectFromHost();
}

TWebServer::TWebServer(WebServerLimits limits, QObject* parent)
    : QAbstractHttpServer(parent), m_limits(limits)
{
}

TWebServer::~TWebServer() = default;

bool TWebServer::Start(const QHostAddress& address, quint16 port)
{
    Stop();
    auto* listener = new GuardedTcpServer(m_limits, this);
    if (!listener->listen(address, port)) {
        m_error = listener->errorString();
        delete listener;
        return false;
    }
    m_error.clear();
    bind(listener);
    m_listener = listener;
    return true;
}

void TWebServer::Stop()
{
    if (m_listener) m_listener->close();
}

bool TWebServer::IsListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 TWebServer::Port() const
{
    return IsListening() ? m_listener->serverPort() : 0;
}

TWebRequest ToWebRequest(const QHttpServerRequest& request)
{
    TWebRequest r;
    r.method = request.method() == QHttpServerRequest::Method::Post ? TWebRequest::Method::Post
                                                                    : TWebRequest::Method::Get;
    r.path = request.url().path();
    r.query = request.url().query();
    r.body = request.body();
    r.contentLength = request.value(QByteArrayLiteral("Content-Length")).toLongLong();
    const QString host = QString::fromLatin1(request.value(QByteArrayLiteral("Host")));
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    r.host = colon < 0 ? host : host.left(colon);
    r.port = colon < 0 ? QString() : host.mid(colon + 1);
    r.userAgent = request.value(QByteArrayLiteral("User-Agent"));
    r.accept = request.value(QByteArrayLiteral("Accept"));
    r.referer = request.value(QByteArrayLiteral("Referer"));
    r.cookie = request.value(QByteArrayLiteral("Cookie"));
    r.peerAddress = request.remoteAddress();
    return r;
}

bool TWebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    TWebResponse response;
    try {
        HandleRequest(ToWebRequest(request), response);
    } catch (const std::exception& e) {
        // A failed page is the browser's business: the one at the till sees nothing of it.
        TraceMark(QStringLiteral("web server: ") + QString::fromUtf8(e.what()));
        response = TWebResponse();
        response.status = 500;
        response.content =
            QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Error</title></head>"
                           "<body><p>The report could not be made.</p></body></html>");
        response.closeConnection = true;
    }
    send(request, socket, response);
    return true;
}

void TWebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    TWebResponse response;
    response.status = 404;
    send(request, socket, response);
}

} // namespace velmora
