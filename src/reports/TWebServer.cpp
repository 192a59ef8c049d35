/*
 * Runs an HTTP server with limits on top of Qt's HTTP server. GuardedTcpServer accepts each
 * connection: it refuses one over the cap with a bare 503, and otherwise wraps it in a QTcpSocket
 * watched by a ConnectionGuard. The library parses requests on those sockets and calls
 * handleRequest. handleRequest turns each request into a TWebRequest, lets the subclass fill a
 * TWebResponse, and passes it to send. send writes the response and tells the guard the request is
 * over. Start must run before any connection is taken, and Stop only ends the listening.
 */
#include "reports/TWebServer.h"

#include "core/Trace.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {

namespace {

// Watches one connection for the limits. Its read slot is connected before the library's, so it
// sees every piece of data first and can refuse it before the library keeps it. Neither clock
// restarts on data: a sender of a byte now and then is closed like a silent one.
class ConnectionGuard : public QObject
{
public:
    // The guard is parented to the socket, so it is destroyed with the socket. Either timer
    // running out aborts the connection at once, with no orderly close and no reply.
    ConnectionGuard(QTcpSocket* socket, const WebServerLimits& limits)
        : QObject(socket), m_socket(socket), m_limits(limits)
    {
        setObjectName(QStringLiteral("connectionGuard"));
        for (QTimer* t : {&m_idle, &m_request}) {
            t->setSingleShot(true);
            connect(t, &QTimer::timeout, this, [this] { m_socket->abort(); });
        }
        m_idle.setInterval(limits.idleTimeoutMs);
        m_request.setInterval(limits.requestTimeoutMs);
        // This connection is made in the constructor, and the constructor runs before the socket
        // is handed to the library. So this slot is connected first and runs first on each
        // readyRead.
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onData);
        // The idle clock runs from the moment of accept until the first byte arrives.
        m_idle.start();
    }

    // A response went out: the next request starts from nothing.
    void answered()
    {
        // After a response, the byte count and the request clock start over, so a keep-alive
        // connection gets a fresh budget for each request.
        m_received = 0;
        m_request.stop();
        m_idle.start();
    }

private:
    void onData()
    {
        // The first data of a new request swaps the idle clock for the request clock. Later pieces
        // of the same request leave the request clock running.
        if (m_received == 0 && !m_request.isActive()) {
            m_idle.stop();
            m_request.start();
        }
        m_received += m_socket->bytesAvailable();
        // The count adds up over the whole request. With the 64 KiB default, pieces of 40000 and
        // 30000 bytes make 70000, which is over 65536, so the second piece is refused.
        if (m_received <= m_limits.maxRequestBytes) return;
        // The refused piece is discarded here, so the library's slot, which runs after this one,
        // finds nothing of it to read.
        m_socket->readAll();
        m_socket->write(QByteArrayLiteral("HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\n"
                                          "Content-Length: 0\r\n\r\n"));
        // disconnectFromHost sends what is still buffered, including the 413 written above, before
        // closing.
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    WebServerLimits m_limits;
    QTimer m_idle;
    QTimer m_request;
    qint64 m_received = 0;
};

class GuardedTcpServer : public QTcpServer
{
public:
    // The cap is worked out once, when the listener is made, from the limits and the descriptor
    // limit at that moment.
    GuardedTcpServer(const WebServerLimits& limits, QObject* parent)
        : QTcpServer(parent), m_limits(limits), m_cap(ConnectionCap(limits))
    {
    }

    int open() const { return m_open; }

protected:
    void incomingConnection(qintptr handle) override
    {
        // With a cap of 64, the 65th connection that arrives while 64 are open is answered 503 on
        // the raw descriptor and closed. No socket object is made for it.
        if (m_open >= m_cap) {
            // Refused at once, before any object is made for it.
            static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                       "Content-Length: 0\r\n\r\n";
            (void)::send(int(handle), busy, sizeof busy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
            ::close(int(handle));
            return;
        }
        // The socket is parented to the listener, so any socket still open goes away with the
        // listener.
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            ::close(int(handle));
            return;
        }
        // Only sockets that took their descriptor are counted. The decrement below is tied to
        // destruction, whether by deleteLater or by the parent.
        ++m_open;
        // The descriptor is let go when the socket closes, whoever closes it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        // The guard must be made before addPendingConnection, so that its readyRead slot is
        // connected ahead of the library's.
        new ConnectionGuard(socket, m_limits);
        addPendingConnection(socket);
    }

private:
    WebServerLimits m_limits;
    int m_cap;
    int m_open = 0;
};

} // namespace

// The cap is the smaller of maxConnections and a quarter of the soft descriptor limit, and at
// least 1. For example, a limit of 1024 gives 256, so 64 is kept; a limit of 100 gives 25; a limit
// of 2 gives 0, which is raised to 1.
int ConnectionCap(const WebServerLimits& limits)
{
    rlimit files{};
    int share = limits.maxConnections;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        share = int(std::min<rlim_t>(rlim_t(share), files.rlim_cur / 4));
    return std::max(1, share);
}

void TWebServer::send(const QHttpServerRequest& request, QTcpSocket* socket, const TWebResponse& response)
{
    // The guard is found by the object name it set on itself. A socket without a guard is answered
    // all the same.
    if (auto* guard = socket->findChild<ConnectionGuard*>(QStringLiteral("connectionGuard")))
        guard->answered();
    // A non-empty buffer wins. Otherwise the text is sent as UTF-8.
    const QByteArray data = response.buffer.isEmpty() ? response.content.toUtf8() : response.buffer;
    QHttpServerResponder responder = QAbstractHttpServer::makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(response.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), response.contentType);
    for (const auto& header : response.headers)
        responder.writeHeader(header.first, header.second);
    if (response.closeConnection)
        responder.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    // Content-Length is the byte count of the encoded body, not the character count. For example,
    // "é" is 1 character but 2 bytes.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(data.size()));
    responder.writeBody(data);
    // The connection is closed only after the body has been written, so the client still gets the
    // whole response.
    if (response.closeConnection) socket->disconnectFromHost();
}

TWebServer::TWebServer(WebServerLimits limits, QObject* parent)
    : QAbstractHttpServer(parent), m_limits(limits)
{
}

TWebServer::~TWebServer() = default;

bool TWebServer::Start(const QHostAddress& address, quint16 port)
{
    // Stop closes any earlier listener, so a second Start never leaves two ports open.
    Stop();
    auto* listener = new GuardedTcpServer(m_limits, this);
    if (!listener->listen(address, port)) {
        m_error = listener->errorString();
        delete listener;
        return false;
    }
    m_error.clear();
    // bind hands the listener to the library, which from then on takes its pending connections.
    bind(listener);
    m_listener = listener;
    return true;
}

void TWebServer::Stop()
{
    // Only the listening socket is closed. Accepted sockets, their guards and the open count stay
    // as they are.
    if (m_listener) m_listener->close();
}

bool TWebServer::IsListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 TWebServer::Port() const
{
    // The port is 0 whenever nothing is listening.
    return IsListening() ? m_listener->serverPort() : 0;
}

int TWebServer::OpenConnections() const
{
    // m_listener is only ever set, in Start, to a GuardedTcpServer, so the cast holds. The
    // QPointer is null once the listener is deleted, and the count is then 0.
    const auto* guarded = static_cast<const GuardedTcpServer*>(m_listener.data());
    return guarded ? guarded->open() : 0;
}

TWebRequest ToWebRequest(const QHttpServerRequest& request)
{
    TWebRequest r;
    // Every method other than POST is mapped to GET.
    r.method = request.method() == QHttpServerRequest::Method::Post ? TWebRequest::Method::Post
                                                                    : TWebRequest::Method::Get;
    r.path = request.url().path();
    r.query = request.url().query();
    r.body = request.body();
    // An absent header reads as empty, and its number is 0.
    r.contentLength = request.value(QByteArrayLiteral("Content-Length")).toLongLong();
    const QString host = QString::fromLatin1(request.value(QByteArrayLiteral("Host")));
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    // The Host header is split at its first colon. For example, "reports.local:8080" gives host
    // "reports.local" and port "8080". Without a colon, the port is empty.
    r.host = colon < 0 ? host : host.left(colon);
    r.port = colon < 0 ? QString() : host.mid(colon + 1);
    r.userAgent = request.value(QByteArrayLiteral("User-Agent"));
    r.accept = request.value(QByteArrayLiteral("Accept"));
    r.referer = request.value(QByteArrayLiteral("Referer"));
    r.cookie = request.value(QByteArrayLiteral("Cookie"));
    r.authorization = request.value(QByteArrayLiteral("Authorization"));
    r.peerAddress = request.remoteAddress();
    return r;
}

bool TWebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    TWebResponse response;
    try {
        // Returning true after sending tells the library the request was handled, so
        // missingHandler is not called for it.
        HandleRequest(ToWebRequest(request), response);
    } catch (const std::exception& e) {
        // A failed page is the browser's business: the one at the till sees nothing of it.
        TraceMark(QStringLiteral("web server: ") + QString::fromUtf8(e.what()));
        // The response is reset first, so headers or a buffer filled in before the exception are
        // not sent with the error page.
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

// A bare 404 with an empty body of the default content type, sent through send so the guard clocks
// restart as well.
void TWebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    TWebResponse response;
    response.status = 404;
    send(request, socket, response);
}

} // namespace velmora
