// A small HTTP server over Qt's HTTP server: a subclass answers a TWebRequest by filling a
// TWebResponse. The parsing of requests is the library's; this adds what it lacks for a server
// open to the hotel's network: a cap on what one request may send, on how long it may take to
// arrive and on how many connections are held at once, a time-out for connections that send
// nothing, and an answer of 500 (connection closed) when the handler fails. The program runs it
// on a thread of its own (ReportServerThread), so that no client can hold up the windows.
#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QTcpServer;

namespace velmora {

struct TWebRequest
{
    enum class Method { Get = 0, Post = 1 }; // any other method is taken as GET
    Method method = Method::Get;
    QString path;
    QString query; // the text after "?"
    QByteArray body;
    qint64 contentLength = 0;
    QString host;
    QString port;
    QByteArray userAgent;
    QByteArray accept;
    QByteArray referer;
    QByteArray cookie;
    QByteArray authorization;
    QHostAddress peerAddress;
};

struct TWebResponse
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QString content;
    QByteArray buffer; // sent instead of content when not empty
    QList<QPair<QByteArray, QByteArray>> headers;
    bool closeConnection = false;
};

struct WebServerLimits
{
    // Head and body of one request together.
    qint64 maxRequestBytes = 64 * 1024;
    // A connection that starts no request for this long is closed.
    int idleTimeoutMs = 10000;
    // A request must have arrived whole this long after its first byte; a slow sender is closed.
    int requestTimeoutMs = 10000;
    // Connections held at once; more are refused as they come. Never more than a quarter of the
    // file descriptors the process may open, so the till can still open its files and printers.
    int maxConnections = 64;
};

// The connections a server with these limits holds at most in this process.
int ConnectionCap(const WebServerLimits& limits);

class TWebServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit TWebServer(WebServerLimits limits = {}, QObject* parent = nullptr);
    ~TWebServer() override;

    // Listens on address and port (0: any free port); false when the port cannot be opened.
    bool Start(const QHostAddress& address, quint16 port);
    // Closes the listening socket; open connections finish what they are doing.
    void Stop();
    bool IsListening() const;
    quint16 Port() const;
    QString ErrorString() const { return m_error; }
    // Connections open now (accepted and not yet closed).
    int OpenConnections() const;

protected:
    virtual void HandleRequest(const TWebRequest& request, TWebResponse& response) = 0;

private:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;
    static void send(const QHttpServerRequest& request, QTcpSocket* socket, const TWebResponse& response);

    WebServerLimits m_limits;
    QPointer<QTcpServer> m_listener;
    QString m_error;
};

// The request as the handlers see it.
TWebRequest ToWebRequest(const QHttpServerRequest& request);

} // namespace velmora
